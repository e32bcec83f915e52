// Text normalisation for word comparisons: the characters that cut a term
// into words, upper-casing of search terms, and the accent folding that lets
// a word typed with or without French accents meet its dictionary entry.
//   FoldAccents(u"élève") == u"ELEVE"    FoldAccents(u"über") == u"üBER"
//   UpperCase(u"façade") == u"FAÇADE"
// Used by the query-line parser (word cutting) and the dictionary lookup.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace sorvane {

// The 34 word-separating characters, in the order they are assembled: CR,
// LF, " ,.[]/»«“", '"', tab, "()'{}:!;?-+=<>_°%…|", then ÿ and the no-break
// space. Not members: '*', the typographic apostrophe U+2019, U+201D, '&',
// '#', '\', '~' and the digits. Built on first use, never changes.
const QString& WordSeparators();

// True when `c` is one of WordSeparators().
bool IsWordSeparator(QChar c);

// Calls word(start, length) for each word of a displayed text, in order:
// each longest run of characters that are not IsWordSeparator. This is how
// a library's dictionary cuts an article into the words it lists.
//   ForEachWord(u"Le vice, caché", f) calls f(0, 2), f(3, 4), f(9, 5)
template <typename WordFunction>
void ForEachWord(QStringView text, WordFunction&& word) {
  qsizetype start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsWordSeparator(text[i])) continue;
    if (i > start) word(start, i - start);
    start = i + 1;
  }
}

// Simple one-to-one upper-casing of each code unit; accents stay
// (é -> É, ç -> Ç). The result has the length of `text`.
QString UpperCase(QStringView text);

// One character for each of `text`: a..z become A..Z, the 32 accented
// letters é è ê ë ã à â ä î ï ô õ û ù ñ ç and their capitals become their
// plain capital letter, every other character stays as it is (ü, œ, á,
// ÿ and '{' included: above 'z' nothing is upper-cased).
QString FoldAccents(QStringView text);

// `text` without its leading and trailing spaces, as the criteria line and
// its phrases are trimmed: tabs and other blanks belong to the text.
QString TrimSpaces(QStringView text);

}  // namespace sorvane
