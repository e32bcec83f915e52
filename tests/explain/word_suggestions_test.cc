#include "explain/word_suggestions.h"

#include <gtest/gtest.h>

#include "base/manual_clock.h"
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
        {QString("CŒUR"), "A1"},
        {QString("FRANÇAIS"), "A1"},
        {"GARANTI", "A1"},
        {"GARANTIE", "A1 A2 A3 A4"},
        {"LA", "A1 A2 A3 A4 A5 A6 A7"},  // never looked up as a word
        {"NICHE", "A9 A8 A7 A6 A5 A4"},
        {"PAS", "A3"},
        {QString("RETRACTATION"), "A1"},
        {QString("RÉTRACT*"), "A1 A2"},         // would turn a word into a beginning
        {QString("RÉTRACTATION"), "A2 A3 C1"},  // the same compared form, more articles
        {QString("RÉTRACTATIONS"), "A5"},
        {"VICE", "A1 A2 A3"},
        {"VICES", "A4"},
        {"VISER", "A5"},
    });
    library_ = OpenLibraryFromRows(rows);
    library_->dico().SelectIndex(u"primarykey");
  }

  std::unique_ptr<ArticleLibrary> library_;
};

TEST_F(WordSuggestionsTest, ClosestFirstThenMostArticles) {
  WordSuggestions suggestions(library_->dico());
  const QString all = QStringLiteral("ABCDEFGHIJK");
  const struct {
    const char* word;
    const char* categories;
    QStringList expected;
  } cases[] = {
      // CHIEN one edit away; CHEF (5 articles) and CHAT (3) two
      {"chie", "ABCDEFGHIJK", {"CHIEN", "CHEF", "CHAT"}},
      {"chie", "ABCDEFGHIJK", {"CHIEN", "CHEF", "CHAT"}},  // asked again: same answer
      // in category A only: CHIEN 1 (C7 is not in A), CHAT 3, CHEF none
      {"chie", "A", {"CHIEN", "CHAT"}},
      {"chie", "D", {}},
      // RETRACATION: the stored form with the most articles, then the plural
      {"retracation", "ABCDEFGHIJK", {QString("RÉTRACTATION"), QString("RÉTRACTATIONS")}},
      // the word itself is no suggestion; CHATS is one edit away
      {"chat", "ABCDEFGHIJK", {"CHATS", "CHEF"}},
      {"psa", "ABCDEFGHIJK", {"PAS"}},                     // a swap is one edit; LA is too short
      {"frnaaçis", "ABCDEFGHIJK", {QString("FRANÇAIS")}},  // two swaps
      {"xcœurx", "ABCDEFGHIJK", {QString("CŒUR")}},        // œ upper-cased as the lookup does
      {"retract", "ABCDEFGHIJK", {}},                      // never the entry holding '*'
      {"zzzzzzzz", "ABCDEFGHIJK", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " in " + c.categories);
    EXPECT_EQ(suggestions.Suggest(QString::fromUtf8(c.word), QString::fromUtf8(c.categories)),
              c.expected);
  }
  EXPECT_EQ(suggestions.Suggest(u"chie", all, 1), QStringList{"CHIEN"});
  // A rare word: much more frequent words at one edit only.
  EXPECT_EQ(suggestions.Suggest(u"garanti", all, 3, 3, 1), QStringList{"GARANTIE"});
  EXPECT_EQ(suggestions.Suggest(u"garanti", all, 3, 5, 1), QStringList{});
  EXPECT_EQ(suggestions.Suggest(u"chie", all, 3, 1, 1), QStringList{"CHIEN"});
}

// VICE begins VICE and VICES; VISER is begun by VISE and VIS begins it:
// neither corrects it.
TEST_F(WordSuggestionsTest, CloseBeginningsCorrectTheBeginning) {
  WordSuggestions suggestions(library_->dico());
  EXPECT_EQ(suggestions.CloseBeginnings(u"vise", 3), QStringList{"VICE"});
  // CHE (CHEF) one deletion away; CHI only widens it, CHIEN narrows it.
  EXPECT_EQ(suggestions.CloseBeginnings(u"chie", 3), QStringList{"CHE"});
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
  for (const char* word : {"chie", "retracation", "chat", "psa"}) {
    EXPECT_EQ(sliced.Suggest(QString::fromUtf8(word), "ABCDEFGHIJK"),
              whole.Suggest(QString::fromUtf8(word), "ABCDEFGHIJK"))
        << word;
  }
}

// A slice ends once the clock says its time is spent: at 1 ms a reading, a
// slice of 3 ms reads three of the 19 dictionary words, so seven slices read
// them all; without a step, one slice reads everything.
TEST_F(WordSuggestionsTest, ASliceReadsWhatItsTimeAllows) {
  ManualClock clock;
  clock.SetStepPerReading(std::chrono::milliseconds(1));
  WordSuggestions sliced(library_->dico(), clock);
  int slices = 1;
  while (!sliced.PrepareFor(std::chrono::milliseconds(3))) ++slices;
  EXPECT_EQ(slices, 7);

  ManualClock still;
  WordSuggestions at_once(library_->dico(), still);
  EXPECT_TRUE(at_once.PrepareFor(std::chrono::milliseconds(3)));
  EXPECT_EQ(at_once.Suggest(u"chie", "ABCDEFGHIJK"), sliced.Suggest(u"chie", "ABCDEFGHIJK"));
}

}  // namespace
}  // namespace sorvane
