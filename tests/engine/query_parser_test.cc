/*
 * Checks how ParseQueryLine sorts one search line into must and must-not words and phrases. Most
 * tests are tables of lines and expected results: a helper parses each line into a fresh TermLists
 * and flattens the lists into one string, so a whole result, order of entries included, is
 * compared at once. Parse shows the four final lists and FirstPass the four "base" ones. The
 * random test has no expected strings; it runs each generated line through the naive parser too
 * and wants all eight lists equal.
 */
#include "engine/query_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "tests/engine/naive_query_parser.h"
#include "text/text_normalisation.h"

namespace sorvane {
namespace {

// One line per result: each non-empty list as name[entry|entry]; so
// "chainenon[]" is a list holding one empty entry.
std::string Render(std::initializer_list<std::pair<const char*, const QStringList*>> lists) {
  std::string out;
  for (const auto& [name, list] : lists) {
    if (list->isEmpty()) continue;
    if (!out.empty()) out += ' ';
    // The inner parentheses make a std::string first; name and "[" are both character pointers and
    // could not be added to each other.
    out += name + ("[" + list->join('|').toStdString() + "]");
  }
  return out;
}

// The lists print in this fixed order, and an empty one is left out, so an expected string also
// states which lists must stay empty.
std::string Parse(const char16_t* line) {
  TermLists lists;
  ParseQueryLine(QString::fromUtf16(line), lists);
  return Render({{"motet", &lists.motet},
                 {"motnon", &lists.motnon},
                 {"chaineet", &lists.chaineet},
                 {"chainenon", &lists.chainenon}});
}

std::string FirstPass(const char16_t* line) {
  TermLists lists;
  ParseQueryLine(QString::fromUtf16(line), lists);
  return Render({{"motetbase", &lists.motetbase},
                 {"motnonbase", &lists.motnonbase},
                 {"chaineetbase", &lists.chaineetbase},
                 {"chainenonbase", &lists.chainenonbase}});
}

struct Case {
  const char16_t* line;
  const char* lists;
};

void ExpectParses(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c)
    EXPECT_EQ(Parse(c->line), c->lists) << QString::fromUtf16(c->line).toStdString();
}

TEST(ParseQueryLine, WorkedExamples) {
  // The words of a required phrase also go to motet, ahead of the loose words: in the line with
  // "article L. 132-1", article comes before code. A must-not phrase, or a must-not term of
  // several words such as porte-monnaie, goes to chainenon alone. An unclosed quote runs to the
  // end of the line.
  const Case cases[] = {
      {u"chien douanier", "motet[chien|douanier]"},
      {u"\"chien douanier\"", "motet[chien|douanier] chaineet[chien douanier]"},
      {u"chien*", "motet[chien*]"},
      {u"chien -chat", "motet[chien] motnon[chat]"},
      {u"code \"article L. 132-1\" -abusive",
       "motet[article|code] motnon[abusive] chaineet[article L. 132-1]"},
      {u"l'article 12", "motet[article] chaineet[l'article|12]"},
      {u"chien -\"chien méchant\"", "motet[chien] chainenon[chien méchant]"},
      {u"chiens chien", "motet[chien]"},
      {u"chien chiens", "motet[chien|chiens]"},
      {u"Chien chien", "motet[chien]"},
      {u"-porte-monnaie", "chainenon[porte-monnaie]"},
      {u"vitamine-c", "motet[vitamine]"},
      {u"chien \"douanier", "motet[douanier|chien] chaineet[douanier]"},
  };
  ExpectParses(std::begin(cases), std::end(cases));
}

TEST(ParseQueryLine, QuotesAndSigns) {
  // A quote closes a phrase only before a space or at the end of the line, so the middle quote of
  // "a"b c" stays as text. A sign glued to an opening quote belongs to the phrase, even after a
  // letter. A lone sign at the end leaves one empty phrase, shown as [].
  const Case cases[] = {
      {u"a\"b c\" d", "chaineet[b c|ad]"},
      {u"\"a\"b c\"", "chaineet[a\"b c]"},
      {u"\"a\"b\" c", "chaineet[a\"b|c]"},
      {u"chien \"", "motet[chien]"},
      {u"-\"x y\"", "chainenon[x y]"},
      {u"+\"x y\"", "chaineet[x y]"},
      {u"\"x y\"", "chaineet[x y]"},
      {u"a-\"x y\"", "chaineet[a] chainenon[x y]"},
      {u"\"  x y  \" \"\" \"   \"", "chaineet[x y]"},
      {u"\"\tchien \"", "motet[chien] chaineet[\tchien]"},
      {u"\"x y\" -\"z w\" chien", "motet[chien] chaineet[x y] chainenon[z w]"},
      {u"\"chien* noir\"", "motet[chien*|noir] chaineet[chien* noir]"},
      {u"chien -", "motet[chien] chainenon[]"},
      {u"chien +", "motet[chien] chaineet[]"},
      {u"+chien", "motet[chien]"},
      {u"--chien", "chainenon[-chien]"},
  };
  ExpectParses(std::begin(cases), std::end(cases));
}

TEST(ParseQueryLine, TermsWordsAndPhrases) {
  // A term that yields no word becomes a phrase, and an unquoted term loses its final star there:
  // -12* gives 12. A tab divides words but not terms, so chien, tab, chat gives two words and one
  // phrase that contains the tab. Unlike motet, motnon keeps duplicates.
  const Case cases[] = {
      {u"chien a", "motet[chien] chaineet[a]"},
      {u"chien   chat", "motet[chien|chat]"},
      {u"ab*", "motet[ab*]"},
      {u"12 2ème 0ab", "motet[0ab] chaineet[12|2ème]"},
      {u"chien\tchat", "motet[chien|chat] chaineet[chien\tchat]"},
      {u"porte-fenêtre*", "motet[porte|fenêtre*] chaineet[porte-fenêtre]"},
      {u"ab-cde", "motet[cde] chaineet[ab-cde]"},
      {u"cde-ab", "motet[cde] chaineet[cde-ab]"},
      {u"-chien*", "motnon[chien*]"},
      {u"-chien.", "motnon[chien.]"},
      {u"-ab*", "motnon[ab*]"},
      {u"-ab", "chainenon[ab]"},
      {u"-12*", "chainenon[12]"},
      {u"-chien -chien", "motnon[chien|chien]"},
  };
  ExpectParses(std::begin(cases), std::end(cases));
}

TEST(ParseQueryLine, LaterWordsDropEarlierOnesTheyBegin) {
  // The rule ignores case and works one way: chien removes an earlier chiens, but chiens leaves an
  // earlier chien alone. The new word goes to the end, so the second chat ends up behind chien.
  const Case cases[] = {
      {u"chien CHIENS Chien", "motet[Chien]"},
      {u"chiens* chien", "motet[chien]"},
      {u"chien* chiens", "motet[chien*|chiens]"},
      {u"chat chien chat chiens", "motet[chien|chat|chiens]"},
      {u"\"chien noir\" chien", "motet[noir|chien] chaineet[chien noir]"},
      {u"élève ÉLÈVE", "motet[ÉLÈVE]"},
  };
  ExpectParses(std::begin(cases), std::end(cases));
}

TEST(ParseQueryLine, FirstPassLists) {
  // A lone sign adds an empty entry at its own place in the list: + comes after x and - before y,
  // hence [x|] and [|y].
  const struct {
    const char16_t* line;
    const char* lists;
  } cases[] = {
      {u"a\"b c\" d", "motetbase[ad] chaineetbase[b c]"},
      {u"+x - + -y \"p\" -\"q\"", "motetbase[x|] motnonbase[|y] chaineetbase[p] chainenonbase[q]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstPass(c.line), c.lists) << QString::fromUtf16(c.line).toStdString();
}

TEST(ParseQueryLine, PositionsBeyondSixteenBitsWorkLikeAnyOther) {
  // The first quote stands at index 40002, above 32767, the largest signed sixteen-bit value.
  const QString long_word = "a" + QString(40000, u'x');
  TermLists lists;
  ParseQueryLine(long_word + " \"fin de ligne\" -chat \"ouvert", lists);
  EXPECT_EQ(lists.motet, QStringList({"fin", "ligne", "ouvert", long_word}));
  EXPECT_EQ(lists.chaineet, QStringList({"fin de ligne", "ouvert"}));
  EXPECT_EQ(lists.motnon, QStringList({"chat"}));
}

// Seeded random lines of pieces chosen to meet the rules' edges: signs and
// quotes glued to words, words that begin other words in another case,
// characters whose case folding is not their lower case (long s, Kelvin
// sign), surrogate pairs and a lone surrogate.
TEST(ParseQueryLine, AgreesWithTheStepByStepRulesOnRandomLines) {
  // The base lists come first, so a line on which the first pass already differs is reported there
  // and not under a final list.
  const std::pair<const char*, QStringList TermLists::*> kLists[] = {
      {"motetbase", &TermLists::motetbase},
      {"motnonbase", &TermLists::motnonbase},
      {"chaineetbase", &TermLists::chaineetbase},
      {"chainenonbase", &TermLists::chainenonbase},
      {"motet", &TermLists::motet},
      {"motnon", &TermLists::motnon},
      {"chaineet", &TermLists::chaineet},
      {"chainenon", &TermLists::chainenon}};
  // clang-format off
  const char16_t* const pieces[] = {
      u"chien", u"Chien", u"CHIENS", u"chi", u"élève", u"ÉLÈVE",
      u"\"", u"\"", u"-", u"+", u" ", u" ", u"*", u".", u"12", u"0ab", u"x", u"\t",
      u"ſsſ", u"SSS", u"\u212Aab", u"kab",
      u"\U00010400\U00010400x", u"\U00010428\U00010428X", u"\xD801" u"ab"};
  // clang-format on
  std::mt19937 random(20261222);
  // The standard fixes the output of mt19937 but not that of its distributions; plain remainders
  // therefore give the same lines with every library, and a failure can be repeated.
  for (int n = 0; n < 20000; ++n) {
    QString line;
    const int count = 1 + int(random() % 24);
    for (int i = 0; i < count; ++i)
      line += QString::fromUtf16(pieces[random() % std::size(pieces)]);
    line = TrimSpaces(line);
    if (line.isEmpty()) continue;
    TermLists fast, plain;
    ParseQueryLine(line, fast);
    naive::ParseQueryLine(line, plain);
    const std::string where = line.toStdString();
    for (const auto& [name, list] : kLists) {
      ASSERT_EQ(fast.*list, plain.*list) << name << " of " << where;
    }
  }
}

}  // namespace
}  // namespace sorvane
