#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "base/system_file_name.h"
#include "base/temp_folder.h"
#include "engine/article_key.h"
#include "engine/result_file.h"
#include "tests/support/full_file_system.h"
#include "tests/support/special_files.h"
#include "tests/support/test_files.h"

namespace sorvane {
namespace {

PostingList Keys(std::initializer_list<std::pair<const char*, int>> articles) {
  PostingList list;
  for (const auto& [code, number] : articles) {
    list += *MakeArticleKey(QString::fromLatin1(code), QString::number(number));
  }
  return list;
}

// n articles of category CO numbered 1..n.
PostingList Articles(int n) {
  PostingList list;
  for (int i = 1; i <= n; ++i) list += *MakeArticleKey(u"CO", QString::number(i));
  return list;
}

TEST(ResultFileBytes, WritesTermsThenAnswersWithCrLf) {
  struct Case {
    PostingList answers;
    QString first, second;
    int limit;
    QByteArray bytes;
  };
  const Case cases[] = {
      {Keys({{"CO", 123}, {"VP", 42}}), "garantie*", "vice", 50,
       "garantie*\r\nvice\r\nCO000123\r\nVP000042\r\n"},
      {PostingList(), "", "", 50, "\r\n\r\n"},                                   // no answer
      {Keys({{"DI", 7}}), "", "", 50, "\r\n\r\nDI000007\r\n"},                   // no must-word
      {Keys({{"VP", 7}}), "chien", "", 50, "chien\r\n\r\nVP000007\r\n"},         // one must-word
      {Keys({{"JP", 1000}, {"CO", 1}}), "a", "b", 0, "a\r\nb\r\nJP001000\r\n"},  // limit 0: one
      {Keys({{"CO", 1}, {"EU", 2}}), "a", "b", 1, "a\r\nb\r\nCO000001\r\n"},
      {Keys({{"CO", 16777215}}), "x", "y", 50, "x\r\ny\r\nCO777215\r\n"},  // last six digits
      // Terms in Windows-1252; a key whose letter is not A..K cannot be
      // decoded and gives no line.
      {QStringLiteral("L\u0000\u0000\u0001") + Keys({{"CO", 5}}), "Éviction", "œuvre", 50,
       "\xC9viction\r\n\x9Cuvre\r\nCO000005\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResultFileBytes(c.answers, c.first, c.second, c.limit), c.bytes) << c.bytes.data();
  }
}

TEST(ResultFileBytes, CutsAtTheLimit) {
  const QByteArray bytes = ResultFileBytes(Articles(600), "a", "b", 500);
  EXPECT_EQ(bytes.count("\r\n"), 502);
  EXPECT_TRUE(bytes.endsWith("CO000500\r\n"));
  EXPECT_EQ(ResultFileBytes(Articles(3), "a", "b", 50).count("\r\n"), 5);
}

TEST(TempFolder, EndsWithOneSeparator) {
  EXPECT_EQ(WithTrailingSeparator("/tmp/x"), QDir::toNativeSeparators("/tmp/x/"));
  EXPECT_EQ(WithTrailingSeparator("/tmp/x/"), QDir::toNativeSeparators("/tmp/x/"));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray saved = qgetenv("TMPDIR");
  qputenv("TMPDIR", dir.path().toLocal8Bit());
  const QString folder = TempFolder();
  const QString path = ResultFilePath();
  qputenv("TMPDIR", saved);
  EXPECT_EQ(folder, QDir::toNativeSeparators(dir.path() + "/"));
  EXPECT_EQ(path, folder + "select.tmp");
}

class WriteResultFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path() const { return dir_.filePath("select.tmp"); }
  QStringList FolderEntries() const { return QDir(dir_.path()).entryList(QDir::Files); }
  // Everything in the folder, hidden names and links included.
  QStringList AllEntries() const {
    return QDir(dir_.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
  }
  QTemporaryDir dir_;
};

TEST_F(WriteResultFileTest, ReplacesAnEarlierFileEntirely) {
  ASSERT_TRUE(WriteResultFile(Path(), Articles(40), "long", "run", 500).ok());
  ASSERT_TRUE(WriteResultFile(Path(), Keys({{"VP", 7}}), "court", "", 50).ok());
  EXPECT_EQ(FileBytes(Path()), "court\r\n\r\nVP000007\r\n");
  EXPECT_EQ(FolderEntries(), QStringList{"select.tmp"});  // no temporary left beside it
}

TEST_F(WriteResultFileTest, FolderThatDoesNotExistIsAnError) {
  const QString path = dir_.filePath("missing/select.tmp");
  const Status status = WriteResultFile(path, Articles(2), "a", "b", 50);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.message(),
            QString::fromUtf8("Le fichier des réponses %1 n'a pas pu être écrit : le dossier ou le "
                              "fichier n'existe pas.")
                .arg(path));
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WriteResultFileTest, FolderInThePlaceOfTheFileIsAnError) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("select.tmp"));
  const Status status = WriteResultFile(Path(), Articles(2), "a", "b", 50);
  EXPECT_EQ(
      status.message(),
      QString::fromUtf8("Le fichier des réponses %1 n'a pas pu être écrit : c'est un dossier, "
                        "pas un fichier.")
          .arg(Path()));
}

