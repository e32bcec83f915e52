// The window as the user sees it: texts, places, stacking, pictures.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <string>

#include "base/manual_clock.h"
#include "base/version.h"
#include "tests/support/posix_only.h"
#include "tests/window/window_fixture.h"
#include "window/contrast.h"
#include "window/twips.h"

namespace sorvane::testing {
namespace {

using WindowLook = WindowTest;

// Labels and buttons are looked up by object name, so renaming a control breaks this test as much
// as changing its text. Child() records a failure for a name it cannot find and then returns null.
TEST_F(WindowLook, ShowsTheExactTexts) {
  EXPECT_EQ(window_.windowTitle(), "Recherche étendue");
  // The text is a std::string and not a const char* because the nover entry is put together at run
  // time from ProgramVersion().
  struct {
    const char* name;
    std::string text;
  } const labels[] = {
      {"Label1(0)", "Syntaxe d'une ligne de critères :"},
      {"Label1(1)", "- les différents éléments sont séparés par des espaces"},
      {"Label1(2)",
       "- par défaut, l'opérateur ET est utilisé entre les mots (l'opérateur OU n'est pas géré)"},
      {"Label1(3)",
       "- pour exclure un mot, utilisez le signe - (moins ou tiret). (opérateur ET NON)"},
      {"Label1(4)",
       "- pour préciser que la chaîne n'est qu'un début de mot, faîtes la suivre de * "
       "(astérisque)"},
      {"Label1(5)",
       "- une chaîne entre \" \" (quotes doubles)  est recherchée sous sa forme complète"},
      {"Label1(7)",
       "- n'hésitez pas à cumuler les critères (note: les pluriels en s, aux, oux, peuvent "
       "être automatiquement gérés)"},
      {"Label2(0)", "chient chat"},
      {"Label4", "chien -chat"},
      {"Label5", "chien*"},
      {"Label2(1)", "\"chien douanier\""},
      {"Label3", "Nombre de réponses"},
      {"nover", "V. " + ProgramVersion().toStdString()},
      {"compteur", ""},
  };
  for (const auto& l : labels) {
    QLabel* label = Child<QLabel>(QString::fromUtf8(l.name));
    // A missing label has already been reported by Child(); skipping it here lets the rest of the
    // table be checked instead of crashing on null.
    if (label) {
      EXPECT_EQ(label->text(), QString::fromStdString(l.text)) << l.name;
    }
  }
  // text() returns the ampersand too, so these lines also fix the access keys: Alt+R for
  // lancerrecherche and Alt+A for Command1.
  EXPECT_EQ(Button("lancerrecherche")->text(), "&Rechercher");
  EXPECT_EQ(Button("Command1")->text(), "&Annuler");
  EXPECT_EQ(Button("gestiondespluriels")->text(), "Gestion des pluriels");

  auto* tabs = Child<QTabWidget>("SSTab1");
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "Critères de recherche");
  EXPECT_EQ(tabs->tabText(1), "Aide à la recherche");
  EXPECT_EQ(tabs->currentIndex(), 0);

  auto* limit = Child<QComboBox>("nombre");
  QStringList entries;
  for (int i = 0; i < limit->count(); ++i) entries << limit->itemText(i);
  EXPECT_EQ(entries, QStringList({"50", "100", "200", "500", "illimité"}));
  EXPECT_FALSE(limit->isEditable());
}

TEST_F(WindowLook, CategoryButtonsInToolBarOrderAllPressed) {
  // This order carries the category letters. The fixture's Press() takes letter QChar(64 + b) to
  // buttons[b - 1] of the same findChildren() list: D is 68, so b is 4 and the button is
  // buttons[3], Clauses. Reordering the bar would make Press() click other categories than the
  // letters name.
  const char* const keys[] = {"Textes",       "Europe",     "Jurisprudences", "Clauses",
                              "Juridictions", "Procédures", "Lettres",        "Adresses",
                              "Glossaire",    "Vie",        "Divers"};
  const char* const tips[] = {
      "Textes français", "Textes européens", "Jurisprudences", "Clauses abusives",
      "Juridictions",    "Procédures",       "Lettres type",   "Adresses",
      "Glossaire",       "Vie pratique",     "Divers"};
  QWidget* bar = Child<QWidget>("barreécran");
  const QList<QAbstractButton*> buttons = bar->findChildren<QAbstractButton*>();
  // Must stop the test on failure, since the loop below indexes the list up to 10.
  ASSERT_EQ(buttons.size(), 11);
  int right = 0;
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(buttons[i]->objectName(), QString::fromUtf8(keys[i]));
    EXPECT_EQ(buttons[i]->toolTip(), QString::fromUtf8(tips[i]));
    EXPECT_TRUE(buttons[i]->isCheckable() && buttons[i]->isChecked()) << keys[i];
    // geometry().right() is x + width - 1, the last column inside the button, so a neighbour that
    // touches without overlapping passes.
    EXPECT_GE(buttons[i]->x(), right) << "buttons left to right in order";
    right = buttons[i]->geometry().right();
  }
  // After the loop, right holds the edge of the last button in the bar's coordinates. It is mapped
  // to the window's because toutdéselect is a direct child of the window and its x() counts from
  // there.
  EXPECT_LT(bar->mapTo(&window_, QPoint(right, 0)).x(), Button("toutdéselect")->x());

