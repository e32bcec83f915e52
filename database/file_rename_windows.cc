/*
 * Renames through MoveFileExW on native-separator paths, its nonzero result becoming true.
 */
#include <windows.h>

#include <QDir>

#include "database/file_rename.h"

namespace sorvane {

bool RenameReplacing(const QString& from, const QString& to) {
  const QString source = QDir::toNativeSeparators(from), target = QDir::toNativeSeparators(to);
  // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of copying.
  return MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                     reinterpret_cast<const wchar_t*>(target.utf16()),
                     MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace sorvane
