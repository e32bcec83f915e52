#include "explain/word_suggestions.h"

#include <gtest/gtest.h>

#include "tests/engine/small_library.h"

namespace sorvane {
namespace {

using testing::DicoRows;

class WordSuggestionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LibraryRows rows;
    rows.dico = DicoRows({
        {"CHAT", "A1 A2 A3"},
        {"CHATS", "A4"},
        {"CHEF", "C1 C2 C3 C4 C5"},
        {"CHIEN", "A1 C7"},
        {"CHIENS", std::nullopt},  // no list: never suggested
        {"NICHE", "A9 A8 A7 A6 A5 A4"},
        {QString("RETRACTATION"), "A1"},
        {QString("RÉTRACTATION"), "A2 A3 C1"},  // the same folded form, more articles
        {QString("RÉTRACTATIONS"), "A5"},
    });
    library_ = OpenLibraryFromRows(rows);
    library_->dico().SelectIndex(u"primarykey");
  }

  std::unique_ptr<ArticleLibrary> library_;
};

TEST_F(WordSuggestionsTest, CloseWordsMostArticlesFirst) {
  WordSuggestions suggestions(library_->dico());
  const QString all = QStringLiteral("ABCDEFGHIJK");
  const struct {
    const char* word;
    const char* categories;
    QStringList expected;
  } cases[] = {
      // CHEF (5), CHAT (3), CHIEN (2); CHATS and NICHE are 3 edits away
      {"chie", "ABCDEFGHIJK", {"CHEF", "CHAT", "CHIEN"}},
      {"chie", "ABCDEFGHIJK", {"CHEF", "CHAT", "CHIEN"}},  // asked again: same answer
      // in category A only: CHAT 3, CHIEN 1 (C7 is not in A), CHEF none
      {"chie", "A", {"CHAT", "CHIEN"}},
      {"chie", "D", {}},
      // RETRACATION: the stored form with the most articles, then the plural
      {"retracation", "ABCDEFGHIJK", {QString("RÉTRACTATION"), QString("RÉTRACTATIONS")}},
      // the word itself (folded) is no suggestion; CHATS is one edit away
      {"chat", "ABCDEFGHIJK", {"CHEF", "CHATS"}},
      {"zzzzzzzz", "ABCDEFGHIJK", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " in " + c.categories);
    EXPECT_EQ(suggestions.Suggest(QString::fromUtf8(c.word), QString::fromUtf8(c.categories)),
              c.expected);
  }
  EXPECT_EQ(suggestions.Suggest(u"chie", all, 1), QStringList{"CHEF"});
}

// Read a few words at a time, with the cursor moved elsewhere in between
// (a search or an explanation seeks), the dictionary is read whole, once.
TEST_F(WordSuggestionsTest, ReadInSlicesGivesTheSameSuggestions) {
  WordSuggestions whole(library_->dico());
  whole.Prepare();
  WordSuggestions sliced(library_->dico());
  int slices = 1;
  while (!sliced.PrepareFor(std::chrono::nanoseconds(0))) {
    library_->dico().Seek(SeekComparison::kGreaterOrEqual, "CHAT");
    ++slices;
    ASSERT_LT(slices, 100);
  }
  EXPECT_TRUE(sliced.prepared());
  for (const char* word : {"chie", "retracation", "chat"}) {
    EXPECT_EQ(sliced.Suggest(QString::fromUtf8(word), "ABCDEFGHIJK"),
              whole.Suggest(QString::fromUtf8(word), "ABCDEFGHIJK"))
        << word;
  }
}

}  // namespace
}  // namespace sorvane
