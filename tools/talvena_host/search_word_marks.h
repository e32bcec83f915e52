// Where the search words of a result file occur in an article's displayed
// text, found as the search matches words: the text is cut into words at
// the word separators, and a word is compared with a term through
// upper-casing and accent folding, so that "garantie" marks Garantie and
// GARANTIE and "delai" marks délai. A term ending in "*" is a word
// beginning: "vice*" marks vice, vices and Vicennal. With the plural forms
// on, an exact word also marks its plural forms ("cheval": chevaux,
// chevals). A word beginning marks only the words that begin with it: the
// plural forms of the dictionary word it lands on (travaux for "travai*")
// need the dictionary, which this does not read.
#pragma once

#include <QStringList>
#include <QStringView>
#include <vector>

namespace sorvane {

// A run of characters of a text: its first position and its length.
struct TextSpan {
  qsizetype start;
  qsizetype length;
  bool operator==(const TextSpan&) const = default;
};

// The words of `text` that one of `terms` (lines 1 and 2 of a result file,
// as typed) matches, in text order. Empty terms, and a lone "*", match
// nothing.
std::vector<TextSpan> SearchWordSpans(QStringView text, const QStringList& terms,
                                      bool plural_forms);

}  // namespace sorvane
