#include <windows.h>

#include <QByteArray>
#include <QDir>

#include "base/failure_words.h"
#include "base/win32_error_words.h"
#include "database/access_library.h"
#include "database/library_file_words.h"
#include "database/sqlite_library.h"

namespace sorvane {

QString LibraryFileInUserWords(const QString& path) {
  const QString native = QDir::toNativeSeparators(path);
  const auto* name = reinterpret_cast<const wchar_t*>(native.utf16());
  const DWORD attributes = GetFileAttributesW(name);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? QStringLiteral("le fichier n'existe pas")
               : Win32FailureInUserWords(error);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return QStringLiteral("c'est un dossier, pas un fichier");
  }
  const HANDLE file =
      CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Win32FailureInUserWords(GetLastError());
  // A pipe or a device is read no further: it holds no library.
  QByteArray head(100, '\0');
  DWORD got = 0;
  if (GetFileType(file) != FILE_TYPE_DISK ||
      !ReadFile(file, head.data(), DWORD(head.size()), &got, nullptr)) {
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
