/*
 * Pins down how a search term is cut into words and which words qualify as eligible, each by a
 * table of inputs and exact results. The two functions are tested apart: words from the first are
 * not passed to the second.
 */
#include "text/term_splitter.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

std::string Q(const char16_t* text) { return QString::fromUtf16(text).toStdString(); }

// In "article L. 132-1" the dot and the space after it enclose an empty word, which is kept, and
// the final "1" is dropped, leaving four words.
TEST(TermSplitter, CutsAtSeparatorsAndNeverReadsALoneLastCharacter) {
  struct Case {
    const char16_t* term;
    int count;
    const char16_t* words;
  } cases[] = {
      {u"", 0, u""},
      {u"a", 0, u""},
      {u"ab", 1, u"ab"},
      {u"chien", 1, u"chien"},
      {u"chien.", 1, u"chien"},
      {u"chien*", 1, u"chien*"},
      {u"vitamine-c", 1, u"vitamine"},
      {u"porte-fenêtre", 2, u"porte|fenêtre"},
      {u"l'enfant", 2, u"l|enfant"},
      {u"l\u2019enfant", 1, u"l\u2019enfant"},
      {u"-x", 1, u""},
      {u".chien", 2, u"|chien"},
      {u"a..bc", 3, u"a||bc"},
      {u"article L. 132-1", 4, u"article|L||132"},
      {u"abc\u00FFdef", 2, u"abc|def"},
      {u"abc\u00A0def", 2, u"abc|def"},
      {u"tab\txy", 2, u"tab|xy"},
      {u"a&b#c\\d~e", 1, u"a&b#c\\d~e"},
  };
  for (const Case& c : cases) {
    const QStringList words = TermSplitter(QStringView(c.term));
    // The count is checked apart from the joined text because no words and one empty word both
    // join to "": "a" gives 0, "-x" gives 1.
    EXPECT_EQ(words.size(), c.count) << Q(c.term);
    EXPECT_EQ(words.join('|').toStdString(), Q(c.words)) << Q(c.term);
  }
}

// The value comes from the leading part that reads as a number: "1e5x" is refused, "0e5x" passes.
// After &H or &O only digits of that base count, so "&hello" starts with hex digit e and is
// refused, while "&O8x" has no octal digit and passes.
TEST(EligibleWord, NeedsThreeCharactersNoFinalDigitAndANumericValueOfZero) {
  struct Case {
    const char16_t* word;
    bool eligible;
  } cases[] = {
      {u"", false},
      {u"ab", false},
      {u"abc", true},
      {u"ab*", true},
      {u"ab1", false},
      {u"2ème", false},
      {u"12b", false},
      {u"0ab", true},
      {u"000abc", true},
      {u"0e5x", true},
      {u"1e5x", false},
      {u"1d9x", false},
      {u"e5abc", true},
      {u"&H0z", true},
      {u"&H1z", false},
      {u"&hFFz", false},
      {u"&hello", false},
      {u"&Hz", true},
      {u"&o7x", false},
      {u"&O8x", true},
      {u"&o0x", true},
      {u"&x1a", true},
      {u"\u0663ab", true},
      {u"abc\u0663", true},
      {u"99999999999999999999999999x", false},
      {u"0000000000000000000000000000x", true},
  };
  for (const Case& c : cases) EXPECT_EQ(EligibleWord(QStringView(c.word)), c.eligible) << Q(c.word);
}

}  // namespace
}  // namespace sorvane