  const struct {
    const char* name;
    const char* tip;
  } small[] = {{"toutsélect", "Tout sélectionner"},
               {"toutdéselect", "Tout désélectionner"},
               {"invertselect", "Inverser la sélection"}};
  for (const auto& s : small) {
    QAbstractButton* button = Button(QString::fromUtf8(s.name));
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(s.tip));
    EXPECT_FALSE(button->icon().isNull()) << s.name;
    // Qt reports BitmapCursor for a cursor made from a picture, so this tells a custom cursor from
    // the standard shapes but not which picture it is. These buttons are children of the window,
    // not of the bar, and so cannot inherit the bar's cursor checked below.
    EXPECT_EQ(button->cursor().shape(), Qt::BitmapCursor) << "Presser over " << s.name;
  }
  EXPECT_EQ(bar->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(WindowLook, PlacesAndStacksControlsAsDesigned) {
  const Twips twips(window_.logicalDpiX());
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window_.minimumSize(), twips.Size(7845, 2820));
  EXPECT_EQ(window_.maximumSize(), twips.Size(7845, 2820));
  EXPECT_FALSE(window_.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window_.windowFlags() & Qt::WindowMaximizeButtonHint);
  window_.show();  // the tab widget lays out its pages

  // Window controls from the bottom of the stacking order to the top.
  QStringList stacking;
  // Qt keeps child widgets in children() in stacking order, the topmost last; objects that are not
  // widgets are in the list too and are filtered out. Picture1 has to come after Command1 because
  // its place lies inside the button's: 6690 to 6900 twips across, within 6660 to 7815. A new
  // direct child widget, even a hidden one, changes this list.
  for (QObject* child : window_.children()) {
    if (child->isWidgetType()) stacking << child->objectName();
  }
  EXPECT_EQ(stacking, QStringList({"barreécran", "Command1", "SSTab1", "toutsélect", "toutdéselect",
                                   "invertselect", "Picture1"}));

  QWidget* tabs = Child<QWidget>("SSTab1");
  const struct {
    const char* name;
    QRect place;  // twips; tab controls relative to SSTab1
    bool on_tab;
  } places[] = {
      {"Picture1", {6690, 120, 210, 210}, false},  {"Command1", {6660, 60, 1155, 315}, false},
      {"toutsélect", {5760, 60, 375, 315}, false}, {"SSTab1", {60, 600, 7755, 2175}, false},
      {"barreécran", {0, 0, 7845, 495}, false},    {"compteur", {6720, 60, 975, 195}, true},
      {"Combo1", {120, 420, 7515, 315}, true},     {"lancerrecherche", {120, 840, 7515, 435}, true},
      {"nombre", {6420, 1290, 1215, 315}, true},   {"nover", {120, 1740, 1215, 255}, true},
      {"Label1(7)", {60, 1800, 7575, 255}, true},  {"Label2(1)", {6360, 1560, 1275, 195}, true},
  };
  for (const auto& p : places) {
    QWidget* control = Child<QWidget>(QString::fromUtf8(p.name));
    if (!control) continue;
    // The expected place follows the window's own resolution. At 96 dpi, Command1 at 6660, 60 with
    // size 1155 by 315 becomes 444, 4 and 77 by 21 pixels.
    const QRect expected = twips.Rect(p.place.x(), p.place.y(), p.place.width(), p.place.height());
    // pos() is relative to the direct parent, which for a control on a tab is not SSTab1 itself.
    // Mapping from the parent gives the position in the frame the table uses; mapTo() needs its
    // target to be that parent or one of its ancestors.
    const QRect actual(control->parentWidget()->mapTo(p.on_tab ? tabs : &window_, control->pos()),
                       control->size());
    EXPECT_EQ(actual, expected) << p.name;
  }
}

