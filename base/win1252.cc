#include "base/win1252.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sorvane {
namespace {

using win1252_internal::kHighTable;

}  // namespace

const int16_t* Win1252ByteTable() {
  // The 32 characters of bytes 128..159 are found by a table of the range
  // they fall in, not by walking them: the store build asks for every
  // character of every text.
  static const std::unique_ptr<std::array<int16_t, 0x10000>> table = [] {
    auto t = std::make_unique<std::array<int16_t, 0x10000>>();
    t->fill(-1);
    for (int u = 0; u < 0x100; ++u) {
      if (u < 0x80 || u >= 0xA0) (*t)[u] = int16_t(u);
    }
    for (int i = 0; i < int(std::size(kHighTable)); ++i) (*t)[kHighTable[i]] = int16_t(0x80 + i);
    return t;
  }();
  return table->data();
}

int Win1252Byte(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  return Win1252ByteTable()[u];
}

QString DecodeWin1252(QByteArrayView bytes) {
  const qsizetype n = bytes.size();
  QString text(n, Qt::Uninitialized);
  const auto* in = reinterpret_cast<const uchar*>(bytes.data());
  auto* out = reinterpret_cast<char16_t*>(text.data());
  qsizetype i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time while none is in 128..159: every other byte is
  // its own character, so widening it is the whole decoding.
  const __m128i top_three = _mm_set1_epi8(char(0xE0));
  const __m128i c1_range = _mm_set1_epi8(char(0x80));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, top_three), c1_range)) != 0) {
      for (qsizetype j = i; j < i + 16; ++j) {
        const uchar b = in[j];
        out[j] = b >= 0x80 && b < 0xA0 ? kHighTable[b - 0x80] : char16_t(b);
      }
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
  }
#endif
  for (; i < n; ++i) {
    const uchar b = in[i];
    out[i] = b >= 0x80 && b < 0xA0 ? kHighTable[b - 0x80] : char16_t(b);
  }
  return text;
}

QByteArray EncodeWin1252(QStringView text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int b = Win1252Byte(text[i]);
    bytes[i] = b < 0 ? '?' : char(b);
  }
  return bytes;
}

bool EncodeWin1252Exactly(QStringView text, char* out) {
  const char16_t* in = text.utf16();
  const qsizetype n = text.size();
  qsizetype i = 0;
  // Four characters at a time while they are ASCII, the usual run of an
  // RTF source or a French text.
  for (; i + 4 <= n; i += 4) {
    uint64_t four;
    std::memcpy(&four, in + i, sizeof(four));
    if ((four & 0xFF80FF80FF80FF80ULL) != 0) break;
    out[i] = char(in[i]);
    out[i + 1] = char(in[i + 1]);
    out[i + 2] = char(in[i + 2]);
    out[i + 3] = char(in[i + 3]);
  }
  for (; i < n; ++i) {
    const char16_t u = in[i];
    if (u < 0x80) {
      out[i] = char(u);
      continue;
    }
    const int b = Win1252Byte(QChar(u));
    if (b < 0) return false;
    out[i] = char(b);
  }
  return true;
}

}  // namespace sorvane
