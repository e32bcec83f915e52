// Every text of the window reaches 4.5:1 against what it is drawn on,
// measured on the window's own rendering in a real X display (Xvfb) when one
// can be started, at the usual scale, where strokes are thinnest: labels, the
// help's examples, the explanation row's greyed hints and struck terms, the
// captions of the buttons, the tabs and the combo boxes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "base/manual_clock.h"
#include "tests/support/posix_only.h"
#include "tests/support/x_display.h"
#include "tests/window/window_fixture.h"
#include "window/contrast.h"
#include "window/explanation_line.h"

namespace sorvane::testing {
namespace {

// Starts Xvfb before the tests' QApplication exists and points Qt at it;
// the listing of the tests at build time needs no display.
struct XvfbForThisSuite {
  XvfbForThisSuite() {
    QFile command_line(QStringLiteral("/proc/self/cmdline"));
    if (command_line.open(QIODevice::ReadOnly) &&
        command_line.readAll().contains("--gtest_list_tests")) {
      return;
    }
    display = std::make_unique<XDisplay>(QStringLiteral("1024x768x24"));
    if (display->name().isEmpty()) return;  // no Xvfb: the platform ctest chose
    qputenv("DISPLAY", display->name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  std::unique_ptr<XDisplay> display;
};
const XvfbForThisSuite xvfb;

// Accents, dots and apostrophes, a few pixels each at this size, are too
// small to hold a whole stroke: the letters decide.
constexpr int kMarkPixels = 8;

struct WithManualClock {
  ManualClock clock_;
};

// A place of the window where a text is drawn, in the window's pixels.
struct TextPlace {
  std::string what;
  QWidget* widget;
  QRect rect;  // in `widget`
};

class WindowTextContrast : protected WithManualClock, public WindowTest {
 protected:
  WindowTextContrast() : WindowTest(OpenLibraryFromRows(SmallLibraryRows()), clock_) {}
  void SetUp() override {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  // Every visible text of the window and where it is drawn.
  std::vector<TextPlace> Texts() {
    std::vector<TextPlace> places;
    for (QLabel* label : window_.findChildren<QLabel*>()) {
      if (label->isVisible() && !label->text().isEmpty()) {
        places.push_back({label->objectName().toStdString(), label, label->contentsRect()});
      }
    }
    for (QAbstractButton* button : window_.findChildren<QAbstractButton*>()) {
      if (!button->isVisible() || button->text().isEmpty()) continue;
      QRect text = button->rect().adjusted(4, 4, -4, -4);
      if (auto* box = qobject_cast<QCheckBox*>(button)) {
        QStyleOptionButton option;
        option.initFrom(box);
        text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
      }
      places.push_back({button->objectName().toStdString(), button, text});
    }
    for (QTabBar* bar : window_.findChildren<QTabBar*>()) {
      for (int i = 0; i < bar->count(); ++i) {
        places.push_back(
            {bar->tabText(i).toStdString(), bar, bar->tabRect(i).adjusted(4, 4, -4, -4)});
      }
    }
    for (QComboBox* box : window_.findChildren<QComboBox*>()) {
      if (!box->isVisible() || box->currentText().isEmpty()) continue;
      if (box->isEditable()) {
        places.push_back(
            {box->objectName().toStdString(), box->lineEdit(), box->lineEdit()->rect()});
        continue;
      }
      QStyleOptionComboBox option;
      option.initFrom(box);
      const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, box);
      places.push_back({box->objectName().toStdString(), box, field});
    }
    return places;
  }

  // The window as drawn, the place cut out of it; what other controls draw
  // over it (a help example over its line) is left out.
  QImage Cut(const QImage& window, const TextPlace& place) {
    const QRect in_window(place.widget->mapTo(&window_, place.rect.topLeft()), place.rect.size());
    QImage cut = window.copy(in_window).convertToFormat(QImage::Format_ARGB32);
    QWidget* parent = place.widget->parentWidget();
    if (!parent) return cut;
    const QObjectList& siblings = parent->children();
    QPainter painter(&cut);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    for (qsizetype i = siblings.indexOf(place.widget) + 1; i < siblings.size(); ++i) {
      auto* above = qobject_cast<QWidget*>(siblings[i]);
      if (!above || !above->isVisible()) continue;
      const QRect over(above->mapTo(&window_, QPoint(0, 0)), above->size());
      painter.fillRect(over.translated(-in_window.topLeft()), Qt::transparent);
    }
    return cut;
  }

  void ExpectEveryTextReadable() {
    QCoreApplication::processEvents();
    const QImage window = window_.grab().toImage();
    const std::vector<TextPlace> places = Texts();
    EXPECT_GT(places.size(), 5u);
    for (const TextPlace& place : places) {
      // A window of its own (the sentence beside the row) is drawn apart.
      const QImage drawn_text = place.widget->window() == &window_
                                    ? Cut(window, place)
                                    : place.widget->grab(place.rect).toImage();
      const DrawnTextContrast drawn = MeasureDrawnText(drawn_text, kMarkPixels);
      EXPECT_GT(drawn.glyphs, 0) << place.what;
      EXPECT_GE(drawn.ratio, kReadableContrast)
          << place.what << ": " << drawn.ratio << " on " << drawn.background.name().toStdString()
          << ", glyph at " << drawn.weakest.x() << "," << drawn.weakest.y() << " "
          << drawn.weakest.width() << "x" << drawn.weakest.height();
    }
  }
};

TEST_F(WindowTextContrast, EveryTextOfTheCriteriaTabIsReadable) {
  POSIX_ONLY_TEST(
      "the fonts of the Linux desktop that the window's sizes and contrasts are measured with");
  const char* const lines[] = {
      "",
      "chien -xyz",               // a greyed "n'exclut rien"
      "chiens chien",             // a struck term that plays no part
      "chat chein",               // a term of no article, a word to try
      "\"chien chat\" -\"xyz\"",  // phrases, one excluding nothing
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    Type(QString::fromUtf8(line));
    clock_.Advance(std::chrono::milliseconds(150));
    ExpectEveryTextReadable();
  }
}

// The term in the keyboard's focus is drawn in the selection's colours:
// its text is measured on its highlight.
TEST_F(WindowTextContrast, TheTermInFocusIsReadableOnItsHighlight) {
  POSIX_ONLY_TEST(
      "the fonts of the Linux desktop that the window's sizes and contrasts are measured with");
  Type("chat chein");
  clock_.Advance(std::chrono::milliseconds(150));
  auto* terms = Child<QLabel>("apercutermes");
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  terms->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(terms->hasFocus());
  ExpectEveryTextReadable();

  QCoreApplication::processEvents();
  const QImage row = Cut(window_.grab().toImage(), {"apercutermes", terms, terms->contentsRect()});
  const QColor page = MeasureDrawnText(row).background;
  // The highlight: the most frequent colour after the page's.
  QHash<QRgb, int> counts;
  for (int y = 0; y < row.height(); ++y) {
    for (int x = 0; x < row.width(); ++x) {
      if (row.pixel(x, y) != page.rgb()) ++counts[row.pixel(x, y)];
    }
  }
  QRgb highlight = 0;
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    if (it.value() > counts.value(highlight)) highlight = it.key();
  }
  QRect box;
  for (int y = 0; y < row.height(); ++y) {
    for (int x = 0; x < row.width(); ++x) {
      if (row.pixel(x, y) == highlight) box |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_GT(box.width(), 10);
  const DrawnTextContrast drawn = MeasureDrawnText(row.copy(box), kMarkPixels);
  EXPECT_EQ(drawn.background.rgb(), highlight);
  EXPECT_GT(drawn.glyphs, 3);
  EXPECT_GE(drawn.ratio, kReadableContrast) << "on " << drawn.background.name().toStdString();
}

TEST_F(WindowTextContrast, EveryTextOfTheHelpTabIsReadable) {
  POSIX_ONLY_TEST(
      "the fonts of the Linux desktop that the window's sizes and contrasts are measured with");
  Child<QTabWidget>("SSTab1")->setCurrentIndex(1);
  ExpectEveryTextReadable();
}

}  // namespace
}  // namespace sorvane::testing
