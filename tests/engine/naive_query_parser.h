// A plain, step-by-step version of the query-line rules, used by the tests
// as an oracle for ParseQueryLine: phrases are searched for and cut out of
// the line from its start again and again, the terms are read character by
// character, each list is built from its own rule, and each motet entry is
// compared with every earlier one. Quadratic; fine for test-sized lines.
// Spaces are trimmed by the engine's own TrimSpaces, and words are split and
// judged eligible by the term splitter, which have tests of their own.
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

// The unquoted terms are the runs of characters between spaces. A term that
// begins with '-' is excluded without it; otherwise one leading '+' is
// dropped. A lone sign leaves an empty term.
inline void TakeTerms(const QString& s, TermLists& lists) {
  QString term;
  const auto end_term = [&] {
    if (term.isEmpty()) return;
    if (term.front() == u'-') {
      lists.motnonbase << term.sliced(1);
    } else {
      lists.motetbase << (term.front() == u'+' ? term.sliced(1) : term);
    }
    term.clear();
  };
  for (const QChar c : s) {
    if (c == u' ') {
      end_term();
    } else {
      term += c;
    }
  }
  end_term();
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

// The eligible words of a text, in order.
inline QStringList EligibleWordsOf(const QString& text) {
  QStringList eligible;
  for (const QString& word : TermSplitter(text)) {
    if (EligibleWord(word)) eligible << word;
  }
  return eligible;
}

// A term is searched as a word when it splits into one word, an eligible
// one; any other term is searched as a phrase.
inline bool IsOneEligibleWord(const QString& term) {
  const QStringList words = TermSplitter(term);
  return words.size() == 1 && EligibleWord(words.front());
}

// Each list from its own rule, one after the other.
inline void ParseQueryLine(const QString& line, TermLists& lists) {
  QString rest = line;
  TakePhrases(rest, lists);
  TakeTerms(rest, lists);

  // motet: the eligible words of the required phrases, then those of the
  // required terms, without the entries that a later one begins.
  for (const QString& phrase : lists.chaineetbase) lists.motet << EligibleWordsOf(phrase);
  for (const QString& term : lists.motetbase) lists.motet << EligibleWordsOf(term);
  RemoveDuplicateWords(lists.motet);

  // chaineet: the required phrases, then the required terms that are not
  // one eligible word, without a final '*'.
  lists.chaineet << lists.chaineetbase;
  for (const QString& term : lists.motetbase) {
    if (!IsOneEligibleWord(term)) lists.chaineet << WithoutTrailingStar(term);
  }

  // An excluded term that is one eligible word is excluded as that word,
  // as typed; any other is an excluded phrase, like the quoted ones.
  lists.chainenon << lists.chainenonbase;
  for (const QString& term : lists.motnonbase) {
    if (IsOneEligibleWord(term)) {
      lists.motnon << term;
    } else {
      lists.chainenon << WithoutTrailingStar(term);
    }
  }
}

}  // namespace sorvane::naive
