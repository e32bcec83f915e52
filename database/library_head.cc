/*
 * Opens the file, checks through the open descriptor that it is regular, then reads until the head
 * is full or the file ends.
 */
#include "database/library_head.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/system_file_name.h"

namespace sorvane {

StatusOr<QByteArray> ReadLibraryHead(const QString& path, qsizetype size) {
  const int fd = ::open(SystemFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Status::Error(QStringLiteral("Base introuvable ou illisible : %1").arg(path));
  struct stat info {};
  // Asking the descriptor, not the path, judges the very file that will be read, even if the name
  // is replaced meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Status::Error(
        QStringLiteral(
            "La base n'est pas un fichier ordinaire (tube, périphérique ou dossier) : %1")
            .arg(path));
  }
  QByteArray head(size, '\0');
  qsizetype got = 0;
  while (got < head.size()) {
    const ssize_t n = ::read(fd, head.data() + got, size_t(head.size() - got));
    // A signal interrupted the read before any byte came, so it is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return Status::Error(QStringLiteral("Base introuvable ou illisible : %1").arg(path));
    }
    if (n == 0) break;
    got += n;
  }
  ::close(fd);
  // With size 100 and a 40-byte file, got is 40 and the zero filling is cut off.
  head.truncate(got);
  return head;
}

}  // namespace sorvane
