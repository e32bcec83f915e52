#include "engine/file_replacement.h"

#include <QDir>
#include <cerrno>

namespace sorvane {

FileReplacement::FileReplacement(const QString& path) : path_(path), file_(path) {}

Status FileReplacement::Failure() {
  if (!failed_) error_number_ = errno;
  return Status::Error(QStringLiteral("Cannot write %1: %2")
                           .arg(QDir::toNativeSeparators(path_), file_.errorString()));
}

Status FileReplacement::Open() {
  errno = 0;
  if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return Status::Ok();
  const Status failure = Failure();
  failed_ = true;
  return failure;
}

Status FileReplacement::Write(const char* data, qint64 size) {
  // An unbuffered write is one write(2) loop: a short count is the disk's
  // own answer (full, quota, I/O error).
  errno = 0;
  if (!failed_ && file_.write(data, size) == size) return Status::Ok();
  const Status failure = Failure();
  failed_ = true;
  return failure;
}

void FileReplacement::SetPermissions(QFileDevice::Permissions permissions) {
  file_.setPermissions(permissions);
}

Status FileReplacement::Commit() {
  errno = 0;
  if (!failed_ && file_.isOpen() && file_.flush() && file_.error() == QFileDevice::NoError &&
      file_.commit()) {
    return Status::Ok();
  }
  const Status failure = Failure();
  file_.cancelWriting();
  if (file_.isOpen()) file_.commit();  // with writing cancelled: removes the temporary file
  failed_ = true;
  return failure;
}

}  // namespace sorvane
