// A finished file put in place of another by renaming it over that one, in
// one step: the rename of POSIX, which replaces what the new name named; on
// Windows MoveFileExW with MOVEFILE_REPLACE_EXISTING, where a plain rename
// fails when the name is taken.
#pragma once

#include <QString>

namespace sorvane {

// Renames `from` to `to`, replacing the file at `to` if there is one. True
// when the rename was done; otherwise both files are as they were.
bool RenameReplacing(const QString& from, const QString& to);

}  // namespace sorvane
