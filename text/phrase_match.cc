#include "text/phrase_match.h"

#include <QChar>
#include <array>
#include <cstring>
#include <memory>

#include "base/win1252.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace sorvane {
namespace {

// The simple case folding of every BMP character (surrogates map to
// themselves: pairs are folded as whole code points).
const std::array<char16_t, 0x10000>& BmpFolding() {
  static const std::unique_ptr<std::array<char16_t, 0x10000>> table = [] {
    auto t = std::make_unique<std::array<char16_t, 0x10000>>();
    for (char32_t c = 0; c < 0x10000; ++c) {
      const char32_t folded = QChar::toCaseFolded(c);
      (*t)[c] = (QChar::isSurrogate(c) || folded > 0xFFFF) ? char16_t(c) : char16_t(folded);
    }
    return t;
  }();
  return *table;
}

bool IsLineBreak(char16_t c) {
  return c == u'\n' || c == u'\r' || c == 0x000B || c == 0x000C || c == 0x0085 || c == 0x2028 ||
         c == 0x2029;
}

// Folds the character at p[i] (a surrogate pair as one code point);
// returns the position after it.
qsizetype FoldAt(char16_t* p, qsizetype i, qsizetype n,
                 const std::array<char16_t, 0x10000>& table) {
  const char16_t c = p[i];
  if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
    const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, p[i + 1]));
    if (QChar::requiresSurrogates(folded)) {
      p[i] = QChar::highSurrogate(folded);
      p[i + 1] = QChar::lowSurrogate(folded);
    }
    return i + 2;
  }
  p[i] = table[c];
  return i + 1;
}

}  // namespace

void FoldCaseInPlace(QString& text) {
  const auto& table = BmpFolding();
  const qsizetype n = text.size();
  if (n == 0) return;
  char16_t* p = reinterpret_cast<char16_t*>(text.data());
  qsizetype i = 0;
#if defined(__SSE2__)
  // Eight Latin-1 characters at a time: only A..Z and À..Þ (but ×) change,
  // each by 0x20; µ, the one other Latin-1 letter that folds, goes apart.
  const __m128i non_latin1 = _mm_set1_epi16(short(0xFF00));
  const __m128i micro = _mm_set1_epi16(short(0x00B5));
  const __m128i zero = _mm_setzero_si128();
  const __m128i before_a = _mm_set1_epi16('A' - 1);
  const __m128i after_z = _mm_set1_epi16('Z' + 1);
  const __m128i before_agrave = _mm_set1_epi16(0xC0 - 1);
  const __m128i after_thorn = _mm_set1_epi16(0xDE + 1);
  const __m128i times = _mm_set1_epi16(0xD7);
  const __m128i to_lower = _mm_set1_epi16(0x20);
  while (i + 8 <= n) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i other = _mm_or_si128(
        _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(v, non_latin1), zero), _mm_set1_epi16(-1)),
        _mm_cmpeq_epi16(v, micro));
    if (_mm_movemask_epi8(other) != 0) {
      for (const qsizetype end = i + 8; i < end;) {
        if (QChar::isSurrogate(p[i])) {
          i = FoldAt(p, i, n, table);
        } else {
          p[i] = table[p[i]];
          ++i;
        }
      }
      continue;
    }
    const __m128i ascii_upper =
        _mm_and_si128(_mm_cmpgt_epi16(v, before_a), _mm_cmpgt_epi16(after_z, v));
    const __m128i latin1_upper = _mm_andnot_si128(
        _mm_cmpeq_epi16(v, times),
        _mm_and_si128(_mm_cmpgt_epi16(v, before_agrave), _mm_cmpgt_epi16(after_thorn, v)));
    v = _mm_add_epi16(v, _mm_and_si128(_mm_or_si128(ascii_upper, latin1_upper), to_lower));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
    i += 8;
  }
#endif
  while (i < n) i = FoldAt(p, i, n, table);
}

bool FoldCaseWin1252InPlace(QByteArray& bytes) {
  // Each byte's folded byte; -1 where the folded character has none.
  static const std::array<int16_t, 256> kFolded = [] {
    std::array<int16_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      t[b] = int16_t(Win1252Byte(QChar(BmpFolding()[Win1252Char(uchar(b)).unicode()])));
    }
    return t;
  }();
  char* p = bytes.data();
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n; ++i) {
    const int16_t folded = kFolded[uchar(p[i])];
    if (folded < 0) return false;
    p[i] = char(folded);
  }
  return true;
}

