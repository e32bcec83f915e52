// The criteria history and the options as the user drives them through the
// window, when no search runs (no category pressed: the line is only
// recorded).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "tests/window/window_fixture.h"
#include "window/category_letters.h"

namespace sorvane::testing {
namespace {

// Enter() needs a line with no category pressed. The window starts with the eleven pressed, so
// tests that type a line call Press("") first, or Enter would start a search.
class WindowHistory : public WindowTest {
 protected:
  QStringList ShownLines() {
    QStringList lines;
    for (int i = 0; i < Criteria()->count(); ++i) lines << Criteria()->itemText(i);
    return lines;
  }
  // Types `line` and presses Enter.
  void Enter(const QString& line) {
    Type(line);
    QTest::keyClick(Criteria(), Qt::Key_Return);
  }
};

TEST_F(WindowHistory, SelectionButtons) {
  // Letter b stands for button b, 'A' for 1 up to 'K' for 11. Inverting ACK (1, 3, 11) must leave
  // the other eight, and inverting again must give back ACK.
  Press("ACK");
  EXPECT_EQ(Pressed(), "ACK");
  Button("invertselect")->click();
  EXPECT_EQ(Pressed(), "BDEFGHIJ");
  Button("invertselect")->click();
  EXPECT_EQ(Pressed(), "ACK");
  Button("toutsélect")->click();
  EXPECT_EQ(Pressed(), "ABCDEFGHIJK");
  Button("toutdéselect")->click();
  EXPECT_EQ(Pressed(), "");
}

TEST_F(WindowHistory, EnterWithoutCategoryRecordsTheLineAsTyped) {
  Press("");
  Enter("  code civil ");
  // The same line with the same categories again must not add a second entry. The spaces around
  // the text are part of the entry and are kept.
  Enter("  code civil ");
  Enter("chien");
  // Newest first: "chien" was entered last and stands on top. The second field is empty because no
  // category was pressed.
  EXPECT_EQ(window_.history().entries(),
            (std::vector<HistoryEntry>{{"chien", ""}, {"  code civil ", ""}}));
  EXPECT_EQ(ShownLines(), QStringList({"chien", "  code civil "}));
  EXPECT_EQ(Criteria()->currentText(), "chien") << "the typed line stays in the field";
  EXPECT_EQ(Button("lancerrecherche")->text(), "&Rechercher");
  EXPECT_FALSE(ResultExists());

  Enter("   ");  // spaces only: nothing at all
  EXPECT_EQ(window_.history().entries().size(), 2u);
}

TEST_F(WindowHistory, ChoosingAnEntryRestoresItsCategories) {
  // AppendHistoryEntry adds at the end, so the list keeps the order of the calls, while a line
  // entered by the user goes on top.
  window_.ClearHistory();
  window_.AppendHistoryEntry("garantie", "AC");
  window_.AppendHistoryEntry("chien", "");
  window_.AppendHistoryEntry("vice", "ABCDEFGHIJK");
  EXPECT_EQ(Criteria()->currentText(), "") << "restoring shows no line";
  EXPECT_EQ(ShownLines(), QStringList({"garantie", "chien", "vice"}));

  const struct {
    const char* shown;
    // "chien" with no category comes between two entries that have some, so choosing it must also
    // release A and C, not just press further buttons.
    const char* pressed;
  } steps[] = {{"garantie", "AC"}, {"chien", ""}, {"vice", "ABCDEFGHIJK"}};
  for (const auto& step : steps) {
    QTest::keyClick(Criteria(), Qt::Key_Down);  // the next entry of the list
    EXPECT_EQ(Criteria()->currentText(), step.shown);
    EXPECT_EQ(Pressed(), step.pressed) << step.shown;
  }
}

TEST_F(WindowHistory, SameLineWithOtherCategoriesGivesTwoEntries) {
  Press("");
  Enter("chien");
  EXPECT_EQ(window_.history().entries().size(), 1u);
  // The categories are passed directly, so no button is pressed and no search runs. The repeated
  // call must leave two entries, the new one above the typed one.
  window_.RecordHistoryLine("chien", "B");  // as a search with button 2 would
  window_.RecordHistoryLine("chien", "B");
  EXPECT_EQ(ShownLines(), QStringList({"chien", "chien"}));
  // Every category is pressed first, so that "B" can come only from the chosen entry. Both entries
  // read "chien": the position in the list, not the text, must decide which categories return.
  Press("ABCDEFGHIJK");
  QTest::keyClick(Criteria(), Qt::Key_Down);
  EXPECT_EQ(Pressed(), "B");
  QTest::keyClick(Criteria(), Qt::Key_Down);
  EXPECT_EQ(Pressed(), "");
}

TEST_F(WindowHistory, OptionsSaveThemselvesWhenTheUserChangesThem) {
  EXPECT_EQ(window_.AnswerLimitIndex(), 0);
  EXPECT_TRUE(window_.PluralsTicked());
  // Building the window must not write its default values into the settings file.
  EXPECT_EQ(Saved("NOMBRE"), "<absent>");

  auto* limit = Child<QComboBox>("nombre");
  QTest::keyClick(limit, Qt::Key_Down);
  QTest::keyClick(limit, Qt::Key_Down);
  EXPECT_EQ(window_.AnswerLimitIndex(), 2);
  // The setting holds the index, not the text shown: two steps down from "50" reach "200", saved
  // as "2".
  EXPECT_EQ(settings_.Read("METASEARCH", "NOMBRE"), "2");

  Button("gestiondespluriels")->click();
  EXPECT_FALSE(window_.PluralsTicked());
  EXPECT_EQ(settings_.Read("METASEARCH", "PLURIELS"), "0");
  Button("gestiondespluriels")->click();
  EXPECT_EQ(settings_.Read("METASEARCH", "PLURIELS"), "1");
}

TEST_F(WindowHistory, StartUpValuesOutsideTheControlsAreRefused) {
  EXPECT_TRUE(window_.SetAnswerLimitIndex(4));
  // The list has five entries, so 4 is the last valid index. A refused value leaves the earlier
  // one in place.
  EXPECT_FALSE(window_.SetAnswerLimitIndex(5));
  EXPECT_FALSE(window_.SetAnswerLimitIndex(-1));
  EXPECT_EQ(window_.AnswerLimitIndex(), 4);
  EXPECT_TRUE(window_.SetPluralsState(0));
  EXPECT_FALSE(window_.SetPluralsState(2));
  EXPECT_FALSE(window_.PluralsTicked());
  EXPECT_EQ(Saved("NOMBRE"), "<absent>") << "restoring writes nothing";
}

TEST_F(WindowHistory, FocusGoesToTheCriteriaLineOnActivation) {
  QWidget other;
  window_.show();
  other.show();
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  EXPECT_TRUE(Criteria()->hasFocus());

  // Qt by itself gives the focus back to the control that last had it. Moving it to the combo box
  // first shows that the window sends it to the criteria line.
  Child<QComboBox>("nombre")->setFocus();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  EXPECT_TRUE(Criteria()->hasFocus());
}

}  // namespace
}  // namespace sorvane::testing
