#include "database/source_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <cerrno>

#include "base/system_file_name.h"
#include "database/content_fingerprint.h"

namespace sorvane {

QString ContentFingerprint(const QString& path) {
  // The opening does not wait: a FIFO would wait for a writer for ever.
  const int fd = ::open(SystemFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return {};
  }
  const QString fingerprint =
      FingerprintOfContent(qint64(info.st_size), [fd](qint64 at, qint64 count, char* into) {
        for (qint64 done = 0; done < count;) {
          const ssize_t n = ::pread(fd, into + done, size_t(count - done), off_t(at + done));
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) return false;
          done += n;
        }
        return true;
      });
  ::close(fd);
  return fingerprint;
}

std::map<QString, QString> SourceIdentity(const QString& path) {
  std::map<QString, QString> identity;
  struct stat info;
  if (::stat(SystemFileName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return {};
  }
  const auto nanoseconds = [](const timespec& t) {
    return QString::number(qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec);
  };
  identity[QStringLiteral("size")] = QString::number(qint64(info.st_size));
  identity[QStringLiteral("mtime")] = nanoseconds(info.st_mtim);
  // A copy gets a new inode, or changes the change time of the file it
  // writes over; neither can be set back by the copying program.
  identity[QStringLiteral("ctime")] = nanoseconds(info.st_ctim);
  identity[QStringLiteral("file")] =
      QStringLiteral("%1:%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino));
  const QString content = ContentFingerprint(path);
  if (content.isEmpty()) return {};
  identity[QStringLiteral("content")] = content;
  return identity;
}

}  // namespace sorvane
