// Folder paths on Windows: "\" as the separator, drive letters, and the
// program file the installation copies, found whatever the letter case of
// the built file (SORVANE.EXE).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/folder_paths.h"

namespace sorvane {
namespace {

TEST(FolderPathsOnWindows, TheSeparatorIsTheBackslash) {
  EXPECT_EQ(QDir::separator(), u'\\');
  EXPECT_EQ(ApplySeparatorRule("C:\\Talvena"), "C:\\Talvena\\");
  EXPECT_EQ(ApplySeparatorRule("C:\\"), "C:\\");
  EXPECT_EQ(ApplySeparatorRule("\\\\serveur\\talvena"), "\\\\serveur\\talvena\\");
  EXPECT_EQ(ApplySeparatorRule(""), "");
  // A folder the host wrote with "/" is not ended by it.
  EXPECT_EQ(ApplySeparatorRule("C:/Talvena/"), "C:/Talvena/\\");
}

TEST(FolderPathsOnWindows, TheProgramFileIsTheBuiltOne) {
  EXPECT_EQ(ProgramFileName(), "sorvane.exe");
  QTemporaryDir dir;
  const QString folder = QDir::toNativeSeparators(dir.path());
  QFile built(folder + "\\SORVANE.EXE");
  ASSERT_TRUE(built.open(QIODevice::WriteOnly));
  built.close();
  EXPECT_TRUE(QFile::exists(ApplySeparatorRule(folder) + ProgramFileName()));
}

}  // namespace
}  // namespace sorvane
