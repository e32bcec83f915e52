// The window as an assistive tool reads it: the accessibility tree, walked
// in-process through QAccessible, names every control a user can act on,
// each by its visible caption or by its label.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTabWidget>
#include <QTest>
#include <set>

#include "base/manual_clock.h"
#include "tests/window/window_fixture.h"

namespace sorvane::testing {
namespace {

// The roles of what a user acts on: buttons, boxes, lines, tabs.
bool IsControl(QAccessible::Role role) {
  static const std::set<QAccessible::Role> kControls = {
      QAccessible::PushButton, QAccessible::CheckBox,     QAccessible::RadioButton,
      QAccessible::ComboBox,   QAccessible::EditableText, QAccessible::PageTab,
      QAccessible::Button,     QAccessible::ButtonMenu,   QAccessible::ProgressBar,
      QAccessible::SpinBox,    QAccessible::Slider,       QAccessible::Link,
  };
  return kControls.count(role) > 0;
}

struct NamedControl {
  QString object;  // the widget's object name, or its class; empty for a part (a tab)
  QAccessible::Role role;
  QString name;
};

// Every shown control of the tree under `node`, with its accessible name.
void Walk(QAccessibleInterface* node, std::vector<NamedControl>& out, int depth = 0) {
  if (!node || !node->isValid() || depth > 30) return;
  if (node->state().invisible) return;
  // A control by its role, or anything the keyboard reaches (a widget that
  // hands its focus to another, the tab control to its tabs, is not reached).
  auto* widget = qobject_cast<QWidget*>(node->object());
  const bool reached = widget && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
                       !widget->focusProxy();
  if (IsControl(node->role()) || reached) {
    QString object;
    if (QObject* o = node->object()) {
      object = o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                         : o->objectName();
    }
    out.push_back({object, node->role(), node->text(QAccessible::Name).trimmed()});
  }
  for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), out, depth + 1);
}

struct WithManualClock {
  ManualClock clock_;
};

class WindowAccessibility : protected WithManualClock, public WindowTest {
 protected:
  WindowAccessibility() : WindowTest(OpenLibraryFromRows(SmallLibraryRows()), clock_) {}
  void SetUp() override {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  std::vector<NamedControl> Controls() {
    std::vector<NamedControl> controls;
    Walk(QAccessible::queryAccessibleInterface(&window_), controls);
    return controls;
  }
  QString NameOf(const QString& object) {
    for (const NamedControl& control : Controls()) {
      if (control.object == object) return control.name;
    }
    return "<not in the tree>";
  }
  void ExpectEveryControlNamed() {
    const std::vector<NamedControl> controls = Controls();
    EXPECT_GT(controls.size(), 10u);
    for (const NamedControl& control : controls) {
      EXPECT_FALSE(control.name.isEmpty())
          << control.object.toStdString() << " (role " << int(control.role) << ") has no name";
    }
  }
};

TEST_F(WindowAccessibility, EveryControlOfEitherTabHasAName) {
  SCOPED_TRACE("criteria tab, empty line");
  ExpectEveryControlNamed();
  // The words to try and the terms of the explanation row, once shown.
  Type("chat chein");
  clock_.Advance(std::chrono::milliseconds(150));
  ASSERT_TRUE(Child<QWidget>("apercusuggestion1")->isVisible());
  {
    SCOPED_TRACE("criteria tab, a word to try");
    ExpectEveryControlNamed();
    // The row's terms read as shown, not as the markup that colours them.
    EXPECT_EQ(NameOf("apercutermes"), QString::fromUtf8("chat 2 · chein 0"));
    EXPECT_EQ(NameOf("apercusuggestion1"), "Essayez chien");
  }
  Child<QTabWidget>("SSTab1")->setCurrentIndex(1);
  SCOPED_TRACE("help tab");
  ExpectEveryControlNamed();
}

// Each control is named by what a sighted user reads for it: its caption,
// its tool tip for a picture, or the label beside it; never by its value.
TEST_F(WindowAccessibility, ControlsAreNamedByTheirCaptionOrLabel) {
  const struct {
    const char* object;
    const char* name;
  } cases[] = {
      {"Textes", "Textes français"},
      {"Europe", "Textes européens"},
      {"Clauses", "Clauses abusives"},
      {"Lettres", "Lettres type"},
      {"Vie", "Vie pratique"},
      {"Divers", "Divers"},
      {"toutsélect", "Tout sélectionner"},
      {"toutdéselect", "Tout désélectionner"},
      {"invertselect", "Inverser la sélection"},
      {"Command1", "Annuler"},
      {"lancerrecherche", "Rechercher"},
      {"gestiondespluriels", "Gestion des pluriels"},
      {"Combo1", "Critères de recherche"},
      {"nombre", "Nombre de réponses"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameOf(QString::fromUtf8(c.object)), QString::fromUtf8(c.name)) << c.object;
  }
  // The value stays the value: what the user chose or typed.
  Type("chien");
  for (const NamedControl& control : Controls()) {
    if (control.object != "nombre" && control.object != "Combo1") continue;
    QAccessibleInterface* node =
        QAccessible::queryAccessibleInterface(window_.findChild<QObject*>(control.object));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(QAccessible::Value), control.object == "nombre" ? "50" : "chien");
  }
}

}  // namespace
}  // namespace sorvane::testing
