// The texts of an explanation for counts no small library reaches.
#include "explain/explanation_text.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// The cases sit at the edges of the grouping: 999 takes no separator and 1000 the first one,
// 199273 fills two groups without a separator in front, and the minus sign of -4321 does not count
// as a digit.
TEST(GroupedCount, GroupsDigitsByThreeFromTheRight) {
  const QString space(kDigitGroupSeparator);
  const struct {
    qint64 n;
    QString expected;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1" + space + "000"},
      {199273, "199" + space + "273"},
      {10000000, "10" + space + "000" + space + "000"},
      {-4321, "-4" + space + "321"},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupedCount(c.n), c.expected) << c.n;
}

// The explanation is filled in by hand, so no library has to hold 199273 articles.
TEST(ExplanationLines, LargeCountsAreGrouped) {
  const QString space(kDigitGroupSeparator);
  CriteriaExplanation explanation;
  TermExplanation beginning;
  beginning.kind = TermExplanation::Kind::kBeginning;
  beginning.text = "dé*";
  beginning.articles = 199273;
  // Four digits, so the dictionary word count must be grouped too, as 2 041.
  beginning.dictionary_words = 2041;
  explanation.terms.push_back(beginning);
  explanation.answers = 199273;
  // Above the 199273 answers, and no line about the limit is expected below.
  explanation.answer_limit = 10000000;
  EXPECT_EQ(TermShort(beginning), "dé* 199" + space + "273");
  EXPECT_EQ(ExplanationLines(explanation),
            QStringList({"dé* : début de mot, 199" + space + "273 articles (2" + space +
                             "041 mots du dictionnaire)",
                         "199" + space + "273 réponses"}));
}

}  // namespace
}  // namespace sorvane
