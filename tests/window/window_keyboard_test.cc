// The window under the keyboard, as a user of the host's platform expects
// it: Tab along the layout, Space and Enter on buttons, Alt+letter only for
// access keys, Escape without effect.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/support/posix_only.h"
#include "tests/window/window_fixture.h"
#include "window/explanation_line.h"

namespace sorvane::testing {
namespace {

class WindowKeyboard : public WindowTest {
 protected:
  void SetUp() override {
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  QString Line() { return Criteria()->currentText(); }
  // The control holding the focus, by its name (the tab control for its
  // tab strip).
  QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return "<none>";
    if (qobject_cast<QTabBar*>(focus)) focus = focus->parentWidget();
    return focus->objectName();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
  // Types `line` in the criteria line and waits for its explanation to offer
  // a first word to try.
  QWidget* TypeAndAwaitSuggestion(const QString& line) {
    Type(line);
    QWidget* suggestion = Child<QWidget>("apercusuggestion1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return suggestion->isVisible(); }, 5000));
    return suggestion;
  }
};

TEST_F(WindowKeyboard, TabFollowsTheLayoutFromTheCriteriaLine) {
  EXPECT_EQ(FocusName(), "Combo1");
  QStringList visited;
  for (int i = 0; i < 22; ++i) {
    Key(Qt::Key_Tab);
    visited << FocusName();
  }
  EXPECT_EQ(visited, QStringList({"lancerrecherche",
                                  "gestiondespluriels",
                                  "nombre",
                                  "Textes",
                                  "Europe",
                                  "Jurisprudences",
                                  "Clauses",
                                  "Juridictions",
                                  "Procédures",
                                  "Lettres",
                                  "Adresses",
                                  "Glossaire",
                                  "Vie",
                                  "Divers",
                                  "toutdéselect",
                                  "toutsélect",
                                  "invertselect",
                                  "Command1",
                                  "SSTab1",
                                  "Combo1",
                                  "lancerrecherche",
                                  "gestiondespluriels"}));
}

// The words to try for a typo come right after the criteria line, by Tab
// or by Down; the one in focus shows it, and Space or Enter puts it in the
// line, the focus back in the line for the typing to go on.
TEST_F(WindowKeyboard, AWordToTryIsReachedAndAppliedByTheKeyboard) {
  for (Qt::Key way_in : {Qt::Key_Tab, Qt::Key_Down}) {
    for (Qt::Key apply : {Qt::Key_Space, Qt::Key_Return}) {
      SCOPED_TRACE(::testing::Message() << "in by key " << way_in << ", applied by key " << apply);
      QWidget* suggestion = TypeAndAwaitSuggestion("chat chein");
      const QImage unfocused = suggestion->grab().toImage();
      Key(way_in);
      EXPECT_EQ(FocusName(), "apercusuggestion1");
      EXPECT_NE(suggestion->grab().toImage(), unfocused) << "no visible focus";
      EXPECT_EQ(suggestion->accessibleName(), "Essayez chien");
      EXPECT_EQ(suggestion->accessibleDescription(), "Remplacer « chein » par « chien »");
      Key(apply);
      EXPECT_EQ(Line(), "chat chien");
      EXPECT_EQ(FocusName(), "Combo1");
    }
  }
}

// One Tab stop further the terms are read one by one, Left and Right going
// along the row; Tab goes on to lancerrecherche, Escape back to the line.
TEST_F(WindowKeyboard, EachTermOfTheExplanationIsReadInTurn) {
  TypeAndAwaitSuggestion("chat chein");
  EXPECT_TRUE(Child<QWidget>("apercu")->accessibleDescription().contains(
      "chein : aucun article ; essayez : chien"));
  auto* terms = Child<QLabel>("apercutermes");
  Key(Qt::Key_Tab);
  Key(Qt::Key_Tab);
  ASSERT_EQ(FocusName(), "apercutermes");
  EXPECT_TRUE(terms->text().contains("background-color")) << "the term in focus is not marked";
  const struct {
    Qt::Key key;
    const char* focus;
    const char* name;  // of the terms, when they have the focus
    const char* description;
  } steps[] = {
      {Qt::Key_unknown, "apercutermes", "Terme 1 sur 2 : chat 2", "chat : 2 articles"},
      {Qt::Key_Right, "apercutermes", "Terme 2 sur 2 : chein 0",
       "chein : aucun article\nEssayez : chien"},
      {Qt::Key_Right, "apercusuggestion1", "", ""},
      {Qt::Key_Left, "apercutermes", "Terme 2 sur 2 : chein 0", nullptr},
      {Qt::Key_Home, "apercutermes", "Terme 1 sur 2 : chat 2", nullptr},
      {Qt::Key_Tab, "lancerrecherche", "", ""},
      {Qt::Key_Backtab, "apercutermes", "Terme 1 sur 2 : chat 2", nullptr},
      {Qt::Key_Escape, "Combo1", "", ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::Message() << "key " << step.key);
    if (step.key != Qt::Key_unknown) Key(step.key);
    EXPECT_EQ(FocusName(), step.focus);
    if (*step.name) {
      EXPECT_EQ(terms->accessibleName(), QString::fromUtf8(step.name));
    }
    if (step.description && *step.description) {
      EXPECT_EQ(terms->accessibleDescription(), QString::fromUtf8(step.description));
    }
  }
  EXPECT_FALSE(terms->text().contains("background-color"));
  EXPECT_EQ(Line(), "chat chein");
}

// The sentence of the term in focus is shown beside the row, never over
// the term or the words to try: under the row, or above it when the window
// sits at the bottom of the screen.
TEST_F(WindowKeyboard, TheSentenceOfTheTermInFocusIsBesideTheRow) {
  POSIX_ONLY_TEST(
      "the fonts of the Linux desktop that the window's sizes and contrasts are measured with");
  const QRect screen = window_.screen()->availableGeometry();
  for (const bool at_the_bottom : {false, true}) {
    SCOPED_TRACE(at_the_bottom ? "window at the bottom of the screen" : "window at the top");
    window_.move(screen.left(),
                 at_the_bottom ? screen.bottom() - window_.frameGeometry().height() : screen.top());
    QCoreApplication::processEvents();
    TypeAndAwaitSuggestion("chat chein");
    auto* row = Child<ExplanationLine>("apercu");
    const QLabel* sentence = row->TermSentenceWindow();
    EXPECT_FALSE(sentence->isVisible());
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "apercutermes");
    Key(Qt::Key_Home);
    for (const char* term : {"chat : 2 articles", "chein : aucun article\nEssayez : chien"}) {
      SCOPED_TRACE(term);
      ASSERT_TRUE(sentence->isVisible());
      EXPECT_EQ(sentence->text(), QString::fromUtf8(term));
      // The sentence as drawn (a tool tip has no frame of the window system).
      const QRect shown = sentence->geometry();
      EXPECT_TRUE(screen.contains(shown));
      for (const char* part : {"apercutermes", "apercusuggestion1", "apercuessayez"}) {
        auto* widget = Child<QWidget>(QString::fromUtf8(part));
        const QRect place(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        EXPECT_FALSE(shown.intersects(place))
            << part << " at " << place.y() << ".." << place.bottom() << ", the sentence at "
            << shown.y() << ".." << shown.bottom();
      }
      const QRect whole_row(row->mapToGlobal(QPoint(0, 0)), row->size());
      EXPECT_EQ(shown.top() > whole_row.bottom(), !at_the_bottom) << "under the row";
      Key(Qt::Key_Right);
    }
    EXPECT_EQ(FocusName(), "apercusuggestion1");
    EXPECT_FALSE(sentence->isVisible()) << "no term has the focus";
    Key(Qt::Key_Escape);
  }
}

// Without a word to try, Down stays the criteria line's own: the history.
TEST_F(WindowKeyboard, DownWithoutAWordToTryGoesThroughTheHistory) {
  window_.AppendHistoryEntry("chien", "ABCDEFGHIJK");
  Type("chat");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !Child<ExplanationLine>("apercu")->AnswersText().isEmpty(); }, 5000));
  Key(Qt::Key_Down);
  EXPECT_EQ(Line(), "chien");
  EXPECT_EQ(FocusName(), "Combo1");
}

TEST_F(WindowKeyboard, SpaceOrEnterPressesTheFocusedCategoryWhichShowsItsFocus) {
  QAbstractButton* clauses = Button("Clauses");
  const QImage unfocused = clauses->grab().toImage();
  clauses->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(clauses->hasFocus());
  EXPECT_NE(clauses->grab().toImage(), unfocused) << "no visible focus";

  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(int(key));
    Key(key);
    EXPECT_EQ(Pressed(), "ABCEFGHIJK");
    Key(key);
    EXPECT_EQ(Pressed(), "ABCDEFGHIJK");
    EXPECT_TRUE(clauses->hasFocus());
  }
}

