// Readers run in a child: their rows arrive whole and in order, their own
// failures arrive as they are, a crash becomes a failure of its own.
#include "database/isolated_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QStringList>
#include <csignal>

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

TEST(RunIsolatedTest, RowsStatusAndCrashes) {
  const QString nul_list = QString::fromUtf16(u"A\0\0\1B\0\xFF\xD800", 8);
  const QString big(200000, u'é');
  auto rows = [&](LibrarySink& sink) {
    (void)sink.AddArticle("CO", "000001", big);
    (void)sink.AddWord("MOT", nul_list);
    (void)sink.AddWord("", "");
    return sink.AddParameter("000001");
  };
  const QStringList all = {"A:CO|000001|" + big, "W:MOT|" + nul_list, "W:|", "P:000001"};

  Recorder ok;
  EXPECT_TRUE(RunIsolated(rows, ok, "crash").ok());
  EXPECT_EQ(ok.seen, all);

  Recorder failing;
  const Status failed = RunIsolated(
      [&](LibrarySink& sink) {
        (void)sink.AddWord("UN", "");
        return Status::Error("bad value");
      },
      failing, "crash");
  EXPECT_EQ(failed.message(), "bad value");
  EXPECT_EQ(failing.seen, QStringList({"W:UN|"}));

  Recorder crashed;
  const Status crash = RunIsolated(
      [&](LibrarySink& sink) {
        (void)sink.AddWord("UN", "");
        // Killed by the signal itself, as without a sanitizer's crash handler.
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
        return Status::Ok();
      },
      crashed, "crash");
  EXPECT_EQ(crash.message(), "crash");

  Recorder exited;
  EXPECT_EQ(RunIsolated([&](LibrarySink&) -> Status { _exit(0); }, exited, "crash").message(),
            "crash");

  Recorder full;
  full.refuse_after = 1;
  EXPECT_EQ(RunIsolated(rows, full, "crash").message(), "store full");
  EXPECT_EQ(full.seen.size(), 1);
}

}  // namespace
}  // namespace sorvane
