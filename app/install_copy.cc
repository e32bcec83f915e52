/*
 * Checks both paths, then streams the source in blocks of 64 KiB into a FileReplacement. Every
 * failure before Commit returns early, so the destination is replaced only after the whole source
 * has been read and written.
 */
#include "app/install_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/file_replacement.h"

namespace sorvane {
namespace {

Status Failure(const QString& what, const QString& path) {
  return Status::Error(what.arg(QDir::toNativeSeparators(path)));
}

}  // namespace

Status CopyFileReplacing(const QString& source, const QString& destination) {
  const QFileInfo from(source);
  const QFileInfo to(destination);
  if (!from.isFile()) return Failure(QStringLiteral("No file %1 to copy"), source);
  // Canonical paths resolve links and dot segments, so two spellings of one file are recognised as
  // the same.
  if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) {
    return Failure(QStringLiteral("%1 is the file to copy itself"), destination);
  }
  if (!to.absoluteDir().exists()) return Failure(QStringLiteral("No folder for %1"), destination);

  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return Failure(QStringLiteral("Cannot read %1"), source);
  FileReplacement out(destination);
  if (!out.Open().ok()) return Failure(QStringLiteral("Cannot write %1"), destination);
  char buffer[1 << 16];
  for (;;) {
    const qint64 read = in.read(buffer, sizeof buffer);
    // A negative count is a read error and zero is the end of the file; a short block writes just
    // the bytes it received.
    if (read < 0 || (read > 0 && !out.Write(buffer, read).ok())) {
      return Failure(QStringLiteral("Cannot copy to %1"), destination);
    }
    if (read == 0) break;
  }
  // Done before Commit, so that the permissions are already applied for when the file takes its
  // final name.
  out.SetPermissions(in.permissions());
  if (!out.Commit().ok()) return Failure(QStringLiteral("Cannot replace %1"), destination);
  return Status::Ok();
}

}  // namespace sorvane
