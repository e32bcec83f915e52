// The cache of working stores: reused while the source is unchanged,
// rebuilt when its path, size, modification time or the store format
// change, in memory when the cache folder cannot be written.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/store_cache.h"
#include "library_fixture_support.h"

namespace sorvane {
namespace {

class StoreCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.isValid()); }
  QString Source(const QString& name = QStringLiteral("talvena.dat")) const {
    return scratch_.path() + u'/' + name;
  }
  QString cache() const { return scratch_.path() + QStringLiteral("/cache"); }
  QStringList CacheFiles() const { return QDir(cache()).entryList(QDir::Files); }

  // Writes a library of one word `mot` at `path`.
  static void WriteWord(const QString& path, const QString& mot) {
    LibraryRows rows;
    rows.dico->push_back({mot, QString()});
    ASSERT_TRUE(WriteSqliteLibrary(path, rows).ok());
  }
  static void SetMtime(const QString& path, time_t when) {
    utimbuf times{when, when};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
  }
  QString FirstWord(const QString& path) {
    auto library = OpenArticleDatabase(path, {cache()});
    EXPECT_TRUE(library.ok()) << library.status().message().toStdString();
    if (!library.ok()) return QStringLiteral("<failed>");
    Table& dico = library.value()->dico();
    return dico.Eof() ? QStringLiteral("<empty>") : dico.Text(u"mot");
  }

  QTemporaryDir scratch_;
};

TEST_F(StoreCacheTest, ReusedWhileTheStampHoldsRebuiltWhenItChanges) {
  WriteWord(Source(), "AAAA");
  SetMtime(Source(), 1'000'000);
  EXPECT_EQ(FirstWord(Source()), "AAAA");
  ASSERT_EQ(CacheFiles().size(), 1);

  // Same size and modification time: the store is taken as current.
  WriteWord(Source(), "BBBB");
  SetMtime(Source(), 1'000'000);
  EXPECT_EQ(FirstWord(Source()), "AAAA");

  SetMtime(Source(), 1'000'001);  // a newer file
  EXPECT_EQ(FirstWord(Source()), "BBBB");

  const QString long_word(10000, u'C');
  WriteWord(Source(), long_word);  // more pages, same time
  SetMtime(Source(), 1'000'001);
  EXPECT_EQ(FirstWord(Source()), long_word);
  EXPECT_EQ(CacheFiles().size(), 1);

  // Another path has a store of its own.
  ASSERT_TRUE(QFile::copy(Source(), Source("copie.dat")));
  EXPECT_EQ(FirstWord(Source("copie.dat")), long_word);
  EXPECT_EQ(CacheFiles().size(), 2);
}

TEST_F(StoreCacheTest, AStoreOfAnotherFormatOrDamagedIsRebuilt) {
  WriteWord(Source(), "AAAA");
  EXPECT_EQ(FirstWord(Source()), "AAAA");
  const QString store = QDir(cache()).filePath(CacheFiles().value(0));
  WriteWord(Source(), "BBBB");  // same size
  SetMtime(Source(), 1'000'000);
  EXPECT_EQ(FirstWord(Source()), "BBBB");

  // An older store format: the stamp no longer matches.
  WriteWord(Source(), "CCCC");
  SetMtime(Source(), 1'000'000);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(store).constData(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE store_info SET value = '0' WHERE name = 'format'", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(FirstWord(Source()), "CCCC");

  // A store cut short (a crash of another program while writing it).
  QFile file(store);
  ASSERT_TRUE(file.resize(1000));
  WriteWord(Source(), "DDDD");
  SetMtime(Source(), 1'000'000);
  EXPECT_EQ(FirstWord(Source()), "DDDD");
  EXPECT_EQ(CacheFiles(), QStringList({QFileInfo(store).fileName()}));
}

TEST_F(StoreCacheTest, BuildsOfProcessesThatAreGoneAreCleanedUp) {
  WriteWord(Source(), "AAAA");
  EXPECT_EQ(FirstWord(Source()), "AAAA");
  const QString store = QDir(cache()).filePath(CacheFiles().value(0));
  const pid_t gone = [] {  // a process id that no longer runs
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
  }();
  const QString abandoned = store + QStringLiteral(".%1-0badcafe.part").arg(gone);
  const QString running = store + QStringLiteral(".%1-0badcafe.part").arg(getpid());
  for (const QString& path : {abandoned, running}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  SetMtime(Source(), 1'000'000);  // stale: the next open builds
  EXPECT_EQ(FirstWord(Source()), "AAAA");
  EXPECT_FALSE(QFile::exists(abandoned));
  EXPECT_TRUE(QFile::exists(running));
}

TEST_F(StoreCacheTest, StoresOfSourcesThatAreGoneAreRemovedAtTheNextBuild) {
  WriteWord(Source("a.dat"), "AAAA");
  WriteWord(Source("b.dat"), "BBBB");
  EXPECT_EQ(FirstWord(Source("a.dat")), "AAAA");
  EXPECT_EQ(FirstWord(Source("b.dat")), "BBBB");
  ASSERT_EQ(CacheFiles().size(), 2);
  ASSERT_TRUE(QFile::remove(Source("a.dat")));
  EXPECT_EQ(FirstWord(Source("b.dat")), "BBBB");  // current: nothing is built
  EXPECT_EQ(CacheFiles().size(), 2);
  WriteWord(Source("c.dat"), "CCCC");
  EXPECT_EQ(FirstWord(Source("c.dat")), "CCCC");
  EXPECT_EQ(CacheFiles().size(), 2);  // b and c
}

TEST_F(StoreCacheTest, UnwritableCacheFolderBuildsInMemory) {
  WriteWord(Source(), "AAAA");
  QFile blocker(cache());  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(FirstWord(Source()), "AAAA");
  EXPECT_TRUE(QFileInfo(cache()).isFile());
}

TEST_F(StoreCacheTest, AFailingSourceLeavesNoStore) {
  QFile file(Source());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray("SQLite format 3\0", 16) + QByteArray(5000, 'x'));
  file.close();
  EXPECT_FALSE(OpenArticleDatabase(Source(), {cache()}).ok());
  EXPECT_EQ(CacheFiles(), QStringList());
}

TEST(DefaultCacheFolderTest, UnderTheUsersCacheFolder) {
  EXPECT_TRUE(DefaultCacheFolder().endsWith(QStringLiteral("/sorvane")));
}

}  // namespace
}  // namespace sorvane
