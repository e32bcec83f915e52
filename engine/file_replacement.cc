#include "engine/file_replacement.h"

#include <QDir>

#include <cerrno>

#include "engine/failure_words.h"

namespace sorvane {

FileReplacement::FileReplacement(const QString& path) : path_(path), file_(path) {}

// Called right after the failing call, while errno still holds its reason.
Status FileReplacement::Fail() {
  if (!failed_) error_number_ = errno;
  failed_ = true;
  return Status::Error(QStringLiteral("Le fichier %1 n'a pas pu être écrit : %2.")
                           .arg(QDir::toNativeSeparators(path_), FailureInUserWords(error_number_)));
}

Status FileReplacement::Open() {
  errno = 0;
  if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return Status::Ok();
  return Fail();
}

Status FileReplacement::Write(const char* data, qint64 size) {
  // An unbuffered write is one write(2) loop: a short count is the disk's
  // own answer (full, quota, I/O error).
  errno = 0;
  if (!failed_ && file_.write(data, size) == size) return Status::Ok();
  return Fail();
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
  const Status failure = Fail();
  file_.cancelWriting();
  if (file_.isOpen()) file_.commit();  // with writing cancelled: removes the temporary file
  return failure;
}

}  // namespace sorvane