TEST_F(WindowKeyboard, EnterPressesTheFocusedButton) {
  POSIX_ONLY_TEST("fork");
  const struct {
    const char* button;
    const char* pressed_after;  // the categories pressed before: ACK
  } cases[] = {
      {"toutdéselect", ""},
      {"toutsélect", "ABCDEFGHIJK"},
      {"invertselect", "BDEFGHIJ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
      Press("ACK");
      Button(QString::fromUtf8(c.button))->setFocus(Qt::TabFocusReason);
      Key(enter);
      EXPECT_EQ(Pressed(), c.pressed_after);
    }
  }
  Criteria()->lineEdit()->setText("chien");
  Button("lancerrecherche")->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(EndStatusOf([&] { Key(Qt::Key_Return); }), 0);
  EXPECT_TRUE(ResultExists());
}

TEST_F(WindowKeyboard, EnterOnAnnulerEndsTheProgram) {
  POSIX_ONLY_TEST("fork");
  WriteResult("from an earlier search");
  Button("Command1")->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(EndStatusOf([&] { Key(Qt::Key_Return); }), 0);
  EXPECT_FALSE(ResultExists());
}

TEST_F(WindowKeyboard, AltLetterThatIsNoAccessKeyTypesNothing) {
  QTest::keyClicks(Criteria(), "chien");
  for (Qt::Key letter : {Qt::Key_Z, Qt::Key_G, Qt::Key_N, Qt::Key_E}) {
    QTest::keyClick(Criteria(), letter, Qt::AltModifier);
  }
  QTest::keyClicks(Criteria(), " chat");
  EXPECT_EQ(Line(), "chien chat");
  EXPECT_TRUE(window_.isVisible());

  // That access keys still work is seen in a real display (end-to-end).
}

// While a search runs the button reads "Interrompre": Alt+R is no access
// key then, and types nothing either.
TEST_F(WindowKeyboard, AltRDuringARunTypesNothing) {
  QTest::keyClicks(Criteria(), "chien chat");
  QString during;
  AtNextYield([&] {
    QTest::keyClick(Criteria(), Qt::Key_R, Qt::AltModifier);
    during = Line();
    Button("lancerrecherche")->click();  // stop
  });
  Button("lancerrecherche")->click();
  EXPECT_EQ(during, "chien chat");
  EXPECT_EQ(Line(), "chien chat");
  EXPECT_FALSE(ResultExists());
}

TEST_F(WindowKeyboard, EscapeDoesNothing) {
  QTest::keyClicks(Criteria(), "chien");
  for (const char* name : {"Combo1", "lancerrecherche", "Command1", "nombre", "Textes"}) {
    SCOPED_TRACE(name);
    Child<QWidget>(QString::fromUtf8(name))->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(Line(), "chien");
    EXPECT_EQ(Pressed(), "ABCDEFGHIJK");
  }
  EXPECT_FALSE(ResultExists());
}

}  // namespace
}  // namespace sorvane::testing
