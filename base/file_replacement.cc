#include "base/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#include "base/failure_words.h"
#include "base/system_file_name.h"

namespace sorvane {
namespace {

// The folder is only a place to reach names from: no read right needed.
#if defined(O_PATH)
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

mode_t ModeOf(QFileDevice::Permissions permissions) {
  constexpr std::pair<QFileDevice::Permission, mode_t> kBits[] = {
      {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
      {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
      {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
      {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
      {QFileDevice::ExeOther, S_IXOTH}};
  mode_t mode = 0;
  for (const auto& [permission, bit] : kBits) {
    if (permissions.testFlag(permission)) mode |= bit;
  }
  return mode;
}

bool IsSpecialFile(mode_t mode) {
  return S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

// The special files an output may be written into: the user's own and the
// system's (/dev/null, /dev/tty belong to root), not another user's.
bool IsTrustedOwner(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// Why a special file is not written into where only a regular file may be.
QString SpecialFileRefusal(const struct stat& info) {
  if (S_ISFIFO(info.st_mode)) return FailureInUserWords(UnreplacedFile::kNamedPipe);
  if (S_ISSOCK(info.st_mode)) return FailureInUserWords(UnreplacedFile::kSocket);
  return FailureInUserWords(UnreplacedFile::kDevice);
}

// Why what stands at the name now may not be replaced; empty when it may
// (nothing, or a regular file of this user).
QString RefusalOf(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return FailureInUserWords(UnreplacedFile::kSymbolicLink);
  if (S_ISDIR(info.st_mode)) return FailureInUserWords(EISDIR);
  if (!S_ISREG(info.st_mode)) return FailureInUserWords(UnreplacedFile::kChangedMeanwhile);
  if (info.st_uid != ::geteuid()) return FailureInUserWords(UnreplacedFile::kOtherUsersFile);
  return QString();
}

constexpr char kPartPrefix[] = ".sorvane-";
constexpr char kPartSuffix[] = ".part";

// The process id in a temporary file's name ".sorvane-<pid>-<hex>.part";
// 0 when `name` is no such name.
pid_t PidOfPartName(const char* name) {
  if (std::strncmp(name, kPartPrefix, sizeof kPartPrefix - 1) != 0) return 0;
  const char* p = name + sizeof kPartPrefix - 1;
  long long pid = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9' && digits < 10; ++p, ++digits) pid = pid * 10 + (*p - '0');
  if (digits == 0 || *p++ != '-') return 0;
  const char* hex = p;
  while ((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f')) ++p;
  if (p == hex || std::strcmp(p, kPartSuffix) != 0) return 0;
  return pid > 0 && pid <= 0x7FFFFFFF ? pid_t(pid) : 0;
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// SweepAbandonedParts on the folder open as `folder_fd`.
void SweepAbandonedPartsAt(int folder_fd) {
  const int list_fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) return;
  DIR* listing = ::fdopendir(list_fd);
  if (listing == nullptr) {
    ::close(list_fd);
    return;
  }
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(listing)) {
    const pid_t pid = PidOfPartName(entry->d_name);
    if (pid == 0 || pid == self || !ProcessIsGone(pid)) continue;
    // Looked at before it is opened: opening a device may act on it.
    struct stat seen;
    if (::fstatat(folder_fd, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid()) {
      continue;
    }
    const int fd = ::openat(folder_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // A lock still held is a writer this process cannot see (another
    // machine on a shared disk, another pid namespace): its file stays.
    struct stat open_file;
    if (::fstat(fd, &open_file) == 0 && open_file.st_ino == seen.st_ino &&
        open_file.st_dev == seen.st_dev && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(folder_fd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(listing);
}

}  // namespace

void SweepAbandonedParts(const QString& folder) {
  const int folder_fd = ::open(SystemFileName(folder).constData(), kFolderFlags);
  if (folder_fd < 0) return;
  SweepAbandonedPartsAt(folder_fd);
  ::close(folder_fd);
}

FileReplacement::FileReplacement(const QString& path, SpecialFiles special)
    : path_(path), special_(special) {
  const QByteArray bytes = SystemFileName(path);
  const qsizetype slash = bytes.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : bytes.left(slash);
  name_ = bytes.mid(slash + 1);
  folder_fd_ = ::open(folder.constData(), kFolderFlags);
  if (folder_fd_ < 0) {
    failed_ = true;
    reason_ = FailureInUserWords(errno);
  }
}

FileReplacement::~FileReplacement() {
  Abandon();
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

Status FileReplacement::FailWithErrno() {
  const int error_number = errno;
  return Fail(FailureInUserWords(error_number));
}

Status FileReplacement::Fail(const QString& reason) {
  if (!failed_) reason_ = reason;
  failed_ = true;
  return Status::Error(QStringLiteral("Le fichier %1 n'a pas pu être écrit : %2.")
                           .arg(QDir::toNativeSeparators(path_), reason_));
}

void FileReplacement::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_name_.isEmpty()) ::unlinkat(folder_fd_, temporary_name_.constData(), 0);
  temporary_name_.clear();
}

Status FileReplacement::Open() {
  if (failed_) return Fail(reason_);
  struct stat info;
  const bool present = ::fstatat(folder_fd_, name_.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  if (!present && errno != ENOENT) return FailWithErrno();

  if (present && IsSpecialFile(info.st_mode)) {
    // Never opened where it is not wanted: opening a FIFO waits for a
    // reader, who would then read the answers.
    if (special_ == SpecialFiles::kRefused) return Fail(SpecialFileRefusal(info));
    if (!IsTrustedOwner(info.st_uid))
      return Fail(FailureInUserWords(UnreplacedFile::kOtherUsersFile));
    // Written into as the shell's "> file" would: no creation, no rename.
    fd_ = ::openat(folder_fd_, name_.constData(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return FailWithErrno();
    // A regular file put there since the look would be written over in
    // place instead of replaced; another user's FIFO put there would pass
    // the answers to that user.
    if (::fstat(fd_, &info) != 0 || S_ISREG(info.st_mode) || !IsTrustedOwner(info.st_uid)) {
      Abandon();
      return Fail(FailureInUserWords(UnreplacedFile::kChangedMeanwhile));
    }
    return Status::Ok();
  }
  if (present) {
    const QString refusal = RefusalOf(info);
    if (!refusal.isEmpty()) return Fail(refusal);
  }

  SweepAbandonedPartsAt(folder_fd_);
  // A fresh name of this process's own, created here and now: O_EXCL fails
  // on anything already there, a link included.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_name_ = kPartPrefix + QByteArray::number(::getpid()) + '-' +
                      QByteArray::number(QRandomGenerator::global()->generate(), 16) + kPartSuffix;
    fd_ = ::openat(folder_fd_, temporary_name_.constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd_ >= 0) {
      // Tells a sweep that cannot see this process that the file is in use.
      ::flock(fd_, LOCK_EX | LOCK_NB);
      return Status::Ok();
    }
    if (errno != EEXIST) break;
  }
  const Status failure = FailWithErrno();
  temporary_name_.clear();
  return failure;
}

Status FileReplacement::Write(const char* data, qint64 size) {
  if (failed_) return Fail(reason_);
  errno = 0;
  if (fd_ < 0) return FailWithErrno();
  // A short count is the disk's own answer (full, quota, size limit): the
  // next write says why.
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size_t(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      const Status failure = FailWithErrno();
      Abandon();
      return failure;
    }
    data += written;
    size -= written;
  }
  return Status::Ok();
}

void FileReplacement::SetPermissions(QFileDevice::Permissions permissions) {
  mode_ = ModeOf(permissions);
}

Status FileReplacement::Commit() {
  errno = 0;
  if (failed_ || fd_ < 0) {
    const Status failure = failed_ ? Fail(reason_) : FailWithErrno();
    Abandon();
    return failure;
  }
  const bool replacing = !temporary_name_.isEmpty();
  // The sync makes a late failure of the disk show here, before the rename
  // (a file system that cannot sync says so with EINVAL: nothing to wait for).
  if (replacing && (::fchmod(fd_, mode_) != 0 || (::fsync(fd_) != 0 && errno != EINVAL))) {
    const Status failure = FailWithErrno();
    Abandon();
    return failure;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    const Status failure = FailWithErrno();
    Abandon();
    return failure;
  }
  if (!replacing) return Status::Ok();

  struct stat info;
  if (::fstatat(folder_fd_, name_.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    const QString refusal = RefusalOf(info);
    if (!refusal.isEmpty()) {
      Abandon();
      return Fail(refusal);
    }
  } else if (errno != ENOENT) {
    const Status failure = FailWithErrno();
    Abandon();
    return failure;
  }
  if (::renameat(folder_fd_, temporary_name_.constData(), folder_fd_, name_.constData()) != 0) {
    const Status failure = FailWithErrno();
    Abandon();
    return failure;
  }
  temporary_name_.clear();
  return Status::Ok();
}

}  // namespace sorvane
