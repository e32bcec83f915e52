/*
 * Pins the character rules for cutting a text into words and for two mappings, to capitals and to
 * unaccented capitals. The separator list is fixed in content and order, then IsWordSeparator is
 * held to that same list over all 65,536 code units. Tables of inputs and outputs cover the
 * splitting and both mappings, and a final sweep counts what folding changes above z.
 */
#include "text/text_normalisation.h"

#include <gtest/gtest.h>

#include <QSet>

namespace sorvane {
namespace {

TEST(WordSeparators, HasTheThirtyFourCharactersInAssemblyOrder) {
  const QString expected =
      QStringView(u"\r\n ,.[]/\u00BB\u00AB\u201C\"\t()'{}:!;?-+=<>_\u00B0%\u2026|\u00FF\u00A0")
          .toString();
  EXPECT_EQ(WordSeparators(), expected);
  // The letter ÿ (U+00FF) is one of the 34, so it separates words.
  EXPECT_EQ(WordSeparators().size(), 34);
}

TEST(WordSeparators, MembershipAgreesWithTheTextForEveryCodeUnit) {
  const QString& text = WordSeparators();
  QSet<char16_t> members;
  for (QChar c : text) members.insert(c.unicode());
  // An int, because a char16_t counter would wrap from 0xFFFF to 0 and the loop would never end.
  for (int u = 0; u <= 0xFFFF; ++u)
    ASSERT_EQ(IsWordSeparator(QChar(char16_t(u))), members.contains(char16_t(u)))
        << "U+" << std::hex << u;
}

TEST(WordSeparators, LookAlikesAreNotMembers) {
  // U+2019 and U+201D are not separators, although the straight apostrophe and the opening quote
  // U+201C are.
  for (char16_t c : std::u16string_view(u"*\u2019\u201D&#\\~0123456789aZé"))
    EXPECT_FALSE(IsWordSeparator(QChar(c))) << int(c);
}

TEST(ForEachWord, GivesTheRunsBetweenSeparatorsAndNoEmptyWord) {
  const struct {
    const char16_t* text;
    QStringList words;
  } cases[] = {
      {u"Le vice, caché", {"Le", "vice", "caché"}},     {u"", {}},         {u" ,. ", {}},
      {u"(L. 132-1)\r\nfin", {"L", "132", "1", "fin"}}, {u"mot", {"mot"}},
  };
  for (const auto& c : cases) {
    const QStringView text(c.text);
    QStringList words;
    // Positions count code units from the start of the text: "Le vice, caché" gives (0, 2), (3, 4)
    // and (9, 5).
    ForEachWord(text, [&](qsizetype start, qsizetype length) {
      words << text.mid(start, length).toString();
    });
    EXPECT_EQ(words, c.words) << text.toString().toStdString();
  }
}

TEST(UpperCase, MapsEachCodeUnitAndKeepsAccents) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"", u""},
      {u"élève", u"ÉLÈVE"},
      {u"façade", u"FAÇADE"},
      {u"œuvre über ÿ", u"ŒUVRE ÜBER Ÿ"},
      {u"chien* 12-b", u"CHIEN* 12-B"},
      {u"ß", u"ß"},  // no one-to-one capital: stays
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpperCase(QStringView(c.in)), QStringView(c.out).toString())
        << QString::fromUtf16(c.in).toStdString();
}

TEST(FoldAccents, FoldsOnlyItsTableAndUpperCasesOnlyUpToZ) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"", u""},
      {u"élève", u"ELEVE"},
      {u"Noël", u"NOEL"},
      {u"façade", u"FACADE"},
      {u"ÉTÉ", u"ETE"},
      {u"ELEVE", u"ELEVE"},
      {u"über", u"üBER"},
      {u"œuvre", u"œUVRE"},
      {u"árbol", u"áRBOL"},
      {u"{|}~ az AZ 09 *", u"{|}~ AZ AZ 09 *"},
      {u"éèêëÉÈÊË", u"EEEEEEEE"},
      {u"ãÃàâäÀÂÄ", u"AAAAAAAA"},
      {u"îïÎÏôÔõÕûùÙÛñÑçÇ", u"IIIIOOOOUUUUNNCC"},
      {u"áíóúìòüöåæœÿ", u"áíóúìòüöåæœÿ"},
      {u"ÁÍÓÚÌÒÜÖÅÆŒŸ", u"ÁÍÓÚÌÒÜÖÅÆŒŸ"},
  };
  for (const Case& c : cases) {
    const QString out = FoldAccents(QStringView(c.in));
    EXPECT_EQ(out, QStringView(c.out).toString()) << QString::fromUtf16(c.in).toStdString();
    EXPECT_EQ(FoldAccents(out), out) << "folding twice changes it";
  }
}

TEST(FoldAccents, KeepsTheLengthAndFoldsExactlyThirtyTwoCharactersAboveZ) {
  int folded = 0;
  // Starts after z because a to z change too and would spoil the count. The 32 are the accented
  // letters of the three all-capital rows in the test above: 8 + 8 + 16.
  for (int u = u'z' + 1; u <= 0xFFFF; ++u) {
    const QChar c{char16_t(u)};
    const QString out = FoldAccents(QStringView(&c, 1));
    ASSERT_EQ(out.size(), 1);
    if (out[0] != c) {
      ++folded;
      EXPECT_TRUE(QStringView(u"EAIOUNC").contains(out[0])) << u;
    }
  }
  EXPECT_EQ(folded, 32);
}

}  // namespace
}  // namespace sorvane
