// The cache of working stores: reused while the source is unchanged,
// rebuilt when its path, its identity (size, times, file number, content) or
// the store format change, or when the store is damaged; in memory when the
// cache folder cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <functional>

#include "base/run_time_error.h"
#include "database/library_failure.h"
#include "database/source_identity.h"
#include "database/store_cache.h"
#include "database/working_store.h"
#include "tests/support/full_file_system.h"
#include "tests/support/library_fixtures.h"
#include "tests/support/test_files.h"

namespace sorvane {
namespace {

// `size` letters that do not compress much, so that a text takes about its
// size in the store.
QString Letters(int size, unsigned seed) {
  QString text(size, Qt::Uninitialized);
  for (QChar& c : text) {
    seed = seed * 1103515245u + 12345u;
    c = QChar(char16_t(u'a' + (seed >> 16) % 26));
  }
  return text;
}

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
  static ino_t Inode(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_ino;
  }
  // The library at `path` read whole: its words, "first .. last (count)",
  // and the characters of its articles' texts; or "<failed: why>".
  QString AllRows(const QString& path) {
    auto library = OpenArticleDatabase(path, {cache()});
    if (!library.ok()) return "<failed: " + library.status().message() + ">";
    try {
      Table& dico = library.value()->dico();
      QStringList words;
      for (dico.MoveFirst(); !dico.Eof(); dico.MoveNext()) words << dico.Text(u"mot");
      Table& donnees = library.value()->donnees();
      qsizetype characters = 0;
      for (donnees.MoveFirst(); !donnees.Eof(); donnees.MoveNext()) {
        characters += donnees.Text(u"contenu").size();
      }
      if (words.isEmpty()) return QStringLiteral("<empty>");
      return QStringLiteral("%1 .. %2 (%3), %4 characters")
          .arg(words.first(), words.last())
          .arg(words.size())
          .arg(characters);
    } catch (const RunTimeError& error) {
      return "<failed: " + error.message() + ">";
    }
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

TEST_F(StoreCacheTest, ReusedWhileTheSourceIsUnchangedRebuiltWhenItChanges) {
  WriteWord(Source(), "AAAA");
  SetMtime(Source(), 1'000'000);
  EXPECT_EQ(FirstWord(Source()), "AAAA");
  ASSERT_EQ(CacheFiles().size(), 1);
  const QString store = QDir(cache()).filePath(CacheFiles().value(0));
  const ino_t built = Inode(store);
  EXPECT_EQ(FirstWord(Source()), "AAAA");
  EXPECT_EQ(Inode(store), built);  // opened as it was, not built again

  SetMtime(Source(), 1'000'001);  // a newer file
  EXPECT_EQ(FirstWord(Source()), "AAAA");
  EXPECT_NE(Inode(store), built);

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

// A library replaced by another of the same size whose modification time is
// kept (cp -p, a restore, an installer) must not give the old answers.
TEST_F(StoreCacheTest, ReplacementKeepingSizeAndTimeIsSeen) {
  const auto write_over = [](const QString& from, const QString& to) {  // same inode
    QFile in(from), out(to);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(in.readAll()), in.size());
  };
  const auto rename_over = [](const QString& from, const QString& to) {  // new inode
    ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()),
              0);
  };
  const struct {
    const char* word;
    std::function<void(const QString&, const QString&)> replace;
  } cases[] = {{"BBBB", write_over}, {"CCCC", rename_over}, {"DDDD", write_over}};
  WriteWord(Source(), "AAAA");
  SetMtime(Source(), 1'000'000);
  EXPECT_EQ(FirstWord(Source()), "AAAA");
  for (const auto& c : cases) {
    WriteWord(Source("new.dat"), c.word);
    SetMtime(Source("new.dat"), 1'000'000);
    ASSERT_EQ(QFileInfo(Source("new.dat")).size(), QFileInfo(Source()).size());
    c.replace(Source("new.dat"), Source());
    SetMtime(Source(), 1'000'000);
    EXPECT_EQ(FirstWord(Source()), c.word);
  }
}

TEST(ContentFingerprintTest, SeesChangesAtTheEndsAndInTheSampledBlocks) {
  QTemporaryDir dir;
  const QString path = dir.filePath("source");
  const auto write = [&](const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  };
  QByteArray bytes(1 << 20, 'x');
  write(bytes);
  const QString original = ContentFingerprint(path);
  ASSERT_EQ(original.size(), 32);  // 128 bits in hex
  write(bytes);
  EXPECT_EQ(ContentFingerprint(path), original);
  // The first and last 64 KiB, and the first of the blocks between.
  for (const qsizetype at : {qsizetype(0), bytes.size() - 1, qsizetype(65536)}) {
    QByteArray changed = bytes;
    changed[at] = 'y';
    write(changed);
    EXPECT_NE(ContentFingerprint(path), original) << at;
  }
  write(bytes + 'x');  // one byte more
  EXPECT_NE(ContentFingerprint(path), original);
  EXPECT_EQ(ContentFingerprint(dir.filePath("missing")), QString());
}

// Damaged pages of a store (a disk fault, a crash while it was written):
// the store is built again from the source, so at most the run that meets
// the damage fails, and every later run reads the source's rows. The pages
// of the schema and of the stamp stay whole, as the opening reads them.
TEST_F(StoreCacheTest, ADamagedStoreIsBuiltAgain) {
  LibraryRows rows;
  for (int i = 0; i < 3000; ++i) {
    rows.dico->push_back({QStringLiteral("MOT%1").arg(i, 5, 10, QLatin1Char('0')), QString()});
  }
  for (int i = 1; i <= 40; ++i) {
    rows.donnees->push_back(
        {"CO", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), Letters(3000, unsigned(i))});
  }
  ASSERT_TRUE(WriteSqliteLibrary(Source(), rows).ok());
  const QString expected = QStringLiteral("MOT00000 .. MOT02999 (3000), 120000 characters");
  ASSERT_EQ(AllRows(Source()), expected);
  const QString store = QDir(cache()).filePath(CacheFiles().value(0));
  constexpr qint64 kPage = 16384;
  // The two largest tables (a contenu of plain letters takes next to
  // nothing after its folded text).
  for (const char* table : {"dico", "textes"}) {
    QList<qint64> pages;
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(QFile::encodeName(store).constData(), &db), SQLITE_OK);
      sqlite3_stmt* query = nullptr;
      ASSERT_EQ(
          sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ?1", -1, &query, nullptr),
          SQLITE_OK);
      sqlite3_bind_text(query, 1, table, -1, SQLITE_STATIC);
      while (sqlite3_step(query) == SQLITE_ROW) pages << sqlite3_column_int64(query, 0);
      sqlite3_finalize(query);
      sqlite3_close(db);
    }
    ASSERT_GT(pages.size(), 2) << table;
    {
      QFile file(store);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      for (const qint64 page : pages) {  // numbered from 1
        ASSERT_TRUE(file.seek((page - 1) * kPage));
        file.write(QByteArray(8, '\xFF'));  // the page's b-tree header
      }
    }
    const QString first = AllRows(Source());
    if (first != expected) {
      EXPECT_EQ(first, QStringLiteral("<failed: La copie de travail (%1) de la bibliothèque %2 est "
                                      "endommagée ; elle sera refaite au prochain démarrage.>")
                           .arg(store, Source()));
    }
    EXPECT_EQ(AllRows(Source()), expected) << table;
    EXPECT_EQ(AllRows(Source()), expected) << table;
    EXPECT_EQ(CacheFiles().size(), 1) << table;
  }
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

