// The window under the keyboard, as a user of the host's platform expects
// it: Tab along the layout, Space and Enter on buttons, Alt+letter only for
// access keys, Escape without effect.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/window/window_fixture.h"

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
};

TEST_F(WindowKeyboard, TabFollowsTheLayoutFromTheCriteriaLine) {
  EXPECT_EQ(FocusName(), "Combo1");
  QStringList visited;
  for (int i = 0; i < 22; ++i) {
    Key(Qt::Key_Tab);
    visited << FocusName();
  }
  EXPECT_EQ(visited, QStringList({"lancerrecherche", "gestiondespluriels", "nombre",
                                  "Textes", "Europe", "Jurisprudences", "Clauses", "Juridictions",
                                  "Procédures", "Lettres", "Adresses", "Glossaire", "Vie",
                                  "Divers", "toutdéselect", "toutsélect", "invertselect",
                                  "Command1", "SSTab1", "Combo1", "lancerrecherche",
                                  "gestiondespluriels"}));
}

TEST_F(WindowKeyboard, SpacePressesTheFocusedCategoryWhichShowsItsFocus) {
  QAbstractButton* clauses = Button("Clauses");
  const QImage unfocused = clauses->grab().toImage();
  clauses->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(clauses->hasFocus());
  EXPECT_NE(clauses->grab().toImage(), unfocused) << "no visible focus";

  Key(Qt::Key_Space);
  EXPECT_EQ(Pressed(), "ABCEFGHIJK");
  Key(Qt::Key_Space);
  EXPECT_EQ(Pressed(), "ABCDEFGHIJK");
}

TEST_F(WindowKeyboard, EnterPressesTheFocusedButton) {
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
