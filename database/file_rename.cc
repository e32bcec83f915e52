/*
 * Renames through std::rename, whose zero return becomes true.
 */
#include "database/file_rename.h"

#include <cstdio>

#include "base/system_file_name.h"

namespace sorvane {

bool RenameReplacing(const QString& from, const QString& to) {
  // Temporaries holding the names last until rename returns.
  return std::rename(SystemFileName(from).constData(), SystemFileName(to).constData()) == 0;
}

}  // namespace sorvane