QString FoldCase(QStringView text) {
  QString folded = text.toString();
  FoldCaseInPlace(folded);
  return folded;
}

PhraseMatcher::PhraseMatcher(QStringView phrase) : folded_(FoldCase(phrase)) {
  narrow_.reserve(folded_.size());
  for (QChar c : folded_) {
    if (IsLineBreak(c.unicode())) spans_line_break_ = true;
    const int b = Win1252Byte(c);
    if (b < 0) has_narrow_ = false;
    narrow_.append(char(b));
  }
}

namespace {

// Whether `needle` (two bytes or more) occurs in `text`: sixteen places at a
// time are kept when their first, middle and last bytes match the needle's
// (two bytes alone let through too many places in a text of the same
// language), and only those are compared whole.
#if defined(__x86_64__) && defined(__GNUC__)
// The same filter on thirty-two places at a time, where the processor has
// AVX2. Returns whether the needle was found; `i` is left at the first
// place not yet looked at.
__attribute__((target("avx2"))) bool ContainsBytesWide(const char* text, size_t n,
                                                       const char* needle, size_t m, size_t& i) {
  const size_t middle = m / 2;
  const __m256i first = _mm256_set1_epi8(needle[0]);
  const __m256i mid = _mm256_set1_epi8(needle[middle]);
  const __m256i last = _mm256_set1_epi8(needle[m - 1]);
  for (; i + 32 + m - 1 <= n; i += 32) {
    const char* p = text + i;
    const __m256i at_first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i at_mid = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + middle));
    const __m256i at_last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + m - 1));
    unsigned mask = unsigned(_mm256_movemask_epi8(_mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(at_first, first), _mm256_cmpeq_epi8(at_mid, mid)),
        _mm256_cmpeq_epi8(at_last, last))));
    while (mask != 0) {
      const unsigned bit = unsigned(__builtin_ctz(mask));
      if (std::memcmp(text + i + bit + 1, needle + 1, m - 2) == 0) return true;
      mask &= mask - 1;
    }
  }
  return false;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

bool ContainsBytes(const char* text, size_t n, const char* needle, size_t m) {
  if (m > n) return false;
  size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
  if (HasAvx2() && ContainsBytesWide(text, n, needle, m, i)) return true;
#endif
#if defined(__SSE2__)
  const size_t middle = m / 2;
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i mid = _mm_set1_epi8(needle[middle]);
  const __m128i last = _mm_set1_epi8(needle[m - 1]);
  for (; i + 16 + m - 1 <= n; i += 16) {
    const auto at = [&](size_t offset) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + offset));
    };
    unsigned mask = unsigned(_mm_movemask_epi8(
        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(at(0), first), _mm_cmpeq_epi8(at(middle), mid)),
                      _mm_cmpeq_epi8(at(m - 1), last))));
    while (mask != 0) {
      const unsigned bit = unsigned(__builtin_ctz(mask));
      if (std::memcmp(text + i + bit + 1, needle + 1, m - 2) == 0) return true;
      mask &= mask - 1;
    }
  }
#endif
  for (; i + m <= n; ++i) {
    if (text[i] == needle[0] && std::memcmp(text + i + 1, needle + 1, m - 1) == 0) return true;
  }
  return false;
}

}  // namespace

bool PhraseMatcher::FoundIn(const FoldedText& folded_text) const {
  if (folded_text.wide) return FoundIn(folded_text.units);
  // Byte for character, the narrow form compares as the characters do.
  if (spans_line_break_ || !has_narrow_) return false;
  if (folded_.isEmpty()) return true;
  const char* text = folded_text.narrow.data();
  const size_t n = size_t(folded_text.narrow.size());
  if (narrow_.size() == 1) return std::memchr(text, narrow_[0], n) != nullptr;
  return ContainsBytes(text, n, narrow_.constData(), size_t(narrow_.size()));
}

bool PhraseMatcher::FoundIn(QStringView folded_text) const {
  if (spans_line_break_) return false;
  if (folded_.isEmpty()) return true;
  return folded_text.indexOf(folded_, 0, Qt::CaseSensitive) >= 0;
}

bool ContainsPhrase(QStringView text, QStringView phrase) {
  return PhraseMatcher(phrase).FoundIn(FoldCase(text));
}

}  // namespace sorvane
