// The explanation line under the criteria, in a real X display (Xvfb) when
// one can be started, at twice the usual scale (where texts are most likely
// to be cut): it follows the typing, offers words for a typo that one click
// puts in the line, and never searches, writes or records.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "base/manual_clock.h"
#include "tests/support/x_display.h"
#include "tests/window/window_fixture.h"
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
    qputenv("QT_SCALE_FACTOR", "2");
  }
  std::unique_ptr<XDisplay> display;
};
const XvfbForThisSuite xvfb;

// The window's clock, made before the window and moved on by the tests.
struct WithManualClock {
  ManualClock clock_;
};

class WindowExplanation : protected WithManualClock, public WindowTest {
 protected:
  WindowExplanation() : WindowTest(OpenLibraryFromRows(SmallLibraryRows()), clock_) {}
  void SetUp() override {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  ExplanationLine* Line() { return Child<ExplanationLine>("apercu"); }
  // Lets the pause after the last change pass: the line follows.
  void PassThePause() { clock_.Advance(std::chrono::milliseconds(150)); }
  // The answer count of the line once the pause has passed.
  QString AnswersAfterThePause() {
    PassThePause();
    return Line()->AnswersText();
  }
};

TEST_F(WindowExplanation, ATypoOffersTheWordThatOneClickPutsInTheLine) {
  Type("chat chein");
  QPushButton* suggestion = Child<QPushButton>("apercusuggestion1");
  PassThePause();
  ASSERT_TRUE(suggestion->isVisible());
  EXPECT_EQ(suggestion->text(), "chien");
  EXPECT_EQ(Line()->TermsText(), QString("chat 2 · chein 0"));
  EXPECT_EQ(Line()->AnswersText(), QString("· aucune réponse"));
  EXPECT_TRUE(Line()->toolTip().contains("chein : aucun article ; essayez : chien"));

  QTest::mouseClick(suggestion, Qt::LeftButton);
  EXPECT_EQ(Criteria()->currentText(), "chat chien");
  EXPECT_EQ(Line()->AnswersText(), "2 réponses");
  EXPECT_FALSE(suggestion->isVisible());
  // Typing goes on in the criteria line.
  QWidget* focus = window_.focusWidget();
  EXPECT_TRUE(focus == Criteria() || focus == Criteria()->lineEdit());
}

// The click changes the copy of the word that was counted, not an
// exclusion or a phrase holding the same word.
TEST_F(WindowExplanation, TheClickChangesTheWordItBelongsTo) {
  const struct {
    const char* typed;
    const char* corrected;
  } cases[] = {
      {"-chein chein", "-chein chien"},
      {"\"chat chein\" chein", "\"chat chein\" chien"},
      {"+chein", "+chien"},
      {"-chu* chu*", "-chu* chi*"},  // a beginning: CHIEN holds more articles than CHAT
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(QString::fromUtf8(c.typed));
    QPushButton* suggestion = Child<QPushButton>("apercusuggestion1");
    PassThePause();
    ASSERT_TRUE(suggestion->isVisible());
    QTest::mouseClick(suggestion, Qt::LeftButton);
    EXPECT_EQ(Criteria()->currentText(), QString::fromUtf8(c.corrected));
  }
}

TEST_F(WindowExplanation, FollowsTheCategoriesAndTheOptions) {
  Type("chien");
  EXPECT_EQ(AnswersAfterThePause(), "7 réponses");
  Press("A");  // CO only
  EXPECT_EQ(AnswersAfterThePause(), "5 réponses");
  Press("");
  EXPECT_EQ(AnswersAfterThePause(), "aucune catégorie");
  Press("AC");
  Type("-chat");
  EXPECT_EQ(AnswersAfterThePause(), "5 réponses");
}

// The line follows 150 ms after the last change; each key starts the pause
// again.
TEST_F(WindowExplanation, FollowsThePauseAfterTheLastKey) {
  using std::chrono::milliseconds;
  Type("chien");
  clock_.Advance(milliseconds(149));
  EXPECT_EQ(Line()->AnswersText(), "");
  QTest::keyClicks(Criteria(), " -chat");
  clock_.Advance(milliseconds(149));
  EXPECT_EQ(Line()->AnswersText(), "");
  clock_.Advance(milliseconds(1));
  EXPECT_EQ(Line()->AnswersText(), "5 réponses");
}

// The line explains without searching: no result file is written or
// removed, nothing goes into the history or the settings.
TEST_F(WindowExplanation, NeverTouchesTheResultFileOrTheHistory) {
  WriteResult("earlier answers");
  for (const char* line : {"chien", "-chat", "chein", "\"chien chat\" -\"x\""}) {
    Type(QString::fromUtf8(line));
    ASSERT_FALSE(AnswersAfterThePause().isEmpty());
    Line()->Clear();
  }
  QFile result(ResultPath());
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_EQ(result.readAll(), "earlier answers");
  EXPECT_TRUE(window_.history().entries().empty());
  EXPECT_EQ(Criteria()->count(), 0);
  EXPECT_EQ(Saved("LIGNE0"), "<absent>");
}

TEST_F(WindowExplanation, HiddenWhileASearchRunsAndBackWhenItStops) {
  Type("chien chat");
  ASSERT_FALSE(AnswersAfterThePause().isEmpty());
  bool hidden_during_run = false;
  AtNextYield([&] {
    hidden_during_run = !Line()->isVisible();
    Button("lancerrecherche")->click();  // stop
  });
  Button("lancerrecherche")->click();
  EXPECT_TRUE(hidden_during_run);
  EXPECT_TRUE(Line()->isVisible());
  EXPECT_FALSE(ResultExists());
}

// A line of many terms keeps to the row: the terms that do not fit give way
// to "…", and every part of the row has the room its text needs.
TEST_F(WindowExplanation, ALongLineKeepsToItsRow) {
  Type("chien chat chein -chat chien* \"chien chat\" chats chiens 12 a -");
  ASSERT_FALSE(AnswersAfterThePause().isEmpty());
  QCoreApplication::processEvents();  // the row's layout follows its new texts
  QWidget* page = Line()->parentWidget();
  EXPECT_TRUE(page->rect().contains(Line()->geometry()));
  const QString shown = Child<QLabel>("apercutermes")->text();
  EXPECT_TRUE(shown.endsWith("…"));
  EXPECT_TRUE(shown.contains("chein 0"));  // the term that explains the answer stays
  for (QWidget* part : Line()->findChildren<QWidget*>()) {
    if (!part->isVisible()) continue;
    SCOPED_TRACE(part->objectName().toStdString());
    EXPECT_LE(part->sizeHint().width(), part->width());
    EXPECT_TRUE(Line()->rect().contains(part->geometry()));
  }
}

// A key typed while an update waits between two of its slices abandons it
// there: the update returns from that pause without showing its end, and
// the one after the pause that follows the key explains the new line.
TEST_F(WindowExplanation, TypingAgainAbandonsTheUpdateBetweenItsSlices) {
  Type("chien");
  // Each reading of the clock spends a slice's work: the update pauses at
  // its first check, before any count.
  clock_.SetStepPerReading(kExplanationSliceWork);
  QString shown_in_the_pause;
  AtNextYield([&] {  // the pause handles the window's events
    shown_in_the_pause = Line()->AnswersText();
    QTest::keyClicks(Criteria(), " -chat");
  });
  PassThePause();
  EXPECT_EQ(shown_in_the_pause, "en cours…");
  // Not "7 réponses": the update of "chien" stopped in its pause.
  EXPECT_EQ(Line()->AnswersText(), "en cours…");
  EXPECT_EQ(Line()->TermsText(), "chien");

  clock_.SetStepPerReading(std::chrono::nanoseconds(0));
  EXPECT_EQ(AnswersAfterThePause(), "5 réponses");
  EXPECT_EQ(Line()->TermsText(), "chien 7 · -chat 2");
}

// What an update shows on its way, and where it ends: "en cours…" while it
// goes on, "incomplet" only past the work bound, nothing of an abandoned one.
TEST_F(WindowExplanation, TheRowTellsAnUpdateInProgressFromAnUnfinishedOne) {
  TermExplanation word;
  word.text = "chien";
  CriteriaExplanation so_far;
  so_far.terms = {word};
  so_far.complete = false;
  so_far.in_progress = true;
  Line()->Show(so_far);
  EXPECT_EQ(Line()->AnswersText(), "en cours…");
  EXPECT_TRUE(Line()->toolTip().endsWith("Aperçu en cours…"));

  CriteriaExplanation unfinished = so_far;
  unfinished.in_progress = false;
  Line()->Show(unfinished);
  EXPECT_EQ(Line()->AnswersText(), "incomplet");
  EXPECT_TRUE(Line()->toolTip().endsWith("Aperçu incomplet : la recherche comptera le reste"));
}

TEST_F(WindowExplanation, SwitchedOffTheRowStaysEmpty) {
  EXPECT_TRUE(window_.SetPreviewState(0));
  EXPECT_FALSE(window_.SetPreviewState(2));
  Type("chein");
  clock_.Advance(std::chrono::milliseconds(400));  // well past the pause
  EXPECT_FALSE(Line()->isVisible());
  EXPECT_TRUE(Line()->TermsText().isEmpty());
}

}  // namespace
}  // namespace sorvane::testing
