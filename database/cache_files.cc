/*
 * Judges the cache's files through POSIX calls: a path is the user's when its owner is the
 * process's effective user, and closed when neither group nor others hold the write bit. The entry
 * and folder checks share that test, and CloseToOthers changes the mode, then has
 * IsFolderOfTheUserAlone look again. CacheLockFile keeps one descriptor from constructor to
 * destructor, and TryTake and Touch work on it. The free functions share no state, so each answer
 * holds only for the moment it was read.
 */
#include "database/cache_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <string_view>

#include "base/system_file_name.h"
#include "database/store_cache.h"

namespace sorvane {
namespace {

// Either bit is enough: 0664 leaves 020 and counts, 0644 leaves 0 and does not.
bool OthersCanWrite(mode_t mode) { return (mode & (S_IWGRP | S_IWOTH)) != 0; }

}  // namespace

CacheEntry ExamineCacheEntry(const QString& path) {
  const QByteArray name = SystemFileName(path);
  struct stat entry {};
  // Any failure of lstat, not only a missing name, comes back as kNothing.
  if (::lstat(name.constData(), &entry) != 0) return {};
  CacheEntry found;
  found.device = std::uint64_t(entry.st_dev);
  found.number = std::uint64_t(entry.st_ino);
  found.others_can_write = OthersCanWrite(entry.st_mode);
  if (entry.st_uid != ::geteuid()) {
    found.kind = CacheEntry::kForeign;
    return found;
  }
  found.kind = CacheEntry::kOwnOther;
  if (!S_ISREG(entry.st_mode) || found.others_can_write) return found;
  // The name may have come to mean another file since lstat: O_NOFOLLOW refuses a link, and the
  // device and inode comparison below catches a replacement. A file that cannot be opened for
  // reading stays kOwnOther.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return found;
  struct stat opened {};
  const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == entry.st_dev &&
                    opened.st_ino == entry.st_ino && S_ISREG(opened.st_mode) &&
                    opened.st_uid == ::geteuid() && !OthersCanWrite(opened.st_mode);
  ::close(fd);
  if (same) found.kind = CacheEntry::kOwnFile;
  return found;
}

bool IsFolderOfTheUserAlone(const QString& folder) {
  struct stat info {};
  return ::stat(SystemFileName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && !OthersCanWrite(info.st_mode);
}

// A cache folder made under a mask of 002, where a user's group is often
// the user alone: no one else can write it afterwards, and the files that
// others put there meanwhile are still passed over one by one.
bool CloseToOthers(const QString& folder) {
  struct stat info {};
  const QByteArray name = SystemFileName(folder);
  if (::stat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
      info.st_uid != ::geteuid()) {
    return false;
  }
  // The mask 07777 drops the file type bits and keeps setgid and sticky: 02775 becomes 02755. The
  // result of chmod can be ignored because the mode is read afresh below.
  if (OthersCanWrite(info.st_mode)) {
    (void)::chmod(name.constData(), info.st_mode & 07777 & ~(S_IWGRP | S_IWOTH));
  }
  return IsFolderOfTheUserAlone(folder);
}

bool MakePrivateFolder(const QString& folder) {
  struct stat info {};
  const QByteArray name = SystemFileName(folder);
  // A folder already there is accepted without a look at its owner or mode; IsFolderOfTheUserAlone
  // and CloseToOthers judge those.
  if (::stat(name.constData(), &info) == 0) return S_ISDIR(info.st_mode);
  const QString parent = QFileInfo(folder).absolutePath();
  if (!QDir().mkpath(parent)) return false;
  // Only the last folder is made here, so that it has mode 0700 from the start. EEXIST counts as
  // success, since another process may have made it after the stat.
  return ::mkdir(name.constData(), S_IRWXU) == 0 || errno == EEXIST;
}

std::string FolderMovement(const QString& folder, const QString& tail_text,
                           const QString& lock_text) {
  std::string movement;
  DIR* entries = ::opendir(SystemFileName(folder).constData());
  if (!entries) return movement;
  const QByteArray tail = SystemFileName(tail_text), lock_name = SystemFileName(lock_text);
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view file(entry->d_name);
    if (!file.ends_with(tail.constData()) && file != lock_name.constData()) continue;
    struct stat info {};
    // A file removed since readdir returned it is left out.
    if (::fstatat(::dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // A name cannot contain a null byte, so the one added here parts it from the raw numbers that
    // follow. Records keep readdir's order.
    movement.append(file).append(1, '\0');
    for (const long long value :
         {static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
          static_cast<long long>(info.st_mtim.tv_nsec)}) {
      movement.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
  }
  ::closedir(entries);
  return movement;
}

// Read straight from the folder: this runs at every opening, where a
// listing through name patterns cost a tenth of a millisecond.
QStringList NamesBetween(const QString& folder, const QString& head_text,
                         const QString& tail_text) {
  QStringList names;
  DIR* entries = ::opendir(SystemFileName(folder).constData());
  if (!entries) return names;
  const QByteArray head = SystemFileName(head_text), tail = SystemFileName(tail_text);
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view file(entry->d_name);
    // The length test keeps head and tail from overlapping: "a.b" begins with "a.b" and ends with
    // ".b", but has 3 bytes where 5 are needed.
    if (file.size() >= size_t(head.size() + tail.size()) && file.starts_with(head.constData()) &&
        file.ends_with(tail.constData())) {
      names << FileNameFromSystem(QByteArray(file.data(), qsizetype(file.size())));
    }
  }
  ::closedir(entries);
  return names;
}

CacheLockFile::CacheLockFile(const QString& path) {
  const QByteArray name = SystemFileName(path);
  // O_CLOEXEC matters to the lock: a program started from here would otherwise inherit the
  // descriptor and could keep the lock held.
  int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  S_IRUSR | S_IWUSR);
  // flock needs no write access, so a descriptor for reading will do.
  if (fd < 0) fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A link, or another user's file, is no lock of this user's.
    const bool link = errno == ELOOP;
    // errno was read first because ExamineCacheEntry makes calls that overwrite it. Other failures
    // leave both foreign() and is_open() false.
    foreign_ = link || ExamineCacheEntry(path).kind == CacheEntry::kForeign;
    return;
  }
  struct stat info {};
  // A folder at the path gets this far: it refuses O_RDWR but opens with O_RDONLY.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    foreign_ = true;
    ::close(fd);
    return;
  }
  // A lock file of the user's that others could open would let them hold it.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) (void)::fchmod(fd, S_IRUSR | S_IWUSR);
  handle_ = fd;
}

