#include "engine/file_replacement.h"

#include <QDir>

namespace sorvane {

FileReplacement::FileReplacement(const QString& path) : path_(path), file_(path) {}

Status FileReplacement::Failure() const {
  return Status::Error(QStringLiteral("Cannot write %1: %2")
                           .arg(QDir::toNativeSeparators(path_), file_.errorString()));
}

Status FileReplacement::Open() {
  if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return Status::Ok();
  failed_ = true;
  return Failure();
}

Status FileReplacement::Write(const char* data, qint64 size) {
  // An unbuffered write is one write(2) loop: a short count is the disk's
  // own answer (full, quota, I/O error).
  if (!failed_ && file_.write(data, size) == size) return Status::Ok();
  failed_ = true;
  return Failure();
}

void FileReplacement::SetPermissions(QFileDevice::Permissions permissions) {
  file_.setPermissions(permissions);
}

Status FileReplacement::Commit() {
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
