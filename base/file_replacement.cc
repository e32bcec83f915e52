#include "base/file_replacement.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "base/failure_words.h"
#include "base/system_file_name.h"

namespace sorvane {

FileReplacement::FileReplacement(const QString& path) : path_(path) {
#ifndef _WIN32
  const QByteArray bytes = SystemFileName(path);
  if (bytes != QFile::encodeName(path)) {
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : bytes.left(slash);
    own_name_ = bytes.mid(slash + 1);
    plain_name_ = QByteArray(".sorvane-") + QByteArray::number(::getpid()) + '-' +
                  QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".part";
    folder_fd_ = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd_ < 0) {
      error_number_ = errno;
      failed_ = true;
    }
    file_.setFileName(QStringLiteral("/proc/self/fd/%1/").arg(folder_fd_) +
                      QString::fromLatin1(plain_name_));
    return;
  }
#endif
  file_.setFileName(path);
}

FileReplacement::~FileReplacement() {
#ifndef _WIN32
  if (folder_fd_ >= 0) {
    if (file_.isOpen()) file_.cancelWriting();
    ::unlinkat(folder_fd_, plain_name_.constData(), 0);  // none once renamed
    ::close(folder_fd_);
  }
#endif
}

// Called right after the failing call, while errno still holds its reason.
Status FileReplacement::Fail() {
  if (!failed_) error_number_ = errno;
  failed_ = true;
  return Status::Error(QStringLiteral("Le fichier %1 n'a pas pu être écrit : %2.")
                           .arg(QDir::toNativeSeparators(path_), FailureInUserWords(error_number_)));
}

Status FileReplacement::Open() {
  errno = 0;
  if (!failed_ && file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return Status::Ok();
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
#ifndef _WIN32
    if (folder_fd_ >= 0 && ::renameat(folder_fd_, plain_name_.constData(), folder_fd_,
                                      own_name_.constData()) != 0) {
      return Fail();
    }
#endif
    return Status::Ok();
  }
  const Status failure = Fail();
  file_.cancelWriting();
  if (file_.isOpen()) file_.commit();  // with writing cancelled: removes the temporary file
  return failure;
}

}  // namespace sorvane
