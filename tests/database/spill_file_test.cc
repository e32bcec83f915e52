// The spill file: what was appended reads back at any offset, and nothing is
// left in its folder once it is gone (on Windows a named file, deleted when
// its handle closes).
#include "database/spill_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "database/isolated_reader.h"

namespace sorvane {
namespace {

QStringList EntriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

TEST(SpillFileTest, ReadsBackWhatWasAppendedAndLeavesNothing) {
  QTemporaryDir folder;
  // Past the 1 MiB buffer, so that appends are written while others wait.
  std::string appended;
  for (int i = 0; appended.size() < (3u << 20); ++i) appended += std::to_string(i) + ',';
  {
    SpillFile spill;
    ASSERT_TRUE(spill.Create(folder.path()).ok());
    for (size_t at = 0; at < appended.size(); at += 70001) {
      ASSERT_TRUE(spill.Append(std::string_view(appended).substr(at, 70001)).ok());
    }
    ASSERT_TRUE(spill.Flush().ok());
    EXPECT_EQ(spill.size(), appended.size());
    std::string read;
    for (const auto& [offset, size] : {std::pair<size_t, size_t>{0, 10},
                                       {1 << 20, 5000},
                                       {appended.size() - 3, 3},
                                       {0, appended.size()}}) {
      ASSERT_TRUE(spill.ReadAt(offset, size, read).ok());
      EXPECT_TRUE(read == appended.substr(offset, size)) << offset << " " << size;
    }
  }
  EXPECT_EQ(EntriesOf(folder.path()), QStringList());
}

// A child that spills into `folder`, then dies without any clean-up.
Status SpillsThenAborts(const QString& folder, LibrarySink&) {
  SpillFile spill;
  if (spill.Create(folder).ok() && spill.Append(std::string(3 << 20, 'x')).ok() &&
      spill.Flush().ok()) {
    std::abort();
  }
  return Status::Error("no spill file");
}
constexpr PathReader kSpillsThenAborts{"test-spills-then-aborts", SpillsThenAborts};
SORVANE_REGISTER_ISOLATED_READER(spills_then_aborts_registration, kSpillsThenAborts);

TEST(SpillFileTest, NothingIsLeftByAProcessThatDies) {
  QTemporaryDir folder;
  struct : LibrarySink {
    Status AddArticle(const QString&, const QString&, const QString&) override {
      return Status::Ok();
    }
    Status AddArticleWin1252(const QString&, const QString&, QByteArray) override {
      return Status::Ok();
    }
    Status AddWord(const QString&, const QString&) override { return Status::Ok(); }
    Status AddParameter(const QString&) override { return Status::Ok(); }
  } sink;
  EXPECT_EQ(RunIsolated(kSpillsThenAborts, folder.path(), sink, "died").message(), "died");
  EXPECT_EQ(EntriesOf(folder.path()), QStringList());
}

TEST(SpillFileTest, AFolderThatIsMissingFailsWithItsName) {
  QTemporaryDir scratch;
  const QString missing = scratch.filePath("missing");
  SpillFile spill;
  const Status created = spill.Create(missing);
  ASSERT_FALSE(created.ok());
  EXPECT_TRUE(created.message().contains(missing)) << created.message().toStdString();
  EXPECT_FALSE(spill.is_open());
  EXPECT_FALSE(spill.Append("bytes").ok());
}

}  // namespace
}  // namespace sorvane
