/*
 * Checks how the search history and two options are written to the settings. SaveHistory() puts
 * entry i, most recent first, under the key HistoryKey(i), as the line, a separator and the
 * category letters. A key with nothing to store keeps its former value.
 */
#include "window/saved_options.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace sorvane {
namespace {

// Stands between the line and its letters, and is written even when there are no letters.
const QChar kEnd(0x00FF);

class SaveHistoryTest : public ::testing::Test {
 protected:
  // Every LIGNEi holds "old i" before the pass.
  void SetUp() override {
    // All ten keys start filled, so a key that the pass leaves alone can be told from one it
    // writes.
    for (int i = 0; i < 10; ++i) settings_.Write("METASEARCH", HistoryKey(i), Old(i));
  }
  static QString Old(int i) { return "old " + QString::number(i); }
  QString Saved(int i) const { return settings_.Read("METASEARCH", HistoryKey(i)); }

  QTemporaryDir dir_;
  IniSettingsStore settings_{dir_.filePath("TALVENA.ini")};
  CriteriaHistory history_;
};

TEST_F(SaveHistoryTest, WritesTheEntriesAndLeavesTheHigherKeys) {
  history_.Append("code civil", "AC");
  history_.Append(" chien ", "");
  history_.Append("\"vente\" -internet", "ABCDEFGHIJK");
  SaveHistory(history_, settings_);
  EXPECT_EQ(Saved(0), "code civil" + QString(kEnd) + "AC");
  EXPECT_EQ(Saved(1), " chien " + QString(kEnd));
  EXPECT_EQ(Saved(2), "\"vente\" -internet" + QString(kEnd) + "ABCDEFGHIJK");
  for (int i = 3; i < 10; ++i) EXPECT_EQ(Saved(i), Old(i));
}

// The empty entry still uses up its number: "c" goes to key 2, not key 1.
TEST_F(SaveHistoryTest, AnEmptyLineLeavesItsKey) {
  history_.Append("a", "A");
  history_.Append("", "B");
  history_.Append("c", "C");
  SaveHistory(history_, settings_);
  EXPECT_EQ(Saved(0), "a" + QString(kEnd) + "A");
  EXPECT_EQ(Saved(1), Old(1));
  EXPECT_EQ(Saved(2), "c" + QString(kEnd) + "C");
}

TEST_F(SaveHistoryTest, KeepsOnlyTheTenMostRecentAndSurvivesTheFile) {
  for (int i = 0; i < 12; ++i) history_.Record("ligne " + QString::number(i), "K");
  SaveHistory(history_, settings_);
  // The second store reads the file itself, so the first must have written it out.
  settings_.Flush();
  IniSettingsStore reread(dir_.filePath("TALVENA.ini"));
  EXPECT_EQ(reread.Read("METASEARCH", "LIGNE0"), "ligne 11" + QString(kEnd) + "K");
  EXPECT_EQ(reread.Read("METASEARCH", "LIGNE9"), "ligne 2" + QString(kEnd) + "K");
  EXPECT_FALSE(reread.Contains("METASEARCH", "LIGNE10"));
}

TEST(SavedOptions, AsDecimalTexts) {
  QTemporaryDir dir;
  IniSettingsStore settings(dir.filePath("TALVENA.ini"));
  SaveAnswerLimitIndex(4, settings);
  SavePluralsState(0, settings);
  EXPECT_EQ(settings.Read("METASEARCH", "NOMBRE"), "4");
  EXPECT_EQ(settings.Read("METASEARCH", "PLURIELS"), "0");
}

}  // namespace
}  // namespace sorvane
