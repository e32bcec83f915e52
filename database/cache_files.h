// The file system as the cache of working stores sees it (store_cache.h):
// what a path holds and whose it is, the folders of the user alone, the
// lock file of the builds, the files of builds and the processes that made
// them. One side per system: cache_files.cc on Unix (ownership and modes,
// flock), cache_files_windows.cc on Windows, where the user's local
// application data folder is closed to other users by the system's access
// rules and the lock is LockFileEx's.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

namespace sorvane {

// What is found at a path of the cache, to this user.
struct CacheEntry {
  enum Kind {
    kNothing,
    // A regular file of the user that no one else can write: the user's
    // own, to be read.
    kOwnFile,
    // The user's, yet no file to read: not a regular file (a FIFO, a link,
    // a reparse point), or one that others can write. The user may replace
    // it.
    kOwnOther,
    // Another user's: never read, never removed.
    kForeign,
  };
  Kind kind = kNothing;
  bool others_can_write = false;
  // The file's identity (device and number; volume and file index), to tell
  // later whether the file at the path is still the one examined.
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  bool operator==(const CacheEntry&) const = default;

  bool own() const { return kind == kOwnFile || kind == kOwnOther; }
};

// What is at `path`; a link is looked at itself, never followed. A regular
// file is opened without waiting (a FIFO put in its place meanwhile would
// wait for a writer for ever) to tell that the file examined is the file at
// the path.
CacheEntry ExamineCacheEntry(const QString& path);

// A folder, reached through links or not, that belongs to this user and
// that no one else can write: no one else can put, replace or remove a file
// in it. A shared folder is no such folder, sticky or not.
bool IsFolderOfTheUserAlone(const QString& folder);

// Makes `folder` the user's alone when it is the user's and others can
// write it (a cache folder made under a mask of 002): true when it is the
// user's alone then.
bool CloseToOthers(const QString& folder);

// Makes `folder` when it is missing, for this user alone (the folders above
// it as the system makes them). False when it cannot be had.
bool MakePrivateFolder(const QString& folder);

// The names, sizes and times of the files in `folder` whose names end in
// `tail` or are `lock_name`: what shows that a build there still moves.
std::string FolderMovement(const QString& folder, const QString& tail, const QString& lock_name);

// The names in `folder` that begin with `head` and end with `tail` (and are
// longer than both), read straight from the folder.
QStringList NamesBetween(const QString& folder, const QString& head, const QString& tail);

// The lock file of the builds of a folder, held by one process at a time;
// the system releases it when its process ends, however it ends. The file
// is the user's own (mode 0600 on Unix): no one else can open it, so no one
// else can hold the lock.
class CacheLockFile {
 public:
  explicit CacheLockFile(const QString& path);
  ~CacheLockFile();  // releases the lock
  CacheLockFile(const CacheLockFile&) = delete;
  CacheLockFile& operator=(const CacheLockFile&) = delete;

  // A file at the lock's path that is not the user's own (a link, another
  // user's file): no lock of this user's.
  bool foreign() const { return foreign_; }
  // False when the lock cannot be had (a folder that cannot be written, a
  // file system that refuses locks): builds go on without it.
  bool is_open() const { return handle_ != kNoHandle; }

  enum class Take { kTaken, kBusy, kFailed };
  // Takes the lock without waiting.
  Take TryTake();
  // Moves the lock file's time on: the build that holds it moves.
  void Touch();

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;
  bool foreign_ = false;
};

// This process's id, and whether the process `pid` has ended (a process
// that cannot be examined is taken as alive).
std::int64_t CurrentProcessId();
bool ProcessIsGone(std::int64_t pid);

// The bytes that name `absolute` in a store's stamp and its name: the name's
// own bytes on Unix, UTF-8 on Windows; and whether the file they name no
// longer exists (a file that cannot be examined is not taken as gone).
QByteArray SourceNameBytes(const QString& absolute);
bool SourceNamedIsGone(const QByteArray& name);

// Removes a store found damaged. On Windows an open store cannot be removed
// (SQLite shares it with no deleter): it is marked instead, and removed at
// the next start by TakeAwayMarkedStore(). True when it is gone or marked.
bool RemoveDamagedStore(const QString& store);
// Removes a store marked damaged; false when a mark remains on it.
bool TakeAwayMarkedStore(const QString& store);

}  // namespace sorvane
