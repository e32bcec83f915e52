/*
 * Temporary data is appended to a nameless file through a buffer and read back from any offset.
 * Create must succeed before the rest is used, and ReadAt sees only what Flush has already
 * written, not bytes still in the buffer.
 */
#include "database/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/system_file_name.h"

namespace sorvane {

SpillFile::~SpillFile() {
  if (fd_ >= 0) ::close(fd_);
}

Status SpillFile::Failure(const char* what) const {
  return Status::Error(
      QStringLiteral("Le fichier temporaire de la construction dans %1 n'a pas pu "
                     "être %2 : %3")
          .arg(folder_, QString::fromUtf8(what), QString::fromLocal8Bit(std::strerror(errno))));
}

Status SpillFile::Create(const QString& folder) {
  folder_ = folder;
  const QByteArray name = SystemFileName(folder);
  // An unnamed file where the system offers one, else a named one removed
  // at once.
  fd_ = ::open(name.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Once unlinked, the file lives only as long as its descriptor, so nothing stays in the folder
  // even after a crash.
  if (fd_ < 0) {
    QByteArray pattern = name + "/.sorvane-spill-XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return Failure("créé");
    ::unlink(pattern.constData());
  }
  buffer_.reserve(kBufferBytes);
  return Status::Ok();
}

Status SpillFile::Flush() {
  const char* at = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    const ssize_t n = ::pwrite(fd_, at, left, off_t(written_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The message is built before the close, which could change errno.
      const Status failed = Failure("écrit");
      ::close(fd_);
      // Keeps the destructor from closing the same number again.
      fd_ = -1;
      return failed;
    }
    at += n;
    left -= std::size_t(n);
    // Moves on after a partial write too: if 60 of 100 bytes went out, the next pwrite puts the
    // other 40 right behind them.
    written_ += std::uint64_t(n);
  }
  buffer_.clear();
  return Status::Ok();
}

Status SpillFile::ReadAt(std::uint64_t offset, std::size_t size, std::string& into) const {
  into.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_, into.data() + done, size - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Failure("relu");
    done += std::size_t(n);
  }
  return Status::Ok();
}

}  // namespace sorvane
