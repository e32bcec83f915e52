// A start that waits for another's build of the store: it says so, waits as
// long as that build moves, and stops waiting once it has not moved for the
// bound; no one but the user can make it wait at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "database/article_database.h"
#include "database/store_cache.h"
#include "tests/support/build_lock_holder.h"

namespace sorvane {
namespace {

using std::chrono::milliseconds;

// How an opening in a child process ended.
enum Ending {
  kOpened = 0,        // opened without waiting
  kOpenedAfterWait,   // opened after waiting for another build
  kFailed,            // did not open
  kBuiltTooEarly,     // started its own build while the other still moved
  kNeverEnded = 100,  // still waiting at the deadline: killed
};

class StoreBuildWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.isValid());
    LibraryRows rows;
    for (int n = 1; n <= 300; ++n) {
      rows.donnees->push_back(
          {"CO", QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')), "{\\rtf1 toit}"});
    }
    ASSERT_TRUE(WriteSqliteLibrary(Source(), rows).ok());
  }
  QString Source() const { return scratch_.filePath("talvena.dat"); }
  QString Cache() const { return scratch_.filePath("cache"); }
  QString Released() const { return scratch_.filePath("released"); }

  // Opens the library in a child process with the bound `bound`; a child
  // that has not ended after 30 s waits for ever, and is killed. A build
  // of its own that starts before `Released()` exists, when
  // `wait_for_release`, is too early.
  Ending OpenInChild(milliseconds bound = milliseconds(300), bool wait_for_release = false) {
    const pid_t child = ::fork();
    if (child == 0) {
      bool waited = false, too_early = false;
      auto library = OpenArticleDatabase(
          Source(), {.cache_folder = Cache(),
                     .on_rows_read =
                         [&](qint64, qint64) {
                           too_early =
                               too_early || (wait_for_release && !QFile::exists(Released()));
                         },
                     .on_waiting = [&] { waited = true; },
                     .still_build_bound = bound});
      if (!library.ok() || library.value()->donnees().RecordCount() != 300) ::_exit(kFailed);
      ::_exit(too_early ? kBuiltTooEarly : waited ? kOpenedAfterWait : kOpened);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return kNeverEnded;
      }
      std::this_thread::sleep_for(milliseconds(10));
    }
    return WIFEXITED(status) ? Ending(WEXITSTATUS(status)) : kFailed;
  }

  QTemporaryDir scratch_;
};

// A build whose process is stopped holds the lock for ever: the start
// waits for it the bound, then builds its own copy and puts it in place.
TEST_F(StoreBuildWaitTest, ABuildThatDoesNotMoveIsWaitedForOnlyTheBound) {
  testing::BuildLockHolder stopped(Cache(), milliseconds(0));
  ASSERT_TRUE(stopped.running());
  EXPECT_EQ(OpenInChild(), kOpenedAfterWait);
  EXPECT_EQ(QDir(Cache()).entryList({"library-*.store"}, QDir::Files).size(), 1);
  EXPECT_EQ(OpenInChild(), kOpened) << "the store built aside is current";
}

// A build that moves for longer than the bound is waited for to its end
// (it moves every 50 ms; the bound leaves room for a loaded machine).
TEST_F(StoreBuildWaitTest, ABuildThatMovesIsWaitedForToItsEnd) {
  testing::BuildLockHolder moving(Cache(), milliseconds(2500), Released());
  ASSERT_TRUE(moving.running());
  EXPECT_EQ(OpenInChild(milliseconds(1000), true), kOpenedAfterWait);
}

// Anyone who can read the cache folder could lock the folder itself; the
// lock is a file of the user's alone inside it, so such a lock holds
// nothing up.
TEST_F(StoreBuildWaitTest, ALockOnTheFolderItselfHoldsNothingUp) {
  ASSERT_TRUE(QDir().mkpath(Cache()));
  const int folder = ::open(QFile::encodeName(Cache()).constData(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  EXPECT_EQ(OpenInChild(), kOpened);
  ::close(folder);
}

}  // namespace
}  // namespace sorvane
