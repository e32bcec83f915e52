/*
 * Checks the list of past searches and the conversion between category buttons and letters. A
 * search is a typed line with its category letters; Record() puts it at the top as it is made,
 * while Append() adds saved ones at the end. The letters kept with a line are what the buttons are
 * restored from.
 */
#include "window/criteria_history.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "window/category_letters.h"

namespace sorvane {
namespace {

// One record: the line as typed, then its categories.
struct Searched {
  QString line;
  QString categories;
};

// Each case records its searches in order into an empty history, so `expected` reads in the
// reverse order.
struct HistoryCase {
  const char* name;
  std::vector<Searched> searches;
  std::vector<HistoryEntry> expected;  // most recent first
};

TEST(CriteriaHistory, RecordsAtTheTopUnlessEntryZeroIsTheSame) {
  const HistoryCase cases[] = {
      {"same line and categories twice", {{"chien", "AB"}, {"chien", "AB"}}, {{"chien", "AB"}}},
      {"same line, other categories",
       {{"chien", "AB"}, {"chien", "C"}},
       {{"chien", "C"}, {"chien", "AB"}}},
      {"case counts", {{"chien", "A"}, {"Chien", "A"}}, {{"Chien", "A"}, {"chien", "A"}}},
      {"spaces kept and compared",
       {{"  chien ", "A"}, {"chien", "A"}},
       {{"chien", "A"}, {"  chien ", "A"}}},
      {"empty categories", {{"chat", ""}, {"chat", ""}}, {{"chat", ""}}},
      {"only entry zero is compared: A B A",
       {{"A", "K"}, {"B", "K"}, {"A", "K"}},
       {{"A", "K"}, {"B", "K"}, {"A", "K"}}},
  };
  for (const HistoryCase& c : cases) {
    CriteriaHistory history;
    for (const Searched& s : c.searches) history.Record(s.line, s.categories);
    EXPECT_EQ(history.entries(), c.expected) << c.name;
  }
}

TEST(CriteriaHistory, KeepsEveryLineWhileTheProgramRuns) {
  CriteriaHistory history;
  // Record() tells whether it added an entry. Twelve different lines all stay, and repeating "11",
  // now at the top, is refused.
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(history.Record(QString::number(i), "A"));
  EXPECT_FALSE(history.Record("11", "A"));
  ASSERT_EQ(history.entries().size(), 12u);
  EXPECT_EQ(history.entries().front().line, "11");
  EXPECT_EQ(history.entries().back().line, "0");
}

// Entries come out in the order they were appended, and an empty line is accepted here.
TEST(CriteriaHistory, AppendKeepsTheSavedOrder) {
  CriteriaHistory history;
  history.Append("abc", "ABCDEFGHIJK");
  history.Append("", "AC");
  EXPECT_EQ(history.entries(), (std::vector<HistoryEntry>{{"abc", "ABCDEFGHIJK"}, {"", "AC"}}));
  history.Clear();
  EXPECT_TRUE(history.entries().empty());
}

ButtonStates Pressed(std::initializer_list<int> buttons) {
  ButtonStates states{};
  // Buttons are numbered from 1 and the array from 0: button 3 sets states[2], whose letter is C.
  // Numbers must stay within 1 to 11, the letters A to K.
  for (int button : buttons) states[button - 1] = true;
  return states;
}

TEST(CategoryLetters, ButtonsAndLettersBothWays) {
  struct {
    ButtonStates pressed;
    const char* letters;
  } const cases[] = {
      {Pressed({1, 3, 11}), "ACK"},
      {Pressed({}), ""},
      {Pressed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), "ABCDEFGHIJK"},
      {Pressed({2, 10}), "BJ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChosenCategories(c.pressed), c.letters);
    EXPECT_EQ(PressedButtonsOf(c.letters), c.pressed) << c.letters;
  }
  // Order, repetition and other characters do not matter when restoring.
  EXPECT_EQ(PressedButtonsOf("KCAAx-"), Pressed({1, 3, 11}));
}

}  // namespace
}  // namespace sorvane
