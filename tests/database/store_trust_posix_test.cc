// Only the user's own files of the cache are trusted: a store, a lock or a
// folder that another user owns or can write is passed over (never removed
// unless it is the user's), the store is built elsewhere, and the user is
// told once. Whoever can write a store can seal it again, so its seals are
// no defence.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "database/article_database.h"
#include "database/store_cache.h"
#include "tests/support/test_files.h"

namespace sorvane {
namespace {

// The user id of "nobody" on Debian: files given to it belong to another user.
constexpr uid_t kOtherUser = 65534;

struct Owner {
  uid_t uid = 0;
  ino_t number = 0;
  bool operator==(const Owner&) const = default;
};
Owner OwnerOf(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return {};
  return {info.st_uid, info.st_ino};
}
bool GiveToOtherUser(const QString& path) {
  return ::lchown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser) == 0;
}
bool SetMode(const QString& path, mode_t mode) {
  return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

class StoreTrustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.isValid());
    LibraryRows rows;
    rows.dico->push_back({"ROOF", QString()});
    ASSERT_TRUE(WriteSqliteLibrary(Source(), rows).ok());
  }
  QString Source() const { return scratch_.filePath("talvena.dat"); }
  QString Path(const QString& name) const { return scratch_.filePath(name); }

  // One opening of the library with the cache folder `cache`: its first
  // word, whether it was built (rows read) and what the user was told.
  struct Opening {
    QString word;
    bool built = false;
    QStringList notices;
  };
  Opening Open(const QString& cache) {
    Opening opening;
    auto library = OpenArticleDatabase(
        Source(), {.cache_folder = cache,
                   .on_rows_read = [&](qint64, qint64) { opening.built = true; },
                   .on_notice = [&](const QString& text) { opening.notices << text; }});
    EXPECT_TRUE(library.ok()) << library.status().message().toStdString();
    if (library.ok() && !library.value()->dico().Eof()) {
      opening.word = library.value()->dico().Text(u"mot");
    }
    return opening;
  }
  // The store of the library in `cache`, built by a first opening.
  QString BuiltStore(const QString& cache) {
    EXPECT_TRUE(Open(cache).built);
    const QStringList stores = QDir(cache).entryList({"library-*.store"}, QDir::Files);
    EXPECT_EQ(stores.size(), 1);
    return QDir(cache).filePath(stores.value(0));
  }

  QTemporaryDir scratch_;
};

// Each case arranges the cache after a first build; the next opening must
// not read what it arranged, must leave another user's file where it is,
// must build the store elsewhere and say so once, naming what it passed
// over and where the store went.
TEST_F(StoreTrustTest, WhatIsNotTheUsersAloneIsPassedOverAndTold) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    bool needs_root;  // giving a file to another user
    // Arranges `cache` around `store`; gives the path passed over.
    std::function<QString(const QString& cache, const QString& store)> arrange;
    const char* where;  // where the store is built: "en mémoire" or "dans"
  };
  const Case cases[] = {
      {"another user's store", true,
       [](const QString&, const QString& store) {
         return GiveToOtherUser(store) ? store : QString();
       },
       "en mémoire"},
      {"a store that others can write", false,
       [](const QString&, const QString& store) {
         return SetMode(store, 0666) ? store : QString();
       },
       "dans"},
      {"another user's cache folder", true,
       [](const QString& cache, const QString&) {
         return GiveToOtherUser(cache) ? cache : QString();
       },
       "en mémoire"},
      {"another user's shared cache folder", true,
       [](const QString& cache, const QString&) {
         return SetMode(cache, 01777) && GiveToOtherUser(cache) ? cache : QString();
       },
       "en mémoire"},
      {"another user's lock, the store to be built", true,
       [](const QString& cache, const QString& store) {
         const QString lock = QDir(cache).filePath(kBuildLockName);
         return QFile::remove(store) && GiveToOtherUser(lock) ? lock : QString();
       },
       "en mémoire"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && !root) continue;
    const QString cache = Path(QStringLiteral("cache%1").arg(++n));
    const QString store = BuiltStore(cache);
    const QString passed_over = c.arrange(cache, store);
    ASSERT_FALSE(passed_over.isEmpty());
    const Owner before = OwnerOf(passed_over);

    const Opening opening = Open(cache);
    EXPECT_EQ(opening.word, "ROOF");
    EXPECT_TRUE(opening.built) << "what was passed over was read";
    ASSERT_EQ(opening.notices.size(), 1);
    EXPECT_TRUE(opening.notices[0].contains(passed_over)) << opening.notices[0].toStdString();
    EXPECT_TRUE(opening.notices[0].contains(QString::fromUtf8(c.where)))
        << opening.notices[0].toStdString();
    if (before.uid != ::geteuid()) {
      EXPECT_EQ(OwnerOf(passed_over), before) << "left as it was";
    }
  }
}

