#include "engine/query_parser.h"

#include <QStringView>
#include <algorithm>
#include <vector>

#include "text/case_blind_prefixes.h"
#include "text/text_normalisation.h"

namespace sorvane {
namespace {

QString WithoutTrailingStar(const QString& term) {
  return term.endsWith(u'*') ? term.chopped(1) : term;
}

// Takes the quoted phrases out of `line`, each with the sign just before
// its opening quote, and leaves the rest of the line in `rest`. A quote
// closes a phrase only when it ends the line or a space follows it; that
// space goes with it, so a word glued before the opening quote joins the
// word after the phrase ("a\"b c\" d" leaves "ad"). An unclosed phrase runs
// to the end. The sign is the character just before the quote in what is
// left so far: in "--\"b\" \"c\"" the first phrase takes one '-' and the
// second the other. One pass over the line.
void TakePhrases(const QString& line, QString& rest, TermLists& lists) {
  const qsizetype size = line.size();
  rest.clear();
  rest.reserve(size);
  qsizetype from = 0;  // the first character of `line` not yet handled
  for (qsizetype p; (p = line.indexOf(u'"', from)) >= 0;) {
    rest.append(QStringView(line).mid(from, p - from));
    const QChar sign = rest.isEmpty() ? QChar() : rest.back();
    if (sign == u'-' || sign == u'+') rest.chop(1);
    qsizetype q = line.indexOf(u'"', p + 1);
    while (q >= 0 && q + 1 < size && line[q + 1] != u' ') q = line.indexOf(u'"', q + 1);
    QString phrase;
    if (q >= 0) {
      phrase = TrimSpaces(QStringView(line).mid(p + 1, q - p - 1));
      from = std::min(q + 2, size);  // past the closing quote and its space
    } else {
      phrase = TrimSpaces(QStringView(line).mid(p + 1));
      from = size;
    }
    if (phrase.isEmpty()) continue;
    (sign == u'-' ? lists.chainenonbase : lists.chaineetbase).append(phrase);
  }
  rest.append(QStringView(line).mid(from));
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
// case aside; the later entry stays, and the order is kept:
//   {chiens, chat, Chien} becomes {chat, Chien}
void RemoveDuplicateWords(QStringList& words) {
  qsizetype total_length = 0;
  for (const QString& word : words) total_length += word.size();
  CaseBlindPrefixes later(total_length);
  std::vector<bool> dropped(words.size(), false);
  for (qsizetype i = words.size() - 1; i >= 0; --i) dropped[i] = later.BeginsOrAdd(words[i]);
  qsizetype kept = 0;
  for (qsizetype i = 0; i < words.size(); ++i) {
    if (!dropped[i]) words.swapItemsAt(kept++, i);
  }
  words.resize(kept);
}

}  // namespace

void ParseQueryLine(const QString& line, TermLists& lists) {
  QString rest;
  TakePhrases(line, rest, lists);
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
