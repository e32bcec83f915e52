// The scan of an RTF source for the end of a run of text, the reader's
// innermost loop (rtf_reader.h): sixteen bytes or eight characters at a
// time with SSE2, one at a time without it or near the end.
#pragma once

#include <QtGlobal>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sorvane::rtf {

// The ASCII units that end a run of text: control characters, '\\', '{', '}'.
inline constexpr std::array<bool, 128> kEndsText = [] {
  std::array<bool, 128> ends{};
  for (int c = 0; c < 0x20; ++c) ends[c] = true;
  ends['\\'] = ends['{'] = ends['}'] = true;
  return ends;
}();

// The position of the first unit from `p` on that ends a run of text:
// kEndsText, or any unit from 0x80 on unless `wide_text`.
inline qsizetype TextRunEnd(const char16_t* data, qsizetype p, qsizetype size, bool wide_text) {
#if defined(__SSE2__)
  const __m128i control = _mm_set1_epi16(short(0xFFE0));
  const __m128i high = _mm_set1_epi16(short(wide_text ? 0 : 0xFF80));
  const __m128i zero = _mm_setzero_si128();
  const __m128i backslash = _mm_set1_epi16('\\');
  const __m128i open = _mm_set1_epi16('{');
  const __m128i close = _mm_set1_epi16('}');
  for (; p + 8 <= size; p += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    __m128i ends = _mm_cmpeq_epi16(_mm_and_si128(v, control), zero);
    ends = _mm_or_si128(ends, _mm_cmpeq_epi16(v, backslash));
    ends = _mm_or_si128(ends, _mm_cmpeq_epi16(v, open));
    ends = _mm_or_si128(ends, _mm_cmpeq_epi16(v, close));
    ends = _mm_or_si128(
        ends, _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero), _mm_set1_epi16(-1)));
    const int mask = _mm_movemask_epi8(ends);
    if (mask != 0) return p + __builtin_ctz(unsigned(mask)) / 2;
  }
#endif
  for (; p < size; ++p) {
    const char16_t d = data[p];
    if (d < 0x80 ? kEndsText[d] : !wide_text) break;
  }
  return p;
}

inline qsizetype TextRunEnd(const uchar* data, qsizetype p, qsizetype size, bool) {
#if defined(__SSE2__)
  const __m128i control = _mm_set1_epi8(char(0xE0));
  const __m128i zero = _mm_setzero_si128();
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i open = _mm_set1_epi8('{');
  const __m128i close = _mm_set1_epi8('}');
  for (; p + 16 <= size; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    __m128i ends = _mm_cmpeq_epi8(_mm_and_si128(v, control), zero);
    ends = _mm_or_si128(ends, _mm_cmpeq_epi8(v, backslash));
    ends = _mm_or_si128(ends, _mm_cmpeq_epi8(v, open));
    ends = _mm_or_si128(ends, _mm_cmpeq_epi8(v, close));
    const int mask = _mm_movemask_epi8(ends) | _mm_movemask_epi8(v);  // sign bit: from 0x80 on
    if (mask != 0) return p + __builtin_ctz(unsigned(mask));
  }
#endif
  for (; p < size; ++p) {
    const uchar d = data[p];
    if (d >= 0x80 || kEndsText[d]) break;
  }
  return p;
}

}  // namespace sorvane::rtf
