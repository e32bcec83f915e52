#include <windows.h>

#include <QDir>

#include "base/own_file_removal.h"

namespace sorvane {

void RemoveOwnRegularFile(const QString& path) {
  const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) return;
  ::DeleteFileW(name.c_str());
}

}  // namespace sorvane
