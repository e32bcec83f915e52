#include "text/term_splitter.h"

#include "text/text_normalisation.h"

namespace sorvane {
namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsHexDigit(QChar c) {
  const char16_t u = c.unicode() | 0x20;  // lower-cases A-F, keeps 0-9
  return IsDigit(c) || (u >= u'a' && u <= u'f');
}

bool IsOctalDigit(QChar c) { return c >= u'0' && c <= u'7'; }

// Whether the digits that open `digits` and satisfy `is_digit` include a
// non-zero one: the value of such a number is 0 exactly when they do not,
// whatever its length (so no number is too large to tell).
template <typename IsDigitOf>
bool LeadingDigitsAreNonZero(QStringView digits, IsDigitOf is_digit) {
  for (QChar c : digits) {
    if (!is_digit(c)) break;
    if (c != u'0') return true;
  }
  return false;
}

// The numeric beginning of `word` is non-zero. An exponent (E or D and
// digits) after decimal digits only scales them: 0E5 is 0, 1E999 is not.
bool NumericValueIsNonZero(QStringView word) {
  if (word.size() >= 2 && word[0] == u'&') {
    const char16_t base = word[1].unicode() | 0x20;
    if (base == u'h') return LeadingDigitsAreNonZero(word.mid(2), IsHexDigit);
    if (base == u'o') return LeadingDigitsAreNonZero(word.mid(2), IsOctalDigit);
    return false;
  }
  return LeadingDigitsAreNonZero(word, IsDigit);
}

}  // namespace

QStringList TermSplitter(QStringView term) {
  QStringList words;
  const qsizetype length = term.size();
  qsizetype i = 0;  // characters consumed
  while (i + 1 < length) {
    const qsizetype start = i;
    qsizetype end = i;
    while (true) {
      const QChar c = term[i++];
      if (IsWordSeparator(c)) break;
      end = i;
      if (i >= length) break;
    }
    words.append(term.mid(start, end - start).toString());
  }
  return words;
}

bool EligibleWord(QStringView word) {
  return word.size() >= 3 && !IsDigit(word.back()) && !NumericValueIsNonZero(word);
}

}  // namespace sorvane