// A child process that holds the build lock of `folder` (as a build does)
// until it is killed.
pid_t HoldBuildLock(const QString& folder) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const QString lock = QDir(folder).filePath(kBuildLockName);
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT, 0600);
    ::flock(fd, LOCK_EX);
    (void)!::write(ready[1], "x", 1);
    for (;;) ::pause();
  }
  char byte;
  (void)!::read(ready[0], &byte, 1);
  ::close(ready[0]);
  ::close(ready[1]);
  return child;
}

// The part files of builds that died are swept at every opening, the store
// current or not; the part file of a build that runs stays.
TEST_F(StoreCacheTest, PartFilesOfDeadBuildsAreSweptAtEveryOpening) {
  WriteWord(Source(), "AAAA");
  EXPECT_EQ(FirstWord(Source()), "AAAA");
  const QString store = QDir(cache()).filePath(CacheFiles().value(0));
  const pid_t gone = [] {  // a process id that no longer runs
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
  }();
  const pid_t building = HoldBuildLock(cache());
  ASSERT_GT(building, 0);
  const QString abandoned = store + QStringLiteral(".%1-0badcafe.part").arg(gone);
  const QString running = store + QStringLiteral(".%1-0badcafe.part").arg(building);
  for (const QString& path : {abandoned, running}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(FirstWord(Source()), "AAAA");  // current: opens at once
  EXPECT_FALSE(QFile::exists(abandoned));
  EXPECT_TRUE(QFile::exists(running));
  ::kill(building, SIGKILL);
  waitpid(building, nullptr, 0);
  EXPECT_EQ(FirstWord(Source()), "AAAA");
  EXPECT_FALSE(QFile::exists(running));
  EXPECT_EQ(CacheFiles(), QStringList({QFileInfo(store).fileName()}));
}

// Starts of several processes at once build a new library once: the others
// wait for that build and open its store.
TEST_F(StoreCacheTest, ConcurrentStartsBuildOnce) {
  LibraryRows rows;
  for (int i = 1; i <= 3000; ++i) {
    rows.donnees->push_back({"CO", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                             QString(400, QChar(u'a' + i % 26))});
  }
  ASSERT_TRUE(WriteSqliteLibrary(Source(), rows).ok());
  constexpr int kStarts = 6;
  std::vector<pid_t> children;
  for (int n = 0; n < kStarts; ++n) {
    const pid_t child = fork();
    if (child == 0) {
      bool built = false;
      auto library = OpenArticleDatabase(
          Source(),
          {.cache_folder = cache(), .on_rows_read = [&](qint64, qint64) { built = true; }});
      _exit(!library.ok() ? 2 : library.value()->donnees().RecordCount() != 3000 ? 3 : built);
    }
    children.push_back(child);
  }
  int builds = 0;
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_LE(WEXITSTATUS(status), 1);
    builds += WEXITSTATUS(status);
  }
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(CacheFiles().size(), 1);
}

