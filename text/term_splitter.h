// Cutting a phrase or term into the words that may be looked up in the
// dictionary, and deciding which of them may be.
//   TermSplitter(u"porte-fenêtre") == {"porte", "fenêtre"}
//   TermSplitter(u"article L. 132-1") == {"article", "L", "", "132"}
//   TermSplitter(u"vitamine-c") == {"vitamine"}      (see below)
//   EligibleWord(u"chien*") && EligibleWord(u"0ab") && !EligibleWord(u"2ème")
#pragma once

#include <QStringList>
#include <QStringView>

namespace sorvane {

// The words of `term`, in order, cut at every IsWordSeparator character
// (which belongs to no word). A separator first or two in a row give an
// empty word, which counts. Reading goes on only while fewer than all
// characters are consumed before a word starts, so: a term of 0 or 1
// character has no word, and a single last character after a separator is
// never read ("vitamine-c" gives "vitamine" alone). A separator at the end
// only ends the last word ("chien." gives "chien"). The count is size().
QStringList TermSplitter(QStringView term);

// True when `word` may be looked up in the dictionary: at least three
// characters, the last not a digit 0-9, and the value of its numeric
// beginning is 0. That beginning is the longest prefix that reads as a
// number: digits with an optional exponent (E or D and digits), or "&H" and
// hexadecimal digits, or "&O" and octal digits, letters in either case; a
// word with no such prefix has value 0. "12b" and "2ème" are not eligible,
// "0ab" and "abc" are. A value too large to hold is not 0.
bool EligibleWord(QStringView word);

}  // namespace sorvane