// A cache folder of the user's that others can write (made under a mask of
// 002, or opened to all) is closed to them, and its store, the user's own,
// opens as before.
TEST_F(StoreTrustTest, AFolderOfTheUsersThatOthersCanWriteIsClosedToThem) {
  for (const mode_t mode : {0775, 0777, 01777}) {
    SCOPED_TRACE(mode);
    const QString cache = Path(QStringLiteral("cache%1").arg(mode, 0, 8));
    BuiltStore(cache);
    ASSERT_TRUE(SetMode(cache, mode));
    const Opening opening = Open(cache);
    EXPECT_EQ(opening.word, "ROOF");
    EXPECT_FALSE(opening.built);
    EXPECT_EQ(opening.notices, QStringList());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(cache).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & (S_IWGRP | S_IWOTH), 0u);
  }
}

// A cache folder reached through a link to another user's folder is that
// user's folder.
TEST_F(StoreTrustTest, ALinkToAnotherUsersFolderIsThatUsersFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const QString theirs = Path("theirs");
  BuiltStore(theirs);
  ASSERT_TRUE(GiveToOtherUser(theirs));
  ASSERT_TRUE(QFile::link(theirs, Path("cache")));
  const Opening opening = Open(Path("cache"));
  EXPECT_EQ(opening.word, "ROOF");
  EXPECT_TRUE(opening.built);
  ASSERT_EQ(opening.notices.size(), 1);
  EXPECT_EQ(QDir(theirs).entryList({"library-*.store"}, QDir::Files).size(), 1);
}

// The default folder under $XDG_CACHE_HOME, when it is not the user's
// alone, gives way to the user's own cache folder under the home folder,
// where the store is built once and then opened.
TEST_F(StoreTrustTest, ASharedDefaultFolderGivesWayToTheOneUnderTheHome) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const QByteArray saved_cache = qgetenv("XDG_CACHE_HOME"), saved_home = qgetenv("HOME");
  const QString shared = Path("shared");
  ASSERT_TRUE(QDir().mkpath(shared + "/sorvane"));
  ASSERT_TRUE(SetMode(shared + "/sorvane", 01777));
  ASSERT_TRUE(GiveToOtherUser(shared + "/sorvane"));
  ASSERT_TRUE(QDir().mkpath(Path("home")));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(shared));
  qputenv("HOME", QFile::encodeName(Path("home")));
  const Opening first = Open(QString());
  const Opening second = Open(QString());
  qputenv("XDG_CACHE_HOME", saved_cache);
  qputenv("HOME", saved_home);

  EXPECT_EQ(first.word, "ROOF");
  EXPECT_TRUE(first.built);
  ASSERT_EQ(first.notices.size(), 1);
  EXPECT_TRUE(first.notices[0].contains("dans " + Path("home") + "/.cache/sorvane"))
      << first.notices[0].toStdString();
  EXPECT_FALSE(second.built) << "the store under the home folder is opened";
  EXPECT_EQ(second.notices.size(), 1);
  EXPECT_EQ(QDir(Path("home/.cache/sorvane")).entryList({"library-*.store"}, QDir::Files).size(),
            1);
  EXPECT_EQ(QDir(shared + "/sorvane").entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The folder and the lock a build makes are the user's alone; the part
// files of another user are never swept, even of a process that is gone.
TEST_F(StoreTrustTest, TheFolderAndTheLockAreMadeForTheUserAloneAndOthersFilesStay) {
  const QString cache = Path("cache");
  const QString store = BuiltStore(cache);
  const auto mode = [](const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
  };
  EXPECT_EQ(mode(cache), 0700u);
  EXPECT_EQ(mode(QDir(cache).filePath(kBuildLockName)), 0600u);
  if (::geteuid() != 0) return;
  // A process id that cannot run: the part file's build is gone.
  const QString theirs = store + ".999999999-0badcafe.part";
  const QString mine = store + ".999999998-0badcafe.part";
  WriteFile(theirs, "x");
  WriteFile(mine, "x");
  ASSERT_TRUE(GiveToOtherUser(theirs));
  EXPECT_FALSE(Open(cache).built);
  EXPECT_TRUE(QFile::exists(theirs));
  EXPECT_FALSE(QFile::exists(mine));
}

}  // namespace
}  // namespace sorvane
