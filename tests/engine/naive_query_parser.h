// A plain, step-by-step version of the query-line rules, used by the tests
// as an oracle for ParseQueryLine: phrases are searched for and cut out of
// the line from its start again and again, and each motet entry is compared
// with every earlier one. Quadratic; fine for test-sized lines. Spaces are
// trimmed by the engine's own TrimSpaces, which these rules do not change.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "engine/term_lists.h"
#include "text/term_splitter.h"
#include "text/text_normalisation.h"

namespace sorvane::naive {

inline QString WithoutTrailingStar(const QString& term) {
  return term.endsWith(u'*') ? term.chopped(1) : term;
}

inline void TakePhrases(QString& s, TermLists& lists) {
  for (qsizetype p; (p = s.indexOf(u'"')) >= 0;) {
    const QChar sign = p > 0 ? s[p - 1] : QChar();
    const bool signed_ = sign == u'-' || sign == u'+';
    qsizetype q = s.indexOf(u'"', p + 1);
    while (q >= 0 && q + 1 < s.size() && s[q + 1] != u' ') q = s.indexOf(u'"', q + 1);
    const qsizetype keep = signed_ ? p - 1 : p;
    QString phrase;
    if (q >= 0) {
      phrase = TrimSpaces(QStringView(s).mid(p + 1, q - p - 1));
      s.remove(keep, q + 2 - keep);
    } else {
      phrase = TrimSpaces(QStringView(s).mid(p + 1));
      s.truncate(keep);
    }
    if (phrase.isEmpty()) continue;
    (sign == u'-' ? lists.chainenonbase : lists.chaineetbase).append(phrase);
  }
}

inline void TakeTerms(QStringView s, TermLists& lists) {
  for (QStringView term : s.split(u' ', Qt::SkipEmptyParts)) {
    if (term[0] == u'-') {
      lists.motnonbase.append(term.mid(1).toString());
    } else {
      lists.motetbase.append((term[0] == u'+' ? term.mid(1) : term).toString());
    }
  }
}

// From the last entry down, removes the first entry that begins with the
// current one until the current one is the first such.
inline void RemoveDuplicateWords(QStringList& words) {
  for (qsizetype i = words.size() - 1; i >= 1; --i) {
    qsizetype k = 0;
    while (!words[k].startsWith(words[i], Qt::CaseInsensitive)) ++k;
    if (k != i) words.removeAt(k);
  }
}

inline void ParseQueryLine(const QString& line, TermLists& lists) {
  QString rest = line;
  TakePhrases(rest, lists);
  TakeTerms(rest, lists);
  for (const QString& phrase : lists.chaineetbase) {
    for (const QString& word : TermSplitter(phrase))
      if (EligibleWord(word)) lists.motet.append(word);
    lists.chaineet.append(phrase);
  }
  lists.chainenon.append(lists.chainenonbase);
  for (const QString& term : lists.motetbase) {
    const QStringList words = TermSplitter(term);
    bool taken = false;
    for (const QString& word : words) {
      taken = EligibleWord(word);
      if (taken) lists.motet.append(word);
    }
    if (!(words.size() == 1 && taken)) lists.chaineet.append(WithoutTrailingStar(term));
  }
  for (const QString& term : lists.motnonbase) {
    const QStringList words = TermSplitter(term);
    if (words.size() == 1 && EligibleWord(words[0])) {
      lists.motnon.append(term);
    } else {
      lists.chainenon.append(WithoutTrailingStar(term));
    }
  }
  RemoveDuplicateWords(lists.motet);
}

}  // namespace sorvane::naive
