/*
 * Exercises CopyFileReplacing on real files, in a temporary tree and, for the full disk, on a file
 * system of its own. A success must give the destination the new bytes; a failure must leave the
 * installed file as it was. The tests therefore check the returned status, the destination's bytes
 * and the folder's file list, where a leftover temporary would show.
 */
#include "app/install_copy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/full_file_system.h"
#include "tests/support/startup_stand_ins.h"

namespace sorvane {
namespace {

class CopyFileReplacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("bin"));
    ASSERT_TRUE(QDir(dir_.path()).mkpath("host/outils"));
    source_ = dir_.filePath("bin/sorvane");
    WriteFile(source_, "new program");
    // setPermissions replaces the whole set, so the owner's execute bit is added to the bits
    // already there.
    QFile::setPermissions(source_, QFile::permissions(source_) | QFile::ExeOwner);
  }
  // Hidden files are listed too: a temporary whose name starts with a dot would otherwise go
  // unnoticed.
  QStringList FilesIn(const QString& folder) const {
    return QDir(dir_.filePath(folder)).entryList(QDir::Files | QDir::Hidden);
  }

  QTemporaryDir dir_;
  QString source_;
};

TEST_F(CopyFileReplacingTest, ReplacesTheDestinationAndKeepsItRunnable) {
  const QString destination = dir_.filePath("host/outils/sorvane");
  // The old text has 36 bytes and the new one 11: writing over it without truncating would leave
  // 25 old bytes at the end.
  WriteFile(destination, "old program, longer than the new one");
  ASSERT_TRUE(CopyFileReplacing(source_, destination).ok());
  EXPECT_EQ(FileBytes(destination), "new program");
#ifndef _WIN32
  // Windows runs a program by its name, whatever its permissions.
  EXPECT_TRUE(QFile::permissions(destination) & QFile::ExeOwner);
#endif
  EXPECT_EQ(FilesIn("host/outils"), QStringList{"sorvane"});  // no temporary left
}

TEST_F(CopyFileReplacingTest, FailsWithoutChangingAnything) {
  WriteFile(dir_.filePath("host/outils/sorvane"), "installed");
#ifndef _WIN32
  ASSERT_TRUE(QFile::link(dir_.filePath("host/outils/sorvane"), dir_.filePath("host/link")));
#endif
  struct Case {
    const char* name;
    QString source;
    QString destination;
  };
  const Case cases[] = {
      {"onto itself", dir_.filePath("host/outils/sorvane"), dir_.filePath("host/outils/sorvane")},
      {"onto itself, spelt otherwise", dir_.filePath("host/outils/sorvane"),
       dir_.filePath("host/outils/../outils/./sorvane")},
#ifndef _WIN32  // a link on Windows is a shortcut file beside, not the file
      {"onto itself through a link", dir_.filePath("host/link"),
       dir_.filePath("host/outils/sorvane")},
#endif
      {"no source file", dir_.filePath("bin/missing"), dir_.filePath("host/outils/sorvane")},
      {"source is a folder", dir_.filePath("bin"), dir_.filePath("host/outils/sorvane")},
      {"no destination folder", source_, dir_.filePath("host/tools/sorvane")},
      {"destination is a folder", source_, dir_.filePath("host/outils")},
#ifndef _WIN32
      // Written through, the link would replace the installed program
      // behind it.
      {"destination is a link", source_, dir_.filePath("host/link")},
#endif
  };
  // The installed file is written once, before the loop, so damage done by one case would also
  // show in those after it.
  for (const Case& c : cases) {
    EXPECT_FALSE(CopyFileReplacing(c.source, c.destination).ok()) << c.name;
    EXPECT_EQ(FileBytes(dir_.filePath("host/outils/sorvane")), "installed") << c.name;
    EXPECT_EQ(FilesIn("host/outils"), QStringList{"sorvane"}) << c.name;
  }
  EXPECT_FALSE(QDir(dir_.filePath("host/tools")).exists());
}

// The program is smaller than any write buffer: a failed write shows only
// when the copy is flushed, and must still keep the installed program.
TEST_F(CopyFileReplacingTest, FailedWriteKeepsTheInstalledProgram) {
  if (!testing::WriteSizeLimit::Available()) GTEST_SKIP() << "no limit on a file's size here";
  const QString destination = dir_.filePath("host/outils/sorvane");
  WriteFile(destination, "installed");
  // Starts as Ok, so the failure expected below can only come from the copy.
  Status status = Status::Ok();
  {
    // Four bytes are fewer than the 11 of the source, and the limit object lives for the copy
    // alone, so the checks run after it is gone.
    testing::WriteSizeLimit limit(4);
    status = CopyFileReplacing(source_, destination);
  }
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(FileBytes(destination), "installed");
  EXPECT_EQ(FilesIn("host/outils"), QStringList{"sorvane"});
}

TEST_F(CopyFileReplacingTest, FullDiskKeepsTheInstalledProgram) {
  testing::FullFileSystem disk;
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs of the test's own (mounting needs root)";
  const QString destination = disk.FilePath("sorvane");
  WriteFile(destination, "installed");
  // Filled after the installed file is in place, because writing that file needs room too.
  disk.Fill();
  EXPECT_FALSE(CopyFileReplacing(source_, destination).ok());
  EXPECT_EQ(FileBytes(destination), "installed");
  EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList{"sorvane"});
}

}  // namespace
}  // namespace sorvane
