/*
 * Checks what the host shows of a library built in memory from a few rows: the ordered list of
 * articles, their titles and their displayed text. Articles are stored as RTF or as plain text,
 * and both must come out as plain text.
 */
#include "tools/talvena_host/article_browser.h"

#include <gtest/gtest.h>

#include "database/article_database.h"

namespace sorvane {
namespace {

LibraryRows SmallLibrary() {
  LibraryRows rows;
  // Stored out of order: the listing follows the index.
  rows.donnees->push_back({"VP", "000007", "{\\rtf1\\ansi Un colis perdu\\par Le vendeur.}"});
  // The first paragraph holds only a blank and the next starts with one, so the title has to be
  // the trimmed second line; \'e9 is é in code page 1252.
  rows.donnees->push_back(
      {"CO", "000012", "{\\rtf1\\ansi\\ansicpg1252 \\par  Le d\\'e9lai\\par x}"});
  rows.donnees->push_back({"CO", "000002", "Texte brut\nsuite"});
  return rows;
}

TEST(ListArticles, ByCategoryAndNumberWithTheFirstDisplayedLineAsTitle) {
  auto library = OpenLibraryFromRows(SmallLibrary());
  const auto entries = ListArticles(*library);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].code, "CO");
  EXPECT_EQ(entries[0].number, 2);
  EXPECT_EQ(entries[1].number, 12);
  EXPECT_EQ(entries[2].code, "VP");
  EXPECT_EQ(ArticleTitle(*library, "CO", 2), "Texte brut");
  EXPECT_EQ(ArticleTitle(*library, "CO", 12), u"Le délai"_qs);  // blank first line skipped
  EXPECT_EQ(ArticleTitle(*library, "VP", 7), "Un colis perdu");
  EXPECT_FALSE(ArticleTitle(*library, "VP", 8).has_value());
}

TEST(ArticleText, DisplayedTextOrNothing) {
  auto library = OpenLibraryFromRows(SmallLibrary());
  EXPECT_EQ(ArticleText(*library, "VP", 7), u"Un colis perdu\nLe vendeur."_qs);
  EXPECT_FALSE(ArticleText(*library, "VP", 8).has_value());
  // Number 7 exists, but under VP: code and number must both match.
  EXPECT_FALSE(ArticleText(*library, "EU", 7).has_value());
}

TEST(CategoryName, TheElevenCodes) {
  EXPECT_EQ(CategoryName("CO"), u"Textes français"_qs);
  EXPECT_EQ(CategoryName("LT"), "Lettres type");
  EXPECT_EQ(CategoryName("DI"), "Divers");
  // An unknown code gives an empty name.
  EXPECT_EQ(CategoryName("XX"), "");
}

}  // namespace
}  // namespace sorvane