CacheLockFile::~CacheLockFile() {
  if (handle_ != kNoHandle) ::close(int(handle_));
}

CacheLockFile::Take CacheLockFile::TryTake() {
  if (handle_ == kNoHandle) return Take::kFailed;
  // The lock belongs to this open descriptor: taking it again succeeds, while a second
  // CacheLockFile on the same path gets kBusy, even in this process.
  if (::flock(int(handle_), LOCK_EX | LOCK_NB) == 0) return Take::kTaken;
  return errno == EWOULDBLOCK ? Take::kBusy : Take::kFailed;
}

void CacheLockFile::Touch() {
  // A null time means now; FolderMovement shows the change when given this file's name.
  if (handle_ != kNoHandle) (void)::futimens(int(handle_), nullptr);
}

std::int64_t CurrentProcessId() { return ::getpid(); }

bool ProcessIsGone(std::int64_t pid) {
  // Signal 0 only tests for the process. Zero and negative numbers would address process groups,
  // and EPERM means that the process exists.
  return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

QByteArray SourceNameBytes(const QString& absolute) { return SystemFileName(absolute); }

bool SourceNamedIsGone(const QByteArray& name) {
  // Only ENOENT counts as gone; access follows links, so a link to a missing file does too.
  return ::access(name.constData(), F_OK) != 0 && errno == ENOENT;
}

// An open store can be removed: its readers keep reading what they have.
bool RemoveDamagedStore(const QString& store) { return QFile::remove(store); }
// RemoveDamagedStore leaves no marks on this system, so there is nothing to take away.
bool TakeAwayMarkedStore(const QString&) { return true; }

QString DefaultCacheFolder() {
  // One folder whatever the program: the tool, the host and sorvane-query
  // share the store of a library.
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/sorvane");
}

// This can differ from DefaultCacheFolder: on Linux GenericCacheLocation follows XDG_CACHE_HOME,
// while this path stays under the home folder.
QString HomeCacheFolder() {
  const QString home = QDir::homePath();
  if (home.isEmpty()) return QString();
  return home + QStringLiteral("/.cache/sorvane");
}

}  // namespace sorvane
