// TermLists: what the query-line parser makes of one criteria line.
//
// The four *base lists are the parser's first pass (quoted phrases and
// space-separated terms with their sign taken off); only the four others
// are read after parsing:
//   motet      must-words for the dictionary (a trailing '*' asks for a
//              word beginning); entries 0 and 1 head the result file
//   motnon     must-not terms for the dictionary, as typed after the '-'
//   chaineet   phrases the article text must contain
//   chainenon  phrases it must not contain
// Entries keep the user's case and accents, in the order they were added.
#pragma once

#include <QStringList>

namespace sorvane {

struct TermLists {
  QStringList motetbase, motnonbase, chaineetbase, chainenonbase;
  QStringList motet, motnon, chaineet, chainenon;

  // Empties the eight lists, first-pass lists first (the run's order).
  void Clear() {
    motetbase.clear();
    motnonbase.clear();
    chaineetbase.clear();
    chainenonbase.clear();
    motet.clear();
    motnon.clear();
    chaineet.clear();
    chainenon.clear();
  }
};

}  // namespace sorvane
