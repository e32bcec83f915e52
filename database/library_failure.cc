#include "database/library_failure.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "database/access_library.h"
#include "database/sqlite_library.h"
#include "engine/failure_words.h"

namespace sorvane {

QString LibraryFailureInUserWords(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("le fichier n'existe pas");
  if (info.isDir()) return QStringLiteral("c'est un dossier, pas un fichier");
  QFile file(path);
  errno = 0;
  if (!file.open(QIODevice::ReadOnly)) return FailureInUserWords(errno);
  const QByteArray head = file.read(100);
  if (!LooksLikeSqlite(head) && !LooksLikeAccess(head)) {
    return QStringLiteral("ce n'est pas une bibliothèque Talvena");
  }
  return QStringLiteral("le fichier est endommagé");
}

}  // namespace sorvane
