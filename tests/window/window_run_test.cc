// Searches started from the window, stopped from it, and the ends of the
// program: a completed run, "&Annuler" (or the red cross), a failure, and
// the window system closing the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTest>
#include <optional>

#include "base/manual_clock.h"
#include "base/run_time_error.h"
#include "tests/support/forwarding_library.h"
#include "tests/support/full_file_system.h"
#include "tests/support/posix_only.h"
#include "tests/support/test_files.h"
#include "tests/window/window_fixture.h"

namespace sorvane::testing {
namespace {

const QChar kEnd(0x00FF);

// Searches of two words: the intersection of their lists yields to the
// window once per key.
class WindowRun : public WindowTest {
 public:
  using WindowTest::WindowTest;
  void PressEnter() { QTest::keyClick(Criteria(), Qt::Key_Return); }
  void ClickSearch() { Button("lancerrecherche")->click(); }
  void ClickCross() {
    QWidget* cross = Child<QWidget>("Picture1");
    const QPointF at(cross->width() / 2.0, cross->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, cross->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, cross->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cross, &press);
    QCoreApplication::sendEvent(cross, &release);
  }
};

TEST_F(WindowRun, EnterSearchesThePressedCategoriesAndEndsTheProgram) {
  POSIX_ONLY_TEST("fork");
  Press("ACK");
  Type("chien");
  end_.at_end = [&] {
    EXPECT_EQ(window_.history().entries(), (std::vector<HistoryEntry>{{"chien", "ACK"}}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  };
  EXPECT_EQ(EndStatusOf([&] { PressEnter(); }), 0);
  EXPECT_EQ(Saved("LIGNE0"), "chien" + QString(kEnd) + "ACK");
  EXPECT_TRUE(ResultExists());
}

// A line pasted from elsewhere is searched whole, however long: the last
// word, past the edit field's usual bound of 32,767 characters, still counts.
TEST_F(WindowRun, APastedLineOfAnyLengthIsSearchedWhole) {
  POSIX_ONLY_TEST("fork");
  QString line;
  while (line.size() < 100000) line += QStringLiteral("chien ");
  line += QStringLiteral("-chat");
  Criteria()->lineEdit()->clear();
  QApplication::clipboard()->setText(line);
  Criteria()->lineEdit()->paste();
  EXPECT_EQ(window_.CriteriaText(), line);
  end_.at_end = [&] { EXPECT_EQ(Child<QLabel>("compteur")->text(), "5"); };
  EXPECT_EQ(EndStatusOf([&] { ClickSearch(); }), 0);
}

TEST_F(WindowRun, TheCountShowsTheRunsLastValueWhenItEnds) {
  POSIX_ONLY_TEST("fork");
  // chien gives 7 answers, then the exclusion of chat leaves 5, both shown
  // within the same frame: the second is on screen when the run ends.
  Type("chien -chat");
  end_.at_end = [&] { EXPECT_EQ(Child<QLabel>("compteur")->text(), "5"); };
  EXPECT_EQ(EndStatusOf([&] { ClickSearch(); }), 0);
}

TEST_F(WindowRun, ClickOrEnterDuringARunStopsIt) {
  POSIX_ONLY_TEST("fork");
  const struct {
    const char* name;
    std::function<void(WindowRun&)> stop;
    const char* line;
  } stops[] = {
      {"click", [](WindowRun& t) { t.ClickSearch(); }, "chien chat"},
      {"Enter", [](WindowRun& t) { t.PressEnter(); }, "chat chien"},
  };
  for (const auto& s : stops) {
    Type(s.line);
    QString caption_during;
    const QCursor* cursor_during = nullptr;
    AtNextYield([&] {
      caption_during = Button("lancerrecherche")->text();
      cursor_during = QApplication::overrideCursor();
      ASSERT_NE(cursor_during, nullptr);
      EXPECT_EQ(cursor_during->shape(), Qt::WaitCursor) << s.name;
      s.stop(*this);
      EXPECT_EQ(Button("lancerrecherche")->text(), "&Rechercher") << "at once, " << s.name;
    });
    ClickSearch();  // returns: the program goes on

    EXPECT_EQ(caption_during, "Interrompre") << s.name;
    EXPECT_EQ(Button("lancerrecherche")->text(), "&Rechercher") << s.name;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << s.name;
    EXPECT_FALSE(run_.running()) << s.name;
    EXPECT_FALSE(ResultExists()) << s.name;
    EXPECT_EQ(Saved("LIGNE0"), s.line + QString(kEnd) + "ABCDEFGHIJK") << s.name;
  }
  // The window stays usable: the next search runs to its end.
  EXPECT_EQ(EndStatusOf([&] { ClickSearch(); }), 0);
  EXPECT_TRUE(ResultExists());
}

// The window's clock, made before the window and moved on by the test.
struct WithManualClock {
  ManualClock clock_;
};

class WindowRunByTheClock : protected WithManualClock, public WindowRun {
 protected:
  WindowRunByTheClock() : WindowRun(OpenLibraryFromRows(SmallLibraryRows()), clock_) {}
};

TEST_F(WindowRunByTheClock, TheBarShowsOnlyAWalkThatLastsLongerThanAFrame) {
  using std::chrono::milliseconds;
  window_.show();
  Type("-chat");  // walks every article, then takes chat's away
  QProgressBar* bar = Child<QProgressBar>("Progress");
  std::vector<bool> shown;
  AtNextYield([&] {  // the walk's first key
    shown.push_back(bar->isVisible());
    clock_.Advance(milliseconds(39));
    shown.push_back(bar->isVisible());
    clock_.Advance(milliseconds(1));
    shown.push_back(bar->isVisible());
    ClickSearch();  // the stop: the walk ends at its next key
  });
  ClickSearch();
  EXPECT_EQ(shown, (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(bar->isVisible()) << "hidden when the walk ends";

  // A walk stopped within its first frame never shows the bar, even later.
  AtNextYield([&] { ClickSearch(); });
  ClickSearch();
  clock_.Advance(milliseconds(100));
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(WindowRun, CancelDuringARunEndsTheProgramAtOnce) {
  POSIX_ONLY_TEST("fork");
  WriteResult("from an earlier search");
  Type("chien chat");
  AtNextYield([&] { Button("Command1")->click(); });
  EXPECT_EQ(EndStatusOf([&] { ClickSearch(); }), 0);
  EXPECT_FALSE(ResultExists());
  EXPECT_EQ(Saved("LIGNE0"), "chien chat" + QString(kEnd) + "ABCDEFGHIJK");
}

TEST_F(WindowRun, CancelAndTheCrossDeleteTheResultSaveTheHistoryAndEnd) {
  POSIX_ONLY_TEST("fork");
  enum class Result { kAbsent, kPresent, kUndeletable };
  const struct {
    const char* name;
    Result result;
    bool cross;
  } cases[] = {
      {"Annuler, no result file", Result::kAbsent, false},
      {"Annuler, result file", Result::kPresent, false},
      {"Annuler, result file that cannot go", Result::kUndeletable, false},
      {"cross, result file", Result::kPresent, true},
      {"cross, result file that cannot go", Result::kUndeletable, true},
  };
  for (const auto& c : cases) {
    QDir(ResultPath()).removeRecursively();
    QFile::remove(ResultPath());
    if (c.result == Result::kPresent) WriteResult("answers");
    // A folder in its place: it exists and the deletion fails.
    if (c.result == Result::kUndeletable) {
      ASSERT_TRUE(QDir().mkpath(ResultPath() + "/held"));
    }
    window_.RecordHistoryLine(c.name, "AC");
    QTest::keyClick(Child<QComboBox>("nombre"), Qt::Key_Down);

    EXPECT_EQ(EndStatusOf([&] { c.cross ? ClickCross() : Button("Command1")->click(); }), 0)
        << c.name;
    EXPECT_EQ(ResultExists(), c.result == Result::kUndeletable) << c.name;
    EXPECT_EQ(Saved("LIGNE0"), c.name + QString(kEnd) + "AC") << c.name;
    EXPECT_EQ(Saved("NOMBRE"), QString::number(window_.AnswerLimitIndex())) << c.name;
  }
}

TEST_F(WindowRun, ClosingTheWindowKeepsTheHistoryAndTheResultFile) {
  WriteResult("answers");
  window_.show();
  window_.RecordHistoryLine("code civil", "AC");
  EXPECT_TRUE(window_.close());
  EXPECT_EQ(Saved("LIGNE0"), "code civil" + QString(kEnd) + "AC");
  EXPECT_TRUE(ResultExists());
}

TEST_F(WindowRun, ClosingTheWindowDuringARunStopsItWithoutAnswers) {
  window_.show();
  Type("chien chat");
  AtNextYield([&] { EXPECT_TRUE(window_.close()); });
  ClickSearch();  // returns: the stopped run does not end the program itself
  EXPECT_FALSE(run_.running());
  EXPECT_FALSE(ResultExists());
  EXPECT_EQ(Saved("LIGNE0"), "chien chat" + QString(kEnd) + "ABCDEFGHIJK");
}

// A table whose every use fails, as a damaged store would.
class FailingTable : public Table {
 public:
  [[noreturn]] static void Fail() { throw RunTimeError("Erreur de lecture dans dico"); }
  bool SelectIndex(QStringView) override { Fail(); }
  QString CurrentIndex() const override { Fail(); }
  void Seek(SeekComparison, const QString&, const std::optional<QString>&) override { Fail(); }
  bool NoMatch() const override { Fail(); }
  void MoveFirst() override { Fail(); }
  void MoveNext() override { Fail(); }
  bool Eof() const override { Fail(); }
  std::int64_t RecordCount() const override { Fail(); }
  Bookmark GetBookmark() const override { Fail(); }
  void GoToBookmark(Bookmark) override { Fail(); }
  QString Text(QStringView) const override { Fail(); }
  PostingList List(QStringView) const override { Fail(); }
  void Close() override {}
};

class FailingDicoLibrary : public ForwardingLibrary {
 public:
  FailingDicoLibrary() : ForwardingLibrary(OpenLibraryFromRows(SmallLibraryRows())) {}
  Table& dico() override { return dico_; }

 private:
  FailingTable dico_;
};

TEST(WindowRunFailureTest, AFailureIsReportedAndEndsTheProgramWithoutTheEndStep) {
  POSIX_ONLY_TEST("fork");
  QTemporaryDir dir;
  IniSettingsStore settings(dir.filePath("TALVENA.ini"));
  FailingDicoLibrary library;
  RunControl run;
  ChildProcessEnd end;
  RecordingErrorReport errors;
  FrmSorvane window(library, settings, run, end, dir.filePath("select.tmp"));
  window.SetErrorReport(&errors);
  window.findChild<QComboBox*>("Combo1")->setEditText("chien");

  end.at_end = [&] {
    EXPECT_EQ(errors.messages, std::vector<QString>{"Erreur de lecture dans dico"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the message box gets the usual pointer";
    EXPECT_FALSE(settings.Contains("METASEARCH", "LIGNE0")) << "no end step";
  };
  EXPECT_EQ(
      end.RunUntilEnd([&] { window.findChild<QAbstractButton*>("lancerrecherche")->click(); }), 1);
  EXPECT_FALSE(QFile::exists(dir.filePath("select.tmp")));
}

// A full disk: the answers cannot be written, the user is told why, and the
// host finds no result file (neither an empty one nor the earlier run's).
TEST(WindowRunFailureTest, AFullDiskIsReportedAndLeavesNoResultFile) {
  POSIX_ONLY_TEST("fork");
  FullFileSystem disk;
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs of the test's own (mounting needs root)";
  const QString result = disk.FilePath("select.tmp");
  ASSERT_NO_FATAL_FAILURE(WriteFile(result, "earlier answers\r\n"));
  disk.Fill();
  QTemporaryDir dir;
  IniSettingsStore settings(dir.filePath("TALVENA.ini"));
  std::unique_ptr<ArticleLibrary> library = OpenLibraryFromRows(SmallLibraryRows());
  RunControl run;
  ChildProcessEnd end;
  RecordingErrorReport errors;
  FrmSorvane window(*library, settings, run, end, result);
  window.SetErrorReport(&errors);
  window.findChild<QComboBox*>("Combo1")->setEditText("chien");

  end.at_end = [&] {
    EXPECT_EQ(errors.messages,
              std::vector<QString>{
                  QString::fromUtf8(
                      "Le fichier des réponses %1 n'a pas pu être écrit : le disque est plein.")
                      .arg(result)});
  };
  EXPECT_EQ(
      end.RunUntilEnd([&] { window.findChild<QAbstractButton*>("lancerrecherche")->click(); }), 1);
  EXPECT_FALSE(QFile::exists(result));
}

}  // namespace
}  // namespace sorvane::testing
