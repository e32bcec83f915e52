#include "base/temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstring>
#include <ctime>

#include "base/file_replacement.h"
#include "base/system_file_name.h"

namespace sorvane {
namespace {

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

constexpr char kScratchPrefix[] = "sorvane-query-";
constexpr int kScratchRandomLength = 6;  // the XXXXXX of QTemporaryDir's template
constexpr time_t kScratchAge = 60 * 60;

bool IsScratchFolderName(const char* name) {
  if (std::strncmp(name, kScratchPrefix, sizeof kScratchPrefix - 1) != 0) return false;
  const char* random = name + sizeof kScratchPrefix - 1;
  int length = 0;
  for (; random[length] != '\0'; ++length) {
    const char c = random[length];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return length == kScratchRandomLength;
}

// What a scratch folder held: its result file and the result's temporary file.
bool IsScratchContent(const char* name) {
  return std::strcmp(name, "select.tmp") == 0 ||
         (std::strncmp(name, ".sorvane-", 9) == 0 && std::strlen(name) > 14 &&
          std::strcmp(name + std::strlen(name) - 5, ".part") == 0);
}

// Removes the scratch folder `name` of `folder_fd`: its regular files of
// this user's that a scratch folder holds, then the folder if that emptied it.
void RemoveScratchFolder(int folder_fd, const char* name) {
  const int fd = ::openat(folder_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info;
  if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() ||
      ::time(nullptr) - info.st_mtime < kScratchAge) {
    ::close(fd);
    return;
  }
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(listing)) {
    struct stat file;
    if (IsScratchContent(entry->d_name) &&
        ::fstatat(fd, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode) &&
        file.st_uid == ::geteuid()) {
      ::unlinkat(fd, entry->d_name, 0);
    }
  }
  ::closedir(listing);
  ::unlinkat(folder_fd, name, AT_REMOVEDIR);  // fails, harmlessly, on a folder not emptied
}

}  // namespace

void SweepTempFolder(const QString& folder) {
  if (folder.isEmpty()) return;
  SweepAbandonedParts(folder);
  // The scratch folders, which earlier versions made on Unix alone.
  const int fd = ::open(SystemFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(listing)) {
    if (IsScratchFolderName(entry->d_name)) RemoveScratchFolder(fd, entry->d_name);
  }
  ::closedir(listing);
}

QString TempFolderAmong(const TempFolderPlaces& places, bool create) {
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
  if (create) ::mkdir(QFile::encodeName(own).constData(), S_IRWXU);
  if (IsPrivateFolder(own)) return WithTrailingSeparator(own);
  return QString();
}

namespace {

TempFolderPlaces PlacesOfTheEnvironment() {
  return {.tmpdir = qEnvironmentVariable("TMPDIR"),
          .runtime_dir = qEnvironmentVariable("XDG_RUNTIME_DIR")};
}

// What is wrong with `path` as a place for the result file, in the order
// of the checks of TempFolderAmong: it exists and is a folder the user can
// write (`writable`), it is the user's, and either others cannot write it
// or it is sticky; a `private_folder` must be no link and closed to others.
QString Refusal(const QString& path, bool writable, bool private_folder) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info;
  if ((private_folder ? ::lstat(name.constData(), &info) : ::stat(name.constData(), &info)) != 0) {
    return QStringLiteral("n'existe pas");
  }
  if (S_ISLNK(info.st_mode)) return QStringLiteral("est un lien symbolique");
  if (!S_ISDIR(info.st_mode)) return QStringLiteral("n'est pas un dossier");
  if (writable && ::access(name.constData(), W_OK | X_OK) != 0) {
    return QStringLiteral("n'est pas modifiable par l'utilisateur");
  }
  const bool others_write = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (info.st_uid != ::geteuid()) {
    return others_write ? QStringLiteral("est partagé avec les autres utilisateurs")
                        : QStringLiteral("appartient à un autre utilisateur");
  }
  if (private_folder && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    return QStringLiteral("est ouvert aux autres utilisateurs");
  }
  if (others_write && (info.st_mode & S_ISVTX) == 0) {
    return QStringLiteral("est ouvert en écriture aux autres utilisateurs");
  }
  return QStringLiteral("ne convient pas");
}

// "TMPDIR, /tmp, est partagé …" or "TMPDIR n'est pas défini".
QString VariableRefusal(const char* variable, const QString& path, bool private_folder) {
  if (path.isEmpty()) return QStringLiteral("%1 n'est pas défini").arg(QLatin1String(variable));
  return QStringLiteral("%1, %2, %3")
      .arg(QLatin1String(variable), QDir::toNativeSeparators(path),
           Refusal(path, true, private_folder));
}

}  // namespace

QString NoTempFolderInUserWords(const TempFolderPlaces& places) {
  const QString own =
      QDir(places.system_temp).filePath(QStringLiteral("talvena-%1").arg(::geteuid()));
  QString own_refusal = Refusal(own, false, true);
  if (own_refusal == u"n'existe pas") own_refusal += QStringLiteral(" et n'a pas pu être créé");
  return QStringLiteral(
             "aucun dossier temporaire n'est réservé à l'utilisateur (%1 ; %2 ; %3 %4) : donnez "
             "dans la variable TMPDIR un dossier à vous que les autres ne peuvent pas modifier")
      .arg(VariableRefusal("TMPDIR", places.tmpdir, false),
           VariableRefusal("XDG_RUNTIME_DIR", places.runtime_dir, true),
           QDir::toNativeSeparators(own), own_refusal);
}

QString NoTempFolderInUserWords() { return NoTempFolderInUserWords(PlacesOfTheEnvironment()); }

QString TempFolder() { return TempFolderAmong(PlacesOfTheEnvironment()); }

QString ExistingTempFolder() { return TempFolderAmong(PlacesOfTheEnvironment(), false); }

}  // namespace sorvane
