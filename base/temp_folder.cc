#include "base/temp_folder.h"

#include <QDir>
#include <QFile>

#if !defined(Q_OS_WIN)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sorvane {
namespace {

#if !defined(Q_OS_WIN)

bool IsWritableFolder(const QString& path) {
  if (path.isEmpty()) return false;
  const QByteArray name = QFile::encodeName(path);
  struct stat info;
  return ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         ::access(name.constData(), W_OK | X_OK) == 0;
}

// A folder, reached through links or not, where no one else can remove or
// replace this user's files: the user's own, and either closed to others'
// writes or sticky.
bool IsFolderOfTheUser(const QString& path) {
  struct stat info;
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return false;
  const bool others_write = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (!others_write || (info.st_mode & S_ISVTX) != 0);
}

// A folder of this user alone: not a link, owned by the user, and closed to
// the group and the others (so no one else can place or read files in it).
bool IsPrivateFolder(const QString& path) {
  struct stat info;
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

#endif

}  // namespace

QString TempFolderAmong(const TempFolderPlaces& places) {
#if defined(Q_OS_WIN)
  Q_UNUSED(places);
  return WithTrailingSeparator(QDir::tempPath());
#else
  if (IsWritableFolder(places.tmpdir) && IsFolderOfTheUser(places.tmpdir)) {
    return WithTrailingSeparator(places.tmpdir);
  }
  if (IsWritableFolder(places.runtime_dir) && IsPrivateFolder(places.runtime_dir)) {
    return WithTrailingSeparator(places.runtime_dir);
  }
  const QString own =
      QDir(places.system_temp).filePath(QStringLiteral("talvena-%1").arg(::geteuid()));
  // mkdir fails harmlessly when the folder (or anything else) is there; the
  // check below then decides.
  ::mkdir(QFile::encodeName(own).constData(), S_IRWXU);
  if (IsPrivateFolder(own)) return WithTrailingSeparator(own);
  return QString();
#endif
}

QString NoTempFolderInUserWords() {
  return QStringLiteral("aucun dossier temporaire n'est réservé à l'utilisateur");
}

QString WithTrailingSeparator(const QString& folder) {
  QString native = QDir::toNativeSeparators(folder);
  if (!native.endsWith(QDir::separator())) native += QDir::separator();
  return native;
}

QString TempFolder() {
  return TempFolderAmong({.tmpdir = qEnvironmentVariable("TMPDIR"),
                          .runtime_dir = qEnvironmentVariable("XDG_RUNTIME_DIR")});
}

}  // namespace sorvane
