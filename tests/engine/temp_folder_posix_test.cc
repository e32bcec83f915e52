/*
 * Runs the choice of a temporary folder, the message given when there is none, the writing of a
 * result file and the sweep of old scratch folders against real folders with real modes and
 * owners. The fixture builds a new tree for each test, and the places to try are passed in as
 * values, so the environment variables of the machine play no part. Within a test that loops over
 * cases the tree is shared, so what one case leaves under system/ is still there for the next
 * unless the loop removes it. Cases that depend on another owner run only as root.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <functional>

#include "base/temp_folder.h"
#include "engine/result_file.h"

namespace sorvane {
namespace {

// Uses lstat, so a link would report its own mode and not that of its target. A path that can't be
// examined gives 0, which no expected mode here equals, so a missing file fails the comparison.
// The mask keeps the sticky bit along with the permissions.
mode_t ModeOf(const QString& path) {
  struct stat info;
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// Folders under a test folder: tmpdir/ (writable), runtime/ (0700),
// open-runtime/ (0755), shared/ (0777), group-shared/ (0770), sticky/
// (01777), theirs/ (another user's, 0777, made only by root), a-file,
// system/ (the system temporary folder).
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const std::pair<const char*, mode_t> folders[] = {
        {"tmpdir", 0755},       {"runtime", 0700}, {"open-runtime", 0755}, {"shared", 0777},
        {"group-shared", 0770}, {"sticky", 01777}, {"theirs", 01777},      {"system", 0755}};
    for (const auto& [folder, mode] : folders) {
      ASSERT_TRUE(root_.mkpath(folder));
      // The mode is set explicitly because a new folder's mode is cut down by the umask: with 022,
      // shared/ would come out as 0755 instead of 0777 and the cases about open folders would test
      // nothing.
      ASSERT_EQ(::chmod(QFile::encodeName(Path(folder)).constData(), mode), 0);
    }
    // Giving a folder to another user takes root. For an ordinary user theirs/ stays their own,
    // just like sticky/, which is why the cases that expect it to be refused carry needs_root.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(QFile::encodeName(Path("theirs")).constData(), 65534, 65534), 0);
    }
    QFile file(Path("a-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // An empty name stands for an unset variable and must stay an empty path; joined to the root it
  // would name the test folder itself.
  QString Path(const QString& name) const {
    return name.isEmpty() ? QString() : root_.filePath(name);
  }
  QString Own() const { return Path(QStringLiteral("system/talvena-%1").arg(::geteuid())); }

  QTemporaryDir dir_;
  // Declared after dir_ because members are initialised in that order and this one reads dir_'s
  // path.
  QDir root_{dir_.path()};
};

TEST_F(TempFolderTest, FirstPlaceThatQualifies) {
  struct Case {
    const char* name;
    const char* tmpdir;
    const char* runtime;
    const char* expected;  // "own": system/talvena-<uid>
    // Has a default so that only the rows that need root mention it.
    bool needs_root = false;
  } cases[] = {
      {"TMPDIR, a writable folder", "tmpdir", "runtime", "tmpdir"},
      {"TMPDIR open to all, sticky", "sticky", "runtime", "sticky"},
      // Others could plant or replace select.tmp there.
      {"TMPDIR open to all, not sticky: the runtime folder", "shared", "runtime", "runtime"},
      {"TMPDIR open to the group, not sticky: own folder", "group-shared", "", "own"},
      {"TMPDIR another user's, sticky: the runtime folder", "theirs", "runtime", "runtime", true},
      {"TMPDIR missing: the runtime folder", "missing", "runtime", "runtime"},
      {"TMPDIR a file: the runtime folder", "a-file", "runtime", "runtime"},
      {"TMPDIR unset: the runtime folder", "", "runtime", "runtime"},
      {"TMPDIR missing, no runtime folder: own folder, not /", "missing", "", "own"},
      {"runtime folder open to others: own folder", "", "open-runtime", "own"},
      {"runtime folder missing: own folder", "", "missing", "own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without root, theirs/ would qualify as sticky/ does, and the expected runtime folder would
    // be wrong.
    if (c.needs_root && ::geteuid() != 0) continue;
    const QString folder = TempFolderAmong(
        {.tmpdir = Path(c.tmpdir), .runtime_dir = Path(c.runtime), .system_temp = Path("system")});
    // "own" is a marker, not a folder of the tree: for uid 1000 it becomes
    // <root>/system/talvena-1000, while "runtime" becomes <root>/runtime. The answer ends with a
    // slash in both cases.
    const QString expected = QString(c.expected) == "own" ? Own() : Path(c.expected);
    EXPECT_EQ(folder, expected + "/");
  }
}

TEST_F(TempFolderTest, OwnFolderIsCreatedPrivate) {
  // With the other two places left empty, only the user's own folder can be the answer.
  ASSERT_EQ(TempFolderAmong({.system_temp = Path("system")}), Own() + "/");
  EXPECT_EQ(ModeOf(Own()), 0700u);
  // Found again, as it is, at the next call.
  EXPECT_EQ(TempFolderAmong({.system_temp = Path("system")}), Own() + "/");
}

// Someone else prepared the folder's name: it is not used.
TEST_F(TempFolderTest, OwnFolderThatIsNotPrivateIsRefused) {
  struct Case {
    const char* name;
    std::function<void(const QString&)> prepare;
  } cases[] = {
      {"open to others",
       [](const QString& own) {
         ::mkdir(QFile::encodeName(own).constData(), 0777);
         ::chmod(QFile::encodeName(own).constData(), 0777);
       }},
      {"a link to a folder", [this](const QString& own) { QFile::link(Path("tmpdir"), own); }},
      {"a file",
       [](const QString& own) {
         QFile file(own);
         file.open(QIODevice::WriteOnly);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: remove() takes away a file or the link itself and fails on a folder,
    // which the next line then deletes. The other way round, the link left by the second case
    // would be followed into tmpdir/.
    QFile::remove(Own());
    QDir(Own()).removeRecursively();
    c.prepare(Own());
    // An empty answer also shows that system/ itself is not used as a fallback.
    EXPECT_EQ(TempFolderAmong({.system_temp = Path("system")}), "");
  }
}

// When no place qualifies, the message names each place tried with what is
// wrong with it, and the variable that gives a folder.
TEST_F(TempFolderTest, NoFolderNamesThePlacesTried) {
  // The target is 0755, so it would be refused as a runtime folder for its mode too; the message
  // expected below requires the link to be reported instead.
  const QString link = Path("link");
  ASSERT_TRUE(QFile::link(Path("tmpdir"), link));
  struct Case {
    const char* tmpdir;
    const char* runtime;
    const char* system;
    // When this is empty and the system folder is a-file, the user's own folder would lie under a
    // plain file, so creating it must fail.
    const char* own_is;  // what stands at <system>/talvena-<uid>: "file", "link" or nothing
    QString tried;       // %1 the test folder, %2 the user's own folder
    bool needs_root = false;
  } cases[] = {
      {"shared", "open-runtime", "system", "file",
       "TMPDIR, %1/shared, est ouvert en écriture aux autres utilisateurs ; XDG_RUNTIME_DIR, "
       "%1/open-runtime, est ouvert aux autres utilisateurs ; %2 n'est pas un dossier"},
      {"", "missing", "system", "link",
       "TMPDIR n'est pas défini ; XDG_RUNTIME_DIR, %1/missing, n'existe pas ; %2 est un lien "
       "symbolique"},
      {"a-file", "", "a-file", "",
       "TMPDIR, %1/a-file, n'est pas un dossier ; XDG_RUNTIME_DIR n'est pas défini ; %2 "
       "n'existe pas et n'a pas pu être créé"},
      {"theirs", "link", "system", "file",
       "TMPDIR, %1/theirs, est partagé avec les autres utilisateurs ; XDG_RUNTIME_DIR, %1/link, "
       "est un lien symbolique ; %2 n'est pas un dossier",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tried.toStdString());
    if (c.needs_root && ::geteuid() != 0) continue;
    const TempFolderPlaces places{
        .tmpdir = Path(c.tmpdir), .runtime_dir = Path(c.runtime), .system_temp = Path(c.system)};
    const QString own =
        QDir(Path(c.system)).filePath(QStringLiteral("talvena-%1").arg(::geteuid()));
    // Three rows share system/, and a link can't be made over a name that exists: the file from
    // the first row has to go before the second row puts its link there.
    QFile::remove(own);
    if (QByteArray(c.own_is) == "file") {
      QFile file(own);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    } else if (QByteArray(c.own_is) == "link") {
      ASSERT_TRUE(QFile::link(Path("tmpdir"), own));
    }
    ASSERT_EQ(TempFolderAmong(places), "");
    EXPECT_EQ(NoTempFolderInUserWords(places).toStdString(),
              ("aucun dossier temporaire n'est réservé à l'utilisateur (" +
               QString(c.tried).arg(dir_.path(), own) +
               ") : donnez dans la variable TMPDIR un dossier à vous que les autres ne peuvent "
               "pas modifier")
                  .toStdString());
  }
}

TEST_F(TempFolderTest, ResultFileIsReadableByTheUserAlone) {
  const QString path = Path("tmpdir/select.tmp");
  QFile earlier(path);
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.close();
  // The earlier file is readable by others, so the first check fails if the write keeps the mode
  // it finds. The second write, after the removal, covers a file created from nothing.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
  ASSERT_TRUE(WriteResultFile(path, PostingList(), "a", "b", 50).ok());
  EXPECT_EQ(ModeOf(path), 0600u);
  QFile::remove(path);
  ASSERT_TRUE(WriteResultFile(path, PostingList(), "a", "b", 50).ok());
  EXPECT_EQ(ModeOf(path), 0600u);
}

// The scratch folders earlier versions of sorvane-query left: those of the
// user's untouched for an hour go, with the files such a folder holds; a
// recent one (maybe a live run's), one holding anything else, a link to a
// folder, another name and another user's stay.
TEST_F(TempFolderTest, SweepRemovesOnlyOldScratchFoldersOfTheUser) {
  const QString temp = Path("tmpdir");
  // The files are made before the folder is dated, since adding an entry would refresh its
  // modification time. Only the folder is set back, by 7200 seconds, twice the hour; the files
  // inside stay recent and must not save it. A failed assertion leaves this lambda, not the test.
  const auto make = [&](const QString& name, const QStringList& files, bool old) {
    ASSERT_TRUE(QDir(temp).mkpath(name));
    for (const QString& file : files) {
      QFile f(QDir(temp).filePath(name + "/" + file));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    if (!old) return;
    const struct timespec hours_ago[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(QDir(temp).filePath(name)).constData(),
                          hours_ago, 0),
              0);
  };
  make("sorvane-query-aB3dE5", {"select.tmp"}, true);
  make("sorvane-query-Zz9Yy8", {".sorvane-12-ab.part"}, true);
  make("sorvane-query-000000", {}, true);
  // Holds the same file as the first folder, so its age alone keeps it.
  make("sorvane-query-fresh1", {"select.tmp"}, false);
  make("sorvane-query-other1", {"notes.txt"}, true);
  // Seven characters after the prefix where the swept names have six; it is old and empty
  // otherwise.
  make("sorvane-query-toolong", {}, true);
  make("elsewhere", {}, true);
  ASSERT_TRUE(
      QFile::link(QDir(temp).filePath("elsewhere"), QDir(temp).filePath("sorvane-query-link01")));
  QStringList kept = {"elsewhere", "sorvane-query-fresh1", "sorvane-query-link01",
                      "sorvane-query-other1", "sorvane-query-toolong"};
  if (::geteuid() == 0) {
    make("sorvane-query-theirs", {}, true);
    ASSERT_EQ(::chown(QFile::encodeName(QDir(temp).filePath("sorvane-query-theirs")).constData(),
                      65534, 65534),
              0);
    kept << "sorvane-query-theirs";
  }

  SweepTempFolder(temp);
  // The root-only name was appended last but belongs before "toolong" in the sorted listing.
  kept.sort();
  EXPECT_EQ(QDir(temp)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
                .join(' ')
                .toStdString(),
            kept.join(' ').toStdString());
  // The listing covers only the top level, so a sweep that emptied this folder but left it
  // standing would show only here.
  EXPECT_TRUE(QFile::exists(QDir(temp).filePath("sorvane-query-other1/notes.txt")));
}

// A run that needs no temporary folder makes none: the private folder is
// looked for, not created.
TEST_F(TempFolderTest, ExistingFolderIsNotCreated) {
  const TempFolderPlaces places{.system_temp = Path("system")};
  // Must come before the call that creates the folder; the same call at the end then finds it,
  // which shows that false prevents creation and not the search.
  EXPECT_EQ(TempFolderAmong(places, false), QString());
  EXPECT_FALSE(QFile::exists(Own()));
  EXPECT_EQ(TempFolderAmong(places), WithTrailingSeparator(Own()));
  EXPECT_EQ(TempFolderAmong(places, false), WithTrailingSeparator(Own()));
}

}  // namespace
}  // namespace sorvane