// What another user may plant at select.tmp in a shared folder: a link is
// never written through (its target, a file of the user's, keeps its bytes
// and no file appears where a dangling one points), and another user's file
// is not replaced. The write fails with the reason; the planted entry stays
// as it was and no temporary file is left.
TEST_F(WriteResultFileTest, LinkOrAnotherUsersFileIsRefused) {
  const QString victim = dir_.filePath("victim.txt");
  const QString link_reason = QString::fromUtf8("c'est un lien symbolique, pas un fichier");
  struct Case {
    const char* name;
    bool needs_root;  // to give a file to another user
    std::function<void()> plant;
    QString reason;
  };
  const Case cases[] = {
      {"a link to a file of the user's", false, [&] { ASSERT_TRUE(QFile::link(victim, Path())); },
       link_reason},
      {"a link to nothing yet", false,
       [&] { ASSERT_TRUE(QFile::link(dir_.filePath("created.txt"), Path())); }, link_reason},
      {"a link to a folder", false, [&] { ASSERT_TRUE(QFile::link(dir_.path(), Path())); },
       link_reason},
      {"another user's file", true,
       [&] {
         WriteFile(Path(), "theirs");
         ASSERT_EQ(::chown(QFile::encodeName(Path()).constData(), 65534, 65534), 0);
       },
       QString::fromUtf8("le fichier appartient à un autre utilisateur")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && ::geteuid() != 0) continue;
    WriteFile(victim, "précieux");
    c.plant();
    const QStringList planted = AllEntries();
    const QFileInfo before(Path());

    const Status status = WriteResultFile(Path(), Articles(2), "a", "b", 50);
    EXPECT_EQ(status.message().toStdString(),
              QString::fromUtf8("Le fichier des réponses %1 n'a pas pu être écrit : %2.")
                  .arg(Path(), c.reason)
                  .toStdString());
    EXPECT_EQ(FileBytes(victim), "précieux");
    EXPECT_EQ(AllEntries().join(' ').toStdString(), planted.join(' ').toStdString());
    const QFileInfo after(Path());
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget());
    if (!before.isSymLink()) {
      EXPECT_EQ(FileBytes(Path()), "theirs");
    }
    QFile::remove(Path());
  }
}