// Compares the colours in each label's palette, not drawn pixels, so a colour set by other means
// than the palette would go unnoticed.
TEST_F(WindowLook, HelpExamplesAreReadableOnTheirBackground) {
  for (const char* name : {"Label2(0)", "Label4", "Label5", "Label2(1)"}) {
    const QPalette palette = Child<QLabel>(name)->palette();
    EXPECT_GE(ContrastRatio(palette.color(QPalette::WindowText), palette.color(QPalette::Window)),
              4.5)
        << name;
  }
}

TEST_F(WindowLook, NoTextIsCutOff) {
  POSIX_ONLY_TEST(
      "the fonts of the Linux desktop that the window's sizes and contrasts are measured with");
  window_.show();
  for (QLabel* label : window_.findChildren<QLabel*>()) {
    // The text is measured as one line of plain characters. A label that wraps or holds markup
    // would be measured by its raw string and could fail though it is drawn whole.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
        << label->objectName().toStdString();
    EXPECT_LE(label->fontMetrics().height(), label->height()) << label->objectName().toStdString();
  }
  for (QAbstractButton* button : window_.findChildren<QAbstractButton*>()) {
    // Buttons that show only an icon have no text to cut off.
    if (button->text().isEmpty()) continue;
    // A push button loses its margin on both sides. A check box instead gives up the indicator and
    // the gap after it, hence the other formula below.
    int room = button->width() - 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin);
    if (qobject_cast<QCheckBox*>(button)) {
      room = button->width() - button->style()->pixelMetric(QStyle::PM_IndicatorWidth) -
             button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    }
    // The ampersand of an access key is not drawn and must not count: "&Rechercher" is measured as
    // "Rechercher". remove() changes the string in place, so it works on a copy.
    const QString text = QString(button->text()).remove(u'&');
    EXPECT_LE(button->fontMetrics().horizontalAdvance(text), room)
        << button->objectName().toStdString();
  }
}

// The window's clock, made before the window and moved on by the test.
struct WithManualClock {
  ManualClock clock_;
};

// The order of the bases matters: they are constructed left to right and destroyed in reverse, so
// clock_ exists before WindowTest takes a reference to it and is still there when the window goes.
// As a member of this class it would be constructed after the window.
class WindowLookByTheClock : protected WithManualClock, public WindowTest {
 protected:
  WindowLookByTheClock() : WindowTest(OpenLibraryFromRows(SmallLibraryRows()), clock_) {}
};

TEST_F(WindowLookByTheClock, ProgressBarOnlyWhenTheRunShowsIt) {
  // isVisible() is false for any child of a hidden window, so without this the check after the
  // clock moves could not succeed.
  window_.show();
  auto* progress = Child<QProgressBar>("Progress");
  EXPECT_FALSE(progress->isVisible());
  window_.SetProgressVisible(true);
  // A QProgressBar whose minimum and maximum are both 0 draws a busy indicator. The window must
  // therefore not hand this 0 on as it is, which is checked once the bar shows.
  window_.SetProgressMaximum(0);
  EXPECT_FALSE(progress->isVisible()) << "not before the walk has lasted a frame";
  // Nothing is called on the window between this step and the next check, so moving the clock
  // alone has to bring the bar up.
  clock_.Advance(std::chrono::milliseconds(40));
  EXPECT_TRUE(progress->isVisible());
  EXPECT_GT(progress->maximum(), progress->minimum()) << "an empty bar, not a busy indicator";
  EXPECT_EQ(progress->value(), 0);
  // The maximum goes first because QProgressBar ignores a value outside its range.
  window_.SetProgressMaximum(12);
  window_.SetProgressValue(6);
  EXPECT_EQ(progress->value(), 6);
  // Hiding, unlike showing, takes effect without the clock moving.
  window_.SetProgressVisible(false);
  EXPECT_FALSE(progress->isVisible());
}

// A twip is 1/1440 inch, so 1440 / 96 gives 15 per pixel: 7845 / 15 = 523. At 192 dpi it is 7.5,
// and 6690 / 7.5 = 892. At 120 dpi it is 12, so an edge at 100 twips falls at 8.33 pixels; the
// control ending there and the one starting there must both land on column 8, which the last check
// compares.
TEST(TwipsTest, FifteenTwipsAPixelAt96Dpi) {
  EXPECT_EQ(Twips(96).Rect(0, 0, 7845, 2820), QRect(0, 0, 523, 188));
  EXPECT_EQ(Twips(96).Rect(6690, 120, 210, 210), QRect(446, 8, 14, 14));
  EXPECT_EQ(Twips(192).Rect(6690, 120, 210, 210), QRect(892, 16, 28, 28));
  // Edges round one by one: touching controls keep touching.
  EXPECT_EQ(Twips(120).Rect(0, 0, 100, 10).right() + 1, Twips(120).Rect(100, 0, 100, 10).left());
}

}  // namespace
}  // namespace sorvane::testing
