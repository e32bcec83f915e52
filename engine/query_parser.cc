#include "engine/query_parser.h"

#include <QStringView>

namespace sorvane {
namespace {

// Only spaces are trimmed: tabs and other blanks belong to the text.
QString TrimSpaces(QStringView text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  return text.mid(begin, end - begin).toString();
}

QString WithoutTrailingStar(const QString& term) {
  return term.endsWith(u'*') ? term.chopped(1) : term;
}

// Takes the quoted phrases out of `s`, each with the sign just before its
// opening quote, and leaves the rest of the line in `s`. A quote closes a
// phrase only when it ends the line or a space follows it; that space goes
// with it, so a word glued before the opening quote joins the word after
// the phrase ("a\"b c\" d" leaves "ad"). An unclosed phrase runs to the end.
void TakePhrases(QString& s, TermLists& lists) {
  for (qsizetype p; (p = s.indexOf(u'"')) >= 0;) {
    const QChar sign = p > 0 ? s[p - 1] : QChar();
    const bool signed_ = sign == u'-' || sign == u'+';
    qsizetype q = s.indexOf(u'"', p + 1);
    while (q >= 0 && q + 1 < s.size() && s[q + 1] != u' ') q = s.indexOf(u'"', q + 1);
    const qsizetype keep = signed_ ? p - 1 : p;
    QString phrase;
    if (q >= 0) {
      phrase = TrimSpaces(QStringView(s).mid(p + 1, q - p - 1));
      s.remove(keep, q + 2 - keep);  // the sign, the phrase, its quotes, one more
    } else {
      phrase = TrimSpaces(QStringView(s).mid(p + 1));
      s.truncate(keep);
    }
    if (phrase.isEmpty()) continue;
    (sign == u'-' ? lists.chainenonbase : lists.chaineetbase).append(phrase);
  }
}

// Cuts what is left of the line at each space. A term's first character
// '-' sends it to motnonbase, else it goes to motetbase with one leading
// '+' removed; a lone sign leaves an empty entry.
void TakeTerms(QStringView s, TermLists& lists) {
  for (QStringView term : s.split(u' ', Qt::SkipEmptyParts)) {
    if (term[0] == u'-') {
      lists.motnonbase.append(term.mid(1).toString());
    } else {
      lists.motetbase.append((term[0] == u'+' ? term.mid(1) : term).toString());
    }
  }
}

// Every entry removes each earlier one that equals it or begins with it,
// case aside; the later entry stays. Walks down from the last entry, each
// time removing the first entry that begins with the current one; after a
// removal the current entry, shifted down, is examined again.
void RemoveDuplicateWords(QStringList& words) {
  for (qsizetype i = words.size() - 1; i >= 1; --i) {
    qsizetype k = 0;
    while (!words[k].startsWith(words[i], Qt::CaseInsensitive)) ++k;
    if (k != i) words.removeAt(k);
  }
}

}  // namespace

void ParseQueryLine(const QString& line, TermLists& lists) {
  QString rest = line;
  TakePhrases(rest, lists);
  TakeTerms(rest, lists);

  // Words of quoted phrases come first in motet; a '*' in quotes is an
  // ordinary character.
  for (const QString& phrase : lists.chaineetbase) {
    for (const QString& word : TermSplitter(phrase))
      if (EligibleWord(word)) lists.motet.append(word);
    lists.chaineet.append(phrase);
  }
  lists.chainenon.append(lists.chainenonbase);

  // A term that is not one eligible word is also searched as a phrase.
  for (const QString& term : lists.motetbase) {
    const QStringList words = TermSplitter(term);
    bool taken = false;  // whether the last word read went to motet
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

}  // namespace sorvane
