// The Windows side of FileReplacement: what stands at the target decides,
// and a failure leaves the target as it was and nothing beside it.
#include <gtest/gtest.h>
#include <windows.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <thread>

#include "base/file_replacement.h"
#include "tests/support/test_files.h"

namespace sorvane {
namespace {

std::wstring Wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

Status Replace(const QString& path, const QByteArray& bytes,
               SpecialFiles special = SpecialFiles::kRefused) {
  FileReplacement file(path, special);
  Status s = file.Open();
  if (s.ok()) s = file.Write(bytes);
  if (s.ok()) s = file.Commit();
  return s;
}

// A handle on `path` that shares nothing, as an editor or a scanner holds
// a file it has open.
HANDLE HoldOpen(const QString& path) {
  return ::CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST(FileReplacementWindows, WhatStandsAtTheTargetDecides) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString target = dir.filePath("select.tmp");
  struct Case {
    const char* name;
    std::function<void()> plant;  // what stands at the target before
    bool replaced;
    const char* reason;  // of the failure, when not replaced
  };
  const Case cases[] = {
      {"nothing", [] {}, true, ""},
      {"a file", [&] { WriteFile(target, "old"); }, true, ""},
      {"a read-only file",
       [&] {
         WriteFile(target, "old");
         ::SetFileAttributesW(Wide(target).c_str(), FILE_ATTRIBUTE_READONLY);
       },
       false, "le fichier est en lecture seule"},
      {"a folder", [&] { ASSERT_TRUE(QDir(dir.path()).mkdir("select.tmp")); }, false,
       "c'est un dossier, pas un fichier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();
    const QStringList before = Entries(dir.path());
    const QByteArray old_bytes = QFileInfo(target).isFile() ? FileBytes(target) : QByteArray();
    const Status status = Replace(target, "CO000123\r\n");
    if (c.replaced) {
      EXPECT_TRUE(status.ok()) << status.message().toStdString();
      EXPECT_EQ(FileBytes(target), "CO000123\r\n");
    } else {
      EXPECT_EQ(status.message().toStdString(),
                QString::fromUtf8("Le fichier %1 n'a pas pu être écrit : %2.")
                    .arg(QDir::toNativeSeparators(target), QString::fromUtf8(c.reason))
                    .toStdString());
      // Untouched, and no temporary file left beside it.
      EXPECT_EQ(Entries(dir.path()), before);
      if (!old_bytes.isEmpty()) EXPECT_EQ(FileBytes(target), old_bytes);
    }
    ::SetFileAttributesW(Wide(target).c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(Wide(target).c_str());
    ::RemoveDirectoryW(Wide(target).c_str());
  }
}

// A symbolic link or a junction at the target is refused, never followed.
// Wine makes neither (CreateSymbolicLinkW succeeds and makes nothing, a
// junction is not supported), but shows a Unix link to a folder as a
// reparse point: the Windows test run plants one and names it in
// SORVANE_TEST_REPARSE_POINT.
TEST(FileReplacementWindows, AReparsePointAtTheTargetIsRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString target = dir.filePath("select.tmp");
  WriteFile(dir.filePath("victim"), "précieux");
  ::CreateSymbolicLinkW(Wide(target).c_str(), Wide(dir.filePath("victim")).c_str(),
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  const auto is_reparse_point = [](const QString& path) {
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  };
  if (!is_reparse_point(target)) target = qEnvironmentVariable("SORVANE_TEST_REPARSE_POINT");
  if (target.isEmpty() || !is_reparse_point(target)) {
    GTEST_SKIP() << "no reparse point could be made here";
  }
  const QStringList beyond = Entries(target);
  const Status status = Replace(target, "CO000123\r\n");
  EXPECT_EQ(status.message().toStdString(),
            QString::fromUtf8("Le fichier %1 n'a pas pu être écrit : c'est un lien symbolique, "
                              "pas un fichier.")
                .arg(QDir::toNativeSeparators(target))
                .toStdString());
  EXPECT_TRUE(is_reparse_point(target));
  EXPECT_EQ(Entries(target), beyond);
  EXPECT_EQ(FileBytes(dir.filePath("victim")), "précieux");
}

TEST(FileReplacementWindows, APathInAMissingFolderCreatesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Status status = Replace(dir.filePath("absent/select.tmp"), "x");
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().indexOf(QStringLiteral("n'existe pas")), -1)
      << status.message().toStdString();
  EXPECT_TRUE(Entries(dir.path()).isEmpty());
}

// A target held open is waited for a little: released in time, it is
// replaced; held for good, the failure says so and the target keeps its
// bytes.
TEST(FileReplacementWindows, ATargetHeldOpenIsWaitedForThenTold) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString target = dir.filePath("select.tmp");
  WriteFile(target, "old");

  HANDLE held = HoldOpen(target);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::CloseHandle(held);
  });
  const Status released = Replace(target, "new");
  release.join();
  EXPECT_TRUE(released.ok()) << released.message().toStdString();
  EXPECT_EQ(FileBytes(target), "new");

  held = HoldOpen(target);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const Status refused = Replace(target, "newer");
  ::CloseHandle(held);
  EXPECT_NE(refused.message().indexOf(QStringLiteral("ouvert par un autre programme")), -1)
      << refused.message().toStdString();
  EXPECT_EQ(FileBytes(target), "new");
  EXPECT_EQ(Entries(dir.path()), QStringList{"select.tmp"});
}

TEST(FileReplacementWindows, ADeviceIsWrittenIntoOnlyWhenAsked) {
  EXPECT_TRUE(Replace(QStringLiteral("NUL"), "x", SpecialFiles::kWrittenInto).ok());
  EXPECT_FALSE(Replace(QStringLiteral("NUL"), "x", SpecialFiles::kRefused).ok());
}

}  // namespace
}  // namespace sorvane
