// The Windows side of the store cache's files: the build lock held by
// another process (this test program started again, told to hold it), what
// a path holds, and a damaged store that is open.
#include <gtest/gtest.h>
#include <windows.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <thread>

#include "database/cache_files.h"
#include "tests/support/test_files.h"

namespace sorvane {
namespace {

constexpr char kHoldLock[] = "SORVANE_TEST_HOLD_LOCK";

std::wstring Wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

bool WaitFor(const QString& path) {
  for (int i = 0; i < 200 && !QFile::exists(path); ++i) QThread::msleep(50);
  return QFile::exists(path);
}

// In the child: holds the lock named by kHoldLock, says so with "<lock>.held"
// beside it, and waits to be ended.
TEST(CacheFilesWindows, HoldsTheLockWhenAskedTo) {
  const QString lock = qEnvironmentVariable(kHoldLock);
  if (lock.isEmpty()) GTEST_SKIP() << "run by LockHeldByAnotherProcess";
  CacheLockFile file(lock);
  ASSERT_EQ(file.TryTake(), CacheLockFile::Take::kTaken);
  WriteFile(lock + ".held", "");
  QThread::sleep(30);
}

// The process that holds the lock keeps it from every other; once it ends,
// however it ends, the lock is free, and the process is seen as gone.
TEST(CacheFilesWindows, LockHeldByAnotherProcess) {
  if (qEnvironmentVariableIsSet(kHoldLock)) GTEST_SKIP();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString lock = dir.filePath(".build.lock");
  ::SetEnvironmentVariableW(L"SORVANE_TEST_HOLD_LOCK", Wide(lock).c_str());
  wchar_t self[MAX_PATH];
  ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command =
      L"\"" + std::wstring(self) + L"\" --gtest_filter=CacheFilesWindows.HoldsTheLockWhenAskedTo";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &child));
  ::SetEnvironmentVariableW(L"SORVANE_TEST_HOLD_LOCK", nullptr);
  ASSERT_TRUE(WaitFor(lock + ".held"));

  CacheLockFile mine(lock);
  EXPECT_FALSE(mine.foreign());
  EXPECT_EQ(mine.TryTake(), CacheLockFile::Take::kBusy);
  EXPECT_FALSE(ProcessIsGone(child.dwProcessId));

  ::TerminateProcess(child.hProcess, 9);
  ::WaitForSingleObject(child.hProcess, 10000);
  EXPECT_TRUE(ProcessIsGone(child.dwProcessId));
  ::CloseHandle(child.hThread);
  ::CloseHandle(child.hProcess);
  EXPECT_EQ(mine.TryTake(), CacheLockFile::Take::kTaken);
  EXPECT_FALSE(ProcessIsGone(CurrentProcessId()));
}

TEST(CacheFilesWindows, WhatAPathHolds) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  WriteFile(dir.filePath("library-1.store"), "store");
  WriteFile(dir.filePath("library-1.store.12-ab.part"), "part");
  EXPECT_EQ(ExamineCacheEntry(dir.filePath("absent")).kind, CacheEntry::kNothing);
  EXPECT_EQ(ExamineCacheEntry(dir.path()).kind, CacheEntry::kOwnOther);
  const CacheEntry store = ExamineCacheEntry(dir.filePath("library-1.store"));
  EXPECT_EQ(store.kind, CacheEntry::kOwnFile);
  EXPECT_EQ(ExamineCacheEntry(dir.filePath("library-1.store")), store);
  EXPECT_NE(ExamineCacheEntry(dir.filePath("library-1.store.12-ab.part")), store);
  EXPECT_EQ(NamesBetween(dir.path(), "library-1.store.", ".part"),
            QStringList{"library-1.store.12-ab.part"});
  EXPECT_TRUE(IsFolderOfTheUserAlone(dir.path()));
  EXPECT_TRUE(SourceNamedIsGone(dir.filePath("été.dat").toUtf8()));
  EXPECT_FALSE(SourceNamedIsGone(dir.filePath("library-1.store").toUtf8()));
}

// SQLite lets no one delete a store it has open: the damaged store is
// marked, and taken away at the next start once it is closed.
TEST(CacheFilesWindows, ADamagedStoreThatIsOpenGoesAtTheNextStart) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString store = dir.filePath("library-1.store");
  WriteFile(store, "damaged");
  HANDLE open = ::CreateFileW(Wide(store).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(RemoveDamagedStore(store));
  EXPECT_FALSE(TakeAwayMarkedStore(store));  // still open
  ::CloseHandle(open);
  EXPECT_TRUE(TakeAwayMarkedStore(store));
  EXPECT_FALSE(QFile::exists(store));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace sorvane
