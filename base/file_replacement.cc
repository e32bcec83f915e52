#include "base/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QRandomGenerator>
#include <cerrno>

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

// Why what stands at the name now may not be replaced; empty when it may
// (nothing, or a regular file of this user).
QString RefusalOf(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return FailureInUserWords(UnreplacedFile::kSymbolicLink);
  if (S_ISDIR(info.st_mode)) return FailureInUserWords(EISDIR);
  if (!S_ISREG(info.st_mode)) return FailureInUserWords(UnreplacedFile::kChangedMeanwhile);
  if (info.st_uid != ::geteuid()) return FailureInUserWords(UnreplacedFile::kOtherUsersFile);
  return QString();
}

}  // namespace

FileReplacement::FileReplacement(const QString& path) : path_(path) {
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

  if (present && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode) ||
                  S_ISSOCK(info.st_mode))) {
    // Written into as the shell's "> file" would: no creation, no rename.
    fd_ = ::openat(folder_fd_, name_.constData(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return FailWithErrno();
    // A regular file put there since the look would be written over in
    // place instead of replaced.
    if (::fstat(fd_, &info) != 0 || S_ISREG(info.st_mode)) {
      Abandon();
      return Fail(FailureInUserWords(UnreplacedFile::kChangedMeanwhile));
    }
    return Status::Ok();
  }
  if (present) {
    const QString refusal = RefusalOf(info);
    if (!refusal.isEmpty()) return Fail(refusal);
  }

  // A fresh name of this process's own, created here and now: O_EXCL fails
  // on anything already there, a link included.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_name_ = QByteArray(".sorvane-") + QByteArray::number(::getpid()) + '-' +
                      QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".part";
    fd_ = ::openat(folder_fd_, temporary_name_.constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd_ >= 0) return Status::Ok();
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
