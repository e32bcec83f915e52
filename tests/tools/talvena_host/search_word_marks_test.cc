/*
 * Checks which words of a text SearchWordSpans marks for given search terms, and where. Marked
 * turns the spans back into the text they cover, so the table can list plain words in their
 * original spelling; a separate test checks the raw positions. A term matches a whole word, its
 * plural forms when the flag is on, or a word beginning when it ends in a star.
 */
#include "tools/talvena_host/search_word_marks.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// The marked words of `text`, as texts.
QStringList Marked(const QString& text, const QStringList& terms, bool plural_forms = true) {
  QStringList words;
  for (const TextSpan& span : SearchWordSpans(text, terms, plural_forms)) {
    words << text.mid(span.start, span.length);
  }
  return words;
}

// The plural flag and the star work apart. "cheval" with plurals marks "chevaux" and "chevals" but
// not "chevalet", which only shares the beginning, while "travai*" leaves "travaux" out even with
// plurals on, since its sixth letter differs.
TEST(SearchWordSpans, MarksTheWordsTheSearchMatches) {
  struct Case {
    const char* what;
    QString text;
    QStringList terms;
    bool plural_forms;
    QStringList marked;
  } cases[] = {
      {"case and accents folded, cut at separators",
       u"Été, ETE et ete ; l'été, étés"_qs,
       {"ete"},
       false,
       {u"Été"_qs, "ETE", "ete", u"été"_qs}},
      {"a typed accent is folded too",
       u"délai delai DÉLAIS"_qs,
       {u"Délai"_qs},
       false,
       {u"délai"_qs, "delai"}},
      {"a word beginning, with or without accents",
       u"rétractation Retracter rétro retract"_qs,
       {"retract*"},
       false,
       {u"rétractation"_qs, "Retracter", "retract"}},
      {"plural forms of an exact word",
       "cheval chevaux chevals chevalet",
       {"cheval"},
       true,
       {"cheval", "chevaux", "chevals"}},
      {"no plural forms when off", "cheval chevaux", {"cheval"}, false, {"cheval"}},
      {"a beginning marks only words with that beginning",
       "travail travaux",
       {"travai*"},
       true,
       {"travail"}},
      {"both terms, in text order",
       "vices de la garantie et vice",
       {"garantie", "vice*"},
       true,
       {"vices", "garantie", "vice"}},
      {"letters outside the folding stay apart", u"über UBER"_qs, {"uber"}, false, {"UBER"}},
      {"the typographic apostrophe joins words",
       u"l’enfant enfant"_qs,
       {"enfant"},
       false,
       {"enfant"}},
      {"empty terms and a lone star mark nothing", "vice *", {"", "*"}, true, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Marked(c.text, c.terms, c.plural_forms), c.marked) << c.what;
  }
}

TEST(SearchWordSpans, PositionsAreThoseOfTheText) {
  // Spans are start and length, counted from 0 over the whole text with the line feed included:
  // "vice" starts at 3, the full stop is at 7, the line feed at 8, so "Vices" starts at 9.
  EXPECT_EQ(SearchWordSpans(u"Le vice.\nVices cachés"_qs, {"vice*"}, true),
            (std::vector<TextSpan>{{3, 4}, {9, 5}}));
}

}  // namespace
}  // namespace sorvane
