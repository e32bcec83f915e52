/*
 * Looks at the file again in steps, each answering for one cause: stat for a missing file or a
 * folder, open for a refusal, then the first bytes for the format.
 */
#include "database/library_file_words.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <cerrno>

#include "base/failure_words.h"
#include "base/system_file_name.h"
#include "database/access_library.h"
#include "database/sqlite_library.h"

namespace sorvane {

QString LibraryFileInUserWords(const QString& path) {
  const QByteArray name = SystemFileName(path);
  struct stat info;
  if (::stat(name.constData(), &info) != 0) {
    return errno == ENOENT ? QStringLiteral("le fichier n'existe pas") : FailureInUserWords(errno);
  }
  // A folder can be opened read-only but not read, so it has to be told apart before the open.
  if (S_ISDIR(info.st_mode)) return QStringLiteral("c'est un dossier, pas un fichier");
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailureInUserWords(errno);
  QByteArray head(100, '\0');
  const ssize_t got = ::read(fd, head.data(), size_t(head.size()));
  ::close(fd);
  // A failed read gives -1 and is treated as an empty head.
  head.truncate(got < 0 ? 0 : got);
  if (!LooksLikeSqlite(head) && !LooksLikeAccess(head)) {
    return QStringLiteral("ce n'est pas une bibliothèque Talvena");
  }
  return QStringLiteral("le fichier est endommagé");
}

}  // namespace sorvane
