// Edits of a criteria line by the window: a suggested word put in place of
// the very word it corrects, where that word was typed.
//   MustWordPosition(u"-retracation retracation", u"retracation") == 13
//   MustWordPosition(u"\"vice cahce\" cahce", u"cahce") == 13   (not the phrase's)
//   MustWordPosition(u"+vise*", u"vise*") == 1
//   ReplaceTyped(u"+vise*", 1, 4, u"vice") == u"+vice*"
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace sorvane {

// Where `word`, a word the line must hold as the parser lists it (its '*'
// kept for a word beginning), was typed in `line` (as typed, spaces around
// it included). The parser lists the words of the quoted phrases, then those
// of the terms, and keeps the last copy of a word: so it is the last copy
// among the terms, else among the phrases; never in an exclusion. -1 when
// there is none.
qsizetype MustWordPosition(const QString& line, const QString& word);

// The terms of `line` outside its quoted phrases, as typed, in order, signs
// and stars kept: UnquotedTerms(u"-chat \"a b\" + *") == {"-chat", "+", "*"}.
QStringList UnquotedTerms(const QString& line);

// `line` with its `length` characters at `at` replaced by `replacement`;
// `line` unchanged when they are not inside it.
QString ReplaceTyped(const QString& line, qsizetype at, qsizetype length,
                     const QString& replacement);

}  // namespace sorvane
