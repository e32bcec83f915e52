// Readers run in a child: their rows arrive whole and in order, their own
// failures arrive as they are, a crash becomes a failure of its own. On
// Windows the child is this test program started again: the readers are
// registered, as a reader's own file does, and each child is told the path.
#include "database/isolated_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QStringList>
#include <csignal>

#ifdef _WIN32
#include <windows.h>
#endif
#include "base/win1252.h"

namespace sorvane {
namespace {

struct Recorder : LibrarySink {
  QStringList seen;
  int refuse_after = -1;  // fail the n-th row, like a store that is full
  Status Add(const QString& row) {
    if (int(seen.size()) == refuse_after) return Status::Error("store full");
    seen << row;
    return Status::Ok();
  }
  Status AddArticle(const QString& r, const QString& n, const QString& c) override {
    return Add("A:" + r + "|" + n + "|" + c);
  }
  Status AddArticleWin1252(const QString& r, const QString& n, QByteArray c) override {
    return AddArticle(r, n, DecodeWin1252(c));
  }
  Status AddWord(const QString& mot, const QString& liste) override {
    return Add("W:" + mot + "|" + liste);
  }
  Status AddParameter(const QString& nb) override { return Add("P:" + nb); }
};

const QString& NulList() {
  static const QString list = QString::fromUtf16(u"A\0\0\1B\0\xFF\xD800", 8);
  return list;
}
const QString& Big() {
  static const QString big(200000, u'é');
  return big;
}

// Every row kind, a large text, every unit value; the path as the last row.
Status Rows(const QString& path, LibrarySink& sink) {
  (void)sink.AddArticle("CO", "000001", Big());
  (void)sink.AddWord("MOT", NulList());
  (void)sink.AddWord("", "");
  (void)sink.AddParameter("000001");
  return sink.AddParameter(path);
}

Status Fails(const QString&, LibrarySink& sink) {
  (void)sink.AddWord("UN", "");
  return Status::Error("bad value");
}

Status Crashes(const QString&, LibrarySink& sink) {
  (void)sink.AddWord("UN", "");
#ifdef _WIN32
  RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
#else
  // Killed by the signal itself, as without a sanitizer's crash handler.
  std::signal(SIGSEGV, SIG_DFL);
  std::raise(SIGSEGV);
#endif
  return Status::Ok();
}

Status EndsEarly(const QString&, LibrarySink&) { _exit(0); }

constexpr PathReader kRows{"test-rows", Rows};
constexpr PathReader kFails{"test-fails", Fails};
constexpr PathReader kCrashes{"test-crashes", Crashes};
constexpr PathReader kEndsEarly{"test-ends-early", EndsEarly};
SORVANE_REGISTER_ISOLATED_READER(rows_registration, kRows);
SORVANE_REGISTER_ISOLATED_READER(fails_registration, kFails);
SORVANE_REGISTER_ISOLATED_READER(crashes_registration, kCrashes);
SORVANE_REGISTER_ISOLATED_READER(ends_early_registration, kEndsEarly);

TEST(RunIsolatedTest, RowsStatusAndCrashes) {
  // A path the child must receive whole: spaces, accents, a character
  // outside every 8-bit code page.
  const QString path = QString::fromUtf8("C:/dossier à part/bibliothèque \u6587.mdb");
  const QStringList all = {"A:CO|000001|" + Big(), "W:MOT|" + NulList(), "W:|", "P:000001",
                           "P:" + path};

  Recorder ok;
  EXPECT_TRUE(RunIsolated(kRows, path, ok, "crash").ok());
  EXPECT_EQ(ok.seen, all);

  Recorder failing;
  EXPECT_EQ(RunIsolated(kFails, path, failing, "crash").message(), "bad value");
  EXPECT_EQ(failing.seen, QStringList({"W:UN|"}));

  Recorder crashed;
  EXPECT_EQ(RunIsolated(kCrashes, path, crashed, "crash").message(), "crash");

  Recorder exited;
  EXPECT_EQ(RunIsolated(kEndsEarly, path, exited, "crash").message(), "crash");

  Recorder full;
  full.refuse_after = 1;
  EXPECT_EQ(RunIsolated(kRows, path, full, "crash").message(), "store full");
  EXPECT_EQ(full.seen.size(), 1);
}

}  // namespace
}  // namespace sorvane