// What is not a regular file at the store's path is no store: a FIFO there
// would make the opening wait for a writer for ever. It is replaced by the
// store built.
TEST_F(StoreCacheTest, AFifoAtTheStorePathIsNoStore) {
  WriteWord(Source(), "AAAA");
  EXPECT_EQ(FirstWord(Source()), "AAAA");
  const QString store = QDir(cache()).filePath(CacheFiles().value(0));
  ASSERT_TRUE(QFile::remove(store));
  ASSERT_EQ(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
  EXPECT_EQ(FirstWord(Source()), "AAAA");
  EXPECT_TRUE(QFileInfo(store).isFile());
  EXPECT_EQ(FirstWord(Source()), "AAAA");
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

// A library rewritten in place while its store is built reads as damaged,
// or gives rows of neither version: either way the user is told that it
// changed, and it is read again at the next start. The same whether the
// store is built in the cache folder or in memory.
TEST_F(StoreCacheTest, ALibraryRewrittenWhileItIsReadIsToldSo) {
  LibraryRows before, after;
  for (int i = 1; i <= 2000; ++i) {
    const QString numart = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
    before.donnees->push_back({"CO", numart, Letters(300, unsigned(i))});
    after.donnees->push_back({"JP", numart, Letters(200, unsigned(i + 7))});
  }
  ASSERT_TRUE(WriteSqliteLibrary(Source("after.dat"), after).ok());
  QFile rewritten(Source("after.dat"));
  ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
  const QByteArray after_bytes = rewritten.readAll();
  for (const bool in_memory : {false, true}) {
    SCOPED_TRACE(in_memory ? "in memory" : "in the cache folder");
    const QString cache = scratch_.filePath(in_memory ? "blocked" : "cache");
    if (in_memory) WriteFile(cache, "a file where the folder should be");
    ASSERT_TRUE(WriteSqliteLibrary(Source(), before).ok());
    auto library = OpenArticleDatabase(
        Source(), {.cache_folder = cache, .on_rows_read = [&](qint64 read, qint64) {
                     if (read == 500) WriteFile(Source(), after_bytes);  // in place
                   }});
    ASSERT_FALSE(library.ok());
    EXPECT_EQ(library.status().message(),
              QStringLiteral("La bibliothèque %1 a changé pendant sa lecture ; elle sera relue au "
                             "prochain démarrage.")
                  .arg(Source()));
    EXPECT_EQ(LibraryFailureInUserWords(Source(), library.status()),
              "elle a changé pendant sa lecture ; elle sera relue au prochain démarrage");
    if (!in_memory) {
      EXPECT_EQ(CacheFiles(), QStringList()) << "no store of neither version";
    }
    EXPECT_EQ(FirstWord(Source()), "<empty>") << "read again: the new version";
  }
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

// A store that cannot be written whole is never put in place.
TEST_F(StoreCacheTest, FullCacheFolderBuildsInMemoryAndLeavesNoStore) {
  testing::FullFileSystem disk;
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs of the test's own (mounting needs root)";
  ASSERT_TRUE(QDir(disk.path()).mkpath("cache"));
  disk.Fill();
  WriteWord(Source(), "AAAA");
  auto library = OpenArticleDatabase(Source(), {disk.FilePath("cache")});
  ASSERT_TRUE(library.ok()) << library.status().message().toStdString();
  EXPECT_EQ(library.value()->dico().Text(u"mot"), "AAAA");
  QStringList left = QDir(disk.FilePath("cache")).entryList(QDir::Files | QDir::Hidden);
  left.removeAll(kBuildLockName);  // the lock, empty, stays
  EXPECT_EQ(left, QStringList());
}

// When the store can be built neither in the full cache folder nor in
// memory (here the source cannot be read), the failure names the full
// folder in French, not in SQLite's English words, and says why memory
// failed too.
TEST_F(StoreCacheTest, AFullCacheFolderIsNamedWhenNothingCanBeBuilt) {
  testing::FullFileSystem disk;
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs of the test's own (mounting needs root)";
  ASSERT_TRUE(QDir(disk.path()).mkpath("cache"));
  disk.Fill();
  WriteWord(Source(), "AAAA");
  auto db = OpenCachedStore(Source(), {.cache_folder = disk.FilePath("cache")},
                            [](LibrarySink&) { return Status::Error("source illisible"); });
  ASSERT_FALSE(db.ok());
  EXPECT_EQ(db.status().message(),
            QStringLiteral("Le dossier %1 est plein : la copie de travail de la bibliothèque %2 "
                           "n'a pas pu y être faite, ni en mémoire : source illisible")
                .arg(disk.FilePath("cache"), Source()));
}

// A value longer than SQLite takes fails the build with SQLite's reason; it
// is not stored as NULL (which failed later, as a missing value).
TEST(BuildWorkingStoreTest, ValueTooLongForSqliteFailsWithTheReason) {
  SqliteDb db;
  ASSERT_TRUE(db.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).ok());
  sqlite3_limit(db.get(), SQLITE_LIMIT_LENGTH, 1000);
  const Status s = BuildWorkingStore(
      db, [](LibrarySink& sink) { return sink.AddArticle("CO", "000001", QString(5000, u'a')); },
      {});
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.message(), "string or blob too big");
}

// When the source fails, the store is at fault only if it refused a row
// handed to it before, even one it had not written yet.
TEST(BuildWorkingStoreTest, ASourceFailureBlamesTheStoreOnlyForARowItRefused) {
  const struct {
    int contenu_size;
    bool store_at_fault;
  } cases[] = {{10, false}, {5000, true}};
  for (const auto& c : cases) {
    SqliteDb db;
    ASSERT_TRUE(db.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE).ok());
    sqlite3_limit(db.get(), SQLITE_LIMIT_LENGTH, 1000);
    bool store_at_fault = !c.store_at_fault;
    const Status s = BuildWorkingStore(
        db,
        [&c](LibrarySink& sink) {
          for (int n = 1; n <= 3; ++n) {
            const int size = n == 2 ? c.contenu_size : 10;
            if (!sink.AddArticle("CO", QStringLiteral("00000%1").arg(n), Letters(size, 1)).ok()) {
              break;
            }
          }
          return Status::Error("source");
        },
        {}, &store_at_fault);
    EXPECT_EQ(s.message(), "source");
    EXPECT_EQ(store_at_fault, c.store_at_fault) << c.contenu_size;
  }
}

TEST(DefaultCacheFolderTest, OneFolderUnderTheUsersCacheFolderForEveryProgram) {
  const QString before = QCoreApplication::applicationName();
  for (const char* program : {"", "sorvane", "talvena-host"}) {
    QCoreApplication::setApplicationName(program);
    EXPECT_EQ(DefaultCacheFolder(),
              QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/sorvane")
        << program;
  }
  QCoreApplication::setApplicationName(before);
}

}  // namespace
}  // namespace sorvane
