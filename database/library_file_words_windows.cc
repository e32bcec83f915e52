/*
 * Finds the cause from the file's attributes, then from opening it, then from its first bytes.
 * System error codes pass through ErrorInUserWords, which borrows the wording of the nearest errno
 * value.
 */
#include <windows.h>

#include <QByteArray>
#include <QDir>
#include <cerrno>

#include "base/failure_words.h"
#include "database/access_library.h"
#include "database/library_file_words.h"
#include "database/sqlite_library.h"

namespace sorvane {
namespace {

// The system's error code in a user's words: those of the error number that
// fits it, or its own number.
QString ErrorInUserWords(DWORD error) {
  // Several codes share one wording: a file locked by another program reads as access denied. A
  // code outside the list keeps its number, so 87 gives "erreur du système n° 87".
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return FailureInUserWords(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FailureInUserWords(EACCES);
    case ERROR_FILENAME_EXCED_RANGE:
      return FailureInUserWords(ENAMETOOLONG);
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_NOT_READY:
      return FailureInUserWords(EIO);
    default:
      return QStringLiteral("erreur du système n° %1").arg(error);
  }
}

}  // namespace

QString LibraryFileInUserWords(const QString& path) {
  const QString native = QDir::toNativeSeparators(path);
  // Points into native's buffer, so native must live as long as name is used.
  const auto* name = reinterpret_cast<const wchar_t*>(native.utf16());
  const DWORD attributes = GetFileAttributesW(name);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Taken at once, before another system call can replace it.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? QStringLiteral("le fichier n'existe pas")
               : ErrorInUserWords(error);
  }
  // CreateFileW without backup semantics refuses a folder with an access error, so the folder must
  // be recognised first.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return QStringLiteral("c'est un dossier, pas un fichier");
  }
  const HANDLE file =
      CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ErrorInUserWords(GetLastError());
  // A pipe or a device is read no further: it holds no library.
  QByteArray head(100, '\0');
  DWORD got = 0;
  if (GetFileType(file) != FILE_TYPE_DISK ||
      !ReadFile(file, head.data(), DWORD(head.size()), &got, nullptr)) {
    // A failed read counts as an empty head, as on Linux.
    got = 0;
  }
  CloseHandle(file);
  head.truncate(qsizetype(got));
  if (!LooksLikeSqlite(head) && !LooksLikeAccess(head)) {
    return QStringLiteral("ce n'est pas une bibliothèque Talvena");
  }
  return QStringLiteral("le fichier est endommagé");
}

}  // namespace sorvane
