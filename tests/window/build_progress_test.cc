// The window shown while the working store of a library is built.
#include "window/build_progress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <vector>

#include "base/manual_clock.h"
#include "database/article_database.h"

namespace sorvane {
namespace {

using std::chrono::milliseconds;

// Each test gets its own folder for the library and the cache, so its first Open has a store to
// build and a later one finds that store there.
class BuildProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    LibraryRows rows;
    for (int n = 1; n <= 3000; ++n) {
      rows.donnees->push_back({"CO", QString::number(n), "{\\rtf1 texte}"});
    }
    ASSERT_TRUE(WriteSqliteLibrary(Library(), rows).ok());
  }
  QString Library() const { return dir_.filePath("talvena.dat"); }

  // Opens the library; `watch` runs after each row that `progress` saw.
  bool Open(BuildProgress& progress, const std::function<void(qint64)>& watch) {
    const auto observer = progress.Observer();
    OpenOptions options{.cache_folder = dir_.filePath("cache"),
                        .on_rows_read = [&](qint64 read, qint64 expected) {
                          // The observer runs first, so that watch sees the window as this row
                          // left it, not as the row before did.
                          observer(read, expected);
                          watch(read);
                        }};
    // Only the outcome is kept: the temporary result ends here, while the store stays in the cache
    // folder for the next Open.
    return OpenArticleDatabase(Library(), options).ok();
  }

  // Null stands for a hidden window as well as for one that is gone, so a test must check it
  // before reaching for the label or the bar.
  static QWidget* Shown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == "preparation" && widget->isVisible()) return widget;
    }
    return nullptr;
  }

  QTemporaryDir dir_;
};

TEST_F(BuildProgressTest, LongBuildShowsTheWindowWhoseBarFollowsTheRows) {
  std::vector<int> values;
  QString text;
  {
    // Rows reported one by one make 12 steps of 20 ms for the 3000 rows, 240 ms in all.
    ManualClock clock;
    BuildProgress progress(milliseconds(0), clock);
    ASSERT_TRUE(Open(progress, [&](qint64 read) {
      if (QWidget* window = Shown()) {
        text = window->findChild<QLabel*>()->text();
        const int value = window->findChild<QProgressBar*>()->value();
        // Repeats of the last value are dropped, so the three entries required below mean that the
        // bar moved at least twice; a step back is still recorded and fails the order check.
        if (values.empty() || values.back() != value) values.push_back(value);
      }
      // A slow source: the window repaints several times during the build.
      if (read % 250 == 0) clock.Advance(milliseconds(20));
    }));
    EXPECT_NE(Shown(), nullptr) << "open until the window's owner is done";
  }
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(text, QString::fromUtf8("Préparation de la bibliothèque…"));
  ASSERT_GE(values.size(), 3u);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_GT(values.back(), 500);  // of 1000: well on its way
}

TEST_F(BuildProgressTest, ShortBuildOrCurrentStoreShowsNothing) {
  bool ever_shown = false;
  qint64 rows_seen = 0;
  for (int open = 1; open <= 2; ++open) {
    ManualClock clock;
    // The test never advances this clock, so the minute does not pass however long the build
    // really takes.
    BuildProgress progress(milliseconds(60000), clock);
    ASSERT_TRUE(Open(progress, [&](qint64 read) {
      ever_shown = ever_shown || Shown() != nullptr;
      // The first open has a store to build and may report rows, so only those of the second
      // count.
      if (open == 2) rows_seen = read;
    }));
  }
  EXPECT_FALSE(ever_shown);
  EXPECT_EQ(rows_seen, 0) << "the second open finds the store built";
}

// A start that waits for another's build says so once the wait has lasted
// the threshold, then says what its own build does when it comes.
TEST_F(BuildProgressTest, AWaitForAnotherBuildIsShownThenTheBuildOfItsOwn) {
  ManualClock clock;
  BuildProgress progress(milliseconds(500), clock);
  const auto waiting = progress.WaitObserver();
  const auto text = [] { return Shown()->findChild<QLabel*>()->text(); };
  waiting();
  // 400 ms stay under the threshold of 500; the 200 added next make 600 and pass it.
  clock.Advance(milliseconds(400));
  waiting();
  EXPECT_EQ(Shown(), nullptr) << "a short wait shows nothing";
  clock.Advance(milliseconds(200));
  waiting();
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(text(), QString::fromUtf8("Une autre fenêtre prépare la bibliothèque…"));
  EXPECT_EQ(Shown()->findChild<QProgressBar*>()->maximum(), 0) << "a bar without an end";
  clock.Advance(milliseconds(200));
  progress.Observer()(1, 100);
  EXPECT_EQ(text(), QString::fromUtf8("Préparation de la bibliothèque…"));
}

}  // namespace
}  // namespace sorvane
