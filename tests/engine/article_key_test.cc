/*
 * Checks the four-character article key: a category letter, then the article number as three
 * base-256 digits, each stored as a Windows-1252 character. Expected keys are built digit by digit
 * with a local helper, not with the encoder under test. The category tables are checked in both
 * directions, with 0 meaning no category.
 */
#include "engine/article_key.h"

#include <gtest/gtest.h>

#include "base/win1252.h"

namespace sorvane {
namespace {

// The most significant digit comes first: 0, 1, 44 stands for 1 * 256 + 44 = 300.
QString Key(char letter, int b2, int b1, int b0) {
  return QString(QChar(letter)) + Win1252Char(b2) + Win1252Char(b1) + Win1252Char(b0);
}

TEST(ArticleKey, MakesKeysFromCodeAndNumart) {
  EXPECT_EQ(MakeArticleKey(u"EU", u"000300"), Key('B', 0, 1, 44));
  EXPECT_EQ(MakeArticleKey(u"CO", u"000001"), Key('A', 0, 0, 1));
  EXPECT_EQ(MakeArticleKey(u"DI", u"16777215"), Key('K', 255, 255, 255));
  // Byte 128 is the euro sign in Windows-1252, not U+0080, so digits stored as plain character
  // codes would fail here.
  EXPECT_EQ(MakeArticleKey(u"CL", u"000128"), Key('D', 0, 0, 128));
  // Numbers that are not plain digits are read as trimmed integers.
  EXPECT_EQ(MakeArticleKey(u"CO", u" 42 "), Key('A', 0, 0, 42));
  EXPECT_EQ(MakeArticleKey(u"CO", u"+7"), Key('A', 0, 0, 7));
  EXPECT_EQ(MakeArticleKey(u"CO", u"0000000000000000000042"), Key('A', 0, 0, 42));
}

TEST(ArticleKey, RecordsThatCannotBeDecodedGiveNoKey) {
  EXPECT_FALSE(MakeArticleKey(u"XX", u"000001"));
  EXPECT_FALSE(MakeArticleKey(u"co", u"000001"));
  // The code table begins with COEU, so a plain substring search would find OE at offset 1; codes
  // start at even offsets.
  EXPECT_FALSE(MakeArticleKey(u"OE", u"000001"));  // across two codes
  EXPECT_FALSE(MakeArticleKey(u"CO", u"16777216"));
  EXPECT_FALSE(MakeArticleKey(u"CO", u"12a"));
  EXPECT_FALSE(MakeArticleKey(u"CO", u""));
  EXPECT_FALSE(MakeArticleKey(u"CO", u"-1"));
  // The value counts, not the length: 22 digits that make 42 are accepted above, while these 20
  // overflow even 64 bits.
  EXPECT_FALSE(MakeArticleKey(u"CO", u"99999999999999999999"));
}

TEST(ArticleKey, CodesAndTheirNumbersAgreeWithTheCodeTable) {
  for (int k = 1; k <= 11; ++k) {
    EXPECT_EQ(CategoryCode(k), QStringView(kCategoryCodes).mid(2 * (k - 1), 2)) << k;
    EXPECT_EQ(CategoryIndexOfCode(CategoryCode(k)), k);
  }
}

TEST(ArticleKey, DecodesCodeAndNumber) {
  const auto decoded = DecodeArticleKey(Key('C', 0, 3, 232));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->code, "JP");
  EXPECT_EQ(decoded->number, 1000);
  EXPECT_EQ(ArticleNumberText(decoded->number), "001000");
  EXPECT_EQ(DecodeArticleKey(Key('J', 0, 0, 7))->code, "VP");
  EXPECT_FALSE(DecodeArticleKey(Key('L', 0, 0, 1)));
  EXPECT_FALSE(DecodeArticleKey(Key('a', 0, 0, 1)));
}

TEST(ArticleNumberText, KeepsTheLastSixDigits) {
  EXPECT_EQ(ArticleNumberText(0), "000000");
  EXPECT_EQ(ArticleNumberText(42), "000042");
  EXPECT_EQ(ArticleNumberText(999999), "999999");
  // 234567 gives this same text, so past six digits the text no longer identifies the number.
  EXPECT_EQ(ArticleNumberText(1234567), "234567");
}

TEST(CategoryCodes, NumberTheElevenCodesInToolBarOrder) {
  EXPECT_EQ(CategoryCode(1), "CO");
  EXPECT_EQ(CategoryCode(10), "VP");
  EXPECT_EQ(CategoryCode(11), "DI");
  EXPECT_EQ(CategoryIndexOfCode(u"PR"), 6);
  EXPECT_EQ(CategoryIndexOfCode(u"ZZ"), 0);
}

// The letters "A".."K" number the categories 1..11, and no other character
// names one.
TEST(CategoryLetters, NumberTheElevenCategories) {
  for (int k = 1; k <= kCategoryCount; ++k) {
    EXPECT_EQ(CategoryLetter(k), AllCategoryLetters()[k - 1]) << k;
    EXPECT_EQ(CategoryOfLetter(CategoryLetter(k)), k) << k;
  }
  // @ and L are the neighbours of A..K; À would pass if accents were folded first.
  for (const char16_t other : {u'@', u'L', u'a', u'k', u'0', u'\u00C0'}) {
    EXPECT_EQ(CategoryOfLetter(QChar(other)), 0) << int(other);
  }
}

}  // namespace
}  // namespace sorvane
