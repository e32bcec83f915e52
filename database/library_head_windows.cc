/*
 * Opens the file by its native name, refuses what is not a disk file, then gathers the head in a
 * loop. Each way out after a successful open closes the handle first.
 */
#include <windows.h>

#include <QDir>

#include "database/library_head.h"

namespace sorvane {

StatusOr<QByteArray> ReadLibraryHead(const QString& path, qsizetype size) {
  const Status unreadable =
      Status::Error(QStringLiteral("Base introuvable ou illisible : %1").arg(path));
  // A folder opens too (backup semantics), to be told apart from a missing
  // file as on Linux.
  const QString native = QDir::toNativeSeparators(path);
  // Sharing reading, writing and deletion lets the file open even while another program holds it
  // for writing, if that program shares reading too.
  const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return unreadable;
  BY_HANDLE_FILE_INFORMATION info{};
  // The type is asked first, so a pipe or device is refused before its file information is wanted.
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(file);
    return Status::Error(
        QStringLiteral(
            "La base n'est pas un fichier ordinaire (tube, périphérique ou dossier) : %1")
            .arg(path));
  }
  QByteArray head(size, '\0');
  qsizetype got = 0;
  while (got < head.size()) {
    DWORD n = 0;
    if (!ReadFile(file, head.data() + got, DWORD(head.size() - got), &n, nullptr)) {
      CloseHandle(file);
      return unreadable;
    }
    // A successful read of no bytes is the end of the file; without this stop a short file would
    // loop for ever.
    if (n == 0) break;
    got += n;
  }
  CloseHandle(file);
  head.truncate(got);
  return head;
}

}  // namespace sorvane
