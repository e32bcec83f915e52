/*
 * Finds a phrase in a text whatever the case, by folding both sides and then comparing them
 * exactly. A matcher folds its phrase once, when built, so it can be tried on many texts. FoundIn
 * does not fold its argument: the caller passes a text already folded here, as ContainsPhrase
 * does.
 */
#include "engine/phrase_match.h"

#include <QChar>
#include <array>
#include <memory>

namespace sorvane {
namespace {

// The simple case folding of every BMP character (surrogates map to
// themselves: pairs are folded as whole code points).
const std::array<char16_t, 0x10000>& BmpFolding() {
  // Built on the first call and kept until the program ends; concurrent first calls wait for the
  // one build.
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

}  // namespace

void FoldCaseInPlace(QString& text) {
  const auto& table = BmpFolding();
  const qsizetype n = text.size();
  // The non-const data() detaches the string, so other strings sharing its buffer keep their case.
  char16_t* p = reinterpret_cast<char16_t*>(text.data());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i];
    if (c < 0x80) {
      if (c >= 'A' && c <= 'Z') p[i] = c + ('a' - 'A');
      continue;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
      const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, p[i + 1]));
      // A pair is replaced only by another pair, because folding in place must keep the length.
      if (QChar::requiresSurrogates(folded)) {
        p[i] = QChar::highSurrogate(folded);
        p[i + 1] = QChar::lowSurrogate(folded);
      }
      ++i;
      continue;
    }
    p[i] = table[c];
  }
}

QString FoldCase(QStringView text) {
  QString folded = text.toString();
  FoldCaseInPlace(folded);
  return folded;
}

PhraseMatcher::PhraseMatcher(QStringView phrase) : folded_(FoldCase(phrase)) {
  for (QChar c : folded_) {
    if (IsLineBreak(c.unicode())) spans_line_break_ = true;
  }
}

bool PhraseMatcher::FoundIn(QStringView folded_text) const {
  // A phrase with a line break is never found, even in a text holding the same break.
  if (spans_line_break_) return false;
  if (folded_.isEmpty()) return true;
  return folded_text.indexOf(folded_, 0, Qt::CaseSensitive) >= 0;
}

bool ContainsPhrase(QStringView text, QStringView phrase) {
  return PhraseMatcher(phrase).FoundIn(FoldCase(text));
}

}  // namespace sorvane