// A device or a FIFO at the path of an output the user named (--output
// /dev/null, or a pipe to a reader) is written into as it is and never
// replaced by a file, nor removed when the write fails.
TEST_F(WriteResultFileTest, FifoOfAnOutputIsWrittenIntoAndStays) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path()).constData(), 0600), 0);
  // More than a pipe holds, so the writer has to wait for the reader.
  const PostingList answers = Articles(20000);
  testing::FifoReader reader(Path());
  const Status status =
      WriteResultFile(Path(), answers, "a", "b", 100000, SpecialFiles::kWrittenInto);
  EXPECT_TRUE(status.ok()) << status.message().toStdString();
  EXPECT_EQ(reader.Finish(), ResultFileBytes(answers, "a", "b", 100000));
  struct stat info;
  ASSERT_EQ(::lstat(QFile::encodeName(Path()).constData(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(AllEntries().join(' ').toStdString(), "select.tmp");
}

TEST_F(WriteResultFileTest, DeviceOfAnOutputIsWrittenIntoAndStays) {
  struct Case {
    const char* device;
    const char* failure;  // nullptr: written
  };
  const Case cases[] = {{"/dev/null", nullptr}, {"/dev/full", "le disque est plein"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    QFile::remove(Path());
    if (!testing::CopyOfDevice(c.device, Path())) GTEST_SKIP() << "making a device needs root";
    struct stat planted;
    ASSERT_EQ(::lstat(QFile::encodeName(Path()).constData(), &planted), 0);

    const Status status =
        WriteResultFile(Path(), Articles(3), "a", "b", 50, SpecialFiles::kWrittenInto);
    if (c.failure) {
      EXPECT_EQ(status.message().toStdString(),
                QString::fromUtf8("Le fichier des réponses %1 n'a pas pu être écrit : %2.")
                    .arg(Path(), QString::fromUtf8(c.failure))
                    .toStdString());
    } else {
      EXPECT_TRUE(status.ok()) << status.message().toStdString();
    }
    struct stat info;
    ASSERT_EQ(::lstat(QFile::encodeName(Path()).constData(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(info.st_rdev, planted.st_rdev);
    EXPECT_EQ(info.st_mode, planted.st_mode);  // its own permissions, not the answers' 0600
    EXPECT_EQ(AllEntries().join(' ').toStdString(), "select.tmp");
  }
}

// The window's select.tmp is a regular file or nothing: a FIFO there (one
// another user planted in the user's sticky temporary folder would pass
// the answers to that user, or, unread, hold the window for ever) or a
// device is never opened. Another user's FIFO is refused for an output the
// user named as well. The FIFO has a reader, so that a write into it does
// not wait: it shows as bytes read.
TEST_F(WriteResultFileTest, FifoOrDeviceWhereOnlyAFileMayBeIsRefused) {
  ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 01777), 0);
  const QString pipe_reason = QString::fromUtf8("c'est un tube nommé (FIFO), pas un fichier");
  const QString theirs_reason = QString::fromUtf8("le fichier appartient à un autre utilisateur");
  enum Planted { kOwnFifo, kOtherUsersFifo, kDevice };
  struct Case {
    const char* name;
    Planted planted;
    SpecialFiles special;
    QString reason;
  };
  const Case cases[] = {
      {"the user's FIFO at select.tmp", kOwnFifo, SpecialFiles::kRefused, pipe_reason},
      {"another user's FIFO at select.tmp", kOtherUsersFifo, SpecialFiles::kRefused, pipe_reason},
      {"another user's FIFO as an output", kOtherUsersFifo, SpecialFiles::kWrittenInto,
       theirs_reason},
      {"a device at select.tmp", kDevice, SpecialFiles::kRefused,
       QString::fromUtf8("c'est un périphérique, pas un fichier")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(Path());
    const QByteArray name = QFile::encodeName(Path());
    if (c.planted == kDevice) {
      if (!testing::CopyOfDevice("/dev/null", Path())) continue;  // needs root
    } else {
      ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
      if (c.planted == kOtherUsersFifo &&
          (::geteuid() != 0 || ::chown(name.constData(), 65534, 65534) != 0)) {
        continue;  // giving a FIFO to another user needs root
      }
    }
    std::optional<testing::FifoReader> reader;
    if (c.planted != kDevice) reader.emplace(Path());
    struct stat planted;
    ASSERT_EQ(::lstat(name.constData(), &planted), 0);

    const Status status = WriteResultFile(Path(), Articles(3), "a", "b", 50, c.special);
    EXPECT_EQ(status.message().toStdString(),
              QString::fromUtf8("Le fichier des réponses %1 n'a pas pu être écrit : %2.")
                  .arg(Path(), c.reason)
                  .toStdString());
    if (reader) {
      EXPECT_EQ(reader->Finish(), QByteArray());
    }
    struct stat info;
    ASSERT_EQ(::lstat(name.constData(), &info), 0);
    EXPECT_EQ(info.st_mode, planted.st_mode);
    EXPECT_EQ(info.st_uid, planted.st_uid);
    EXPECT_EQ(AllEntries().join(' ').toStdString(), "select.tmp");
  }
}

// A name from the command line that is not UTF-8 ("réponses" in Latin-1, in
// a folder so named too) is written under its own bytes, not under a name
// with U+FFFD in it.
TEST_F(WriteResultFileTest, NameThatIsNotUtf8IsThatFile) {
  const QByteArray folder = QFile::encodeName(dir_.path()) + "/dossier\xE9";
  ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
  const QByteArray name = folder + "/r\xE9ponses.txt";
  for (const char* term : {"premier", "second"}) {  // created, then replaced
    ASSERT_TRUE(WriteResultFile(FileNameFromSystem(name), Keys({{"VP", 7}}), term, "", 50).ok());
    QFile written;
    const int fd = ::open(name.constData(), O_RDONLY);
    ASSERT_GE(fd, 0) << term;
    ASSERT_TRUE(written.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_EQ(written.readAll(), QByteArray(term) + "\r\n\r\nVP000007\r\n");
  }
  EXPECT_EQ(FolderEntries(), QStringList{});  // nothing beside the folder
  QList<QByteArray> inside;
  DIR* listing = ::opendir(folder.constData());
  ASSERT_NE(listing, nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0) {
      inside << entry->d_name;
    }
  }
  ::closedir(listing);
  EXPECT_EQ(inside, QList<QByteArray>{"r\xE9ponses.txt"});  // no temporary left
}

// No temporary folder of the user's own: TempFolder() is empty, and so is
// the path the window is given.
TEST_F(WriteResultFileTest, NoFolderIsAnError) {
  const Status status = WriteResultFile(QString(), Articles(2), "a", "b", 50);
  EXPECT_EQ(status.message(),
            QString::fromUtf8("Le fichier des réponses select.tmp n'a pas pu être écrit : ") +
                NoTempFolderInUserWords() + u'.');
}

// A write that fails (a full disk, the file-size limit of the process) must
// not leave a partial or empty file, nor the earlier run's file, for the host
// to read. The small content fits in any write buffer: its failure shows only
// when the buffer is flushed.
TEST_F(WriteResultFileTest, FailedWriteLeavesNoFile) {
  struct Case {
    const char* name;
    PostingList answers;
  };
  const Case cases[] = {{"large", Articles(5000)}, {"smaller than a buffer", Articles(1)}};
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteResultFile(Path(), Articles(3), "old", "run", 50).ok());
    Status status = Status::Ok();
    {
      testing::WriteSizeLimit limit(8);
      status = WriteResultFile(Path(), c.answers, "new", "run", 10000000);
    }
    EXPECT_TRUE(
        status.message().endsWith(QString::fromUtf8(" : le fichier dépasse la taille permise.")))
        << c.name << ": " << status.message().toStdString();
    EXPECT_FALSE(QFile::exists(Path())) << c.name;
    EXPECT_TRUE(FolderEntries().isEmpty()) << c.name;
  }
}

TEST(WriteResultFileOnFullDisk, FailsAndLeavesNoFile) {
  testing::FullFileSystem disk;
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs of the test's own (mounting needs root)";
  const QString path = disk.FilePath("select.tmp");
  ASSERT_TRUE(WriteResultFile(path, Articles(3), "old", "run", 50).ok());
  disk.Fill();

  const Status status = WriteResultFile(path, Articles(1), "new", "run", 50);
  EXPECT_EQ(
      status.message(),
      QString::fromUtf8("Le fichier des réponses %1 n'a pas pu être écrit : le disque est plein.")
          .arg(path));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList{});
}

}  // namespace
}  // namespace sorvane
