// sorvane-query started while another start builds the store of its
// library: it says on standard error that it waits, then searches.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "database/article_database.h"
#include "tests/support/build_lock_holder.h"
#include "tests/support/query_run.h"

namespace sorvane {
namespace {

TEST(SorvaneQueryStoreWait, AWaitForAnotherBuildIsToldOnStandardError) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString library = dir.filePath("talvena.dat");
  LibraryRows rows;
  rows.donnees->push_back({"CO", "000001", "{\\rtf1 toit}"});
  ASSERT_TRUE(WriteSqliteLibrary(library, rows).ok());
  // The cache folder RunSorvaneQuery gives it.
  ASSERT_TRUE(QDir().mkpath(dir.filePath("cache")));
  testing::BuildLockHolder other(dir.filePath("cache/sorvane"), std::chrono::milliseconds(1500));
  ASSERT_TRUE(other.running());
  const testing::QueryOutcome outcome =
      testing::RunSorvaneQuery({"--", library, "-xyzzy"}, dir.path());
  EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
  EXPECT_EQ(QString::fromUtf8(outcome.err),
            QString::fromUtf8("sorvane-query: Une autre fenêtre prépare la bibliothèque…\n"));
  EXPECT_FALSE(outcome.out.isEmpty());
}

}  // namespace
}  // namespace sorvane
