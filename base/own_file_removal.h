// Removing a file the program wrote, only when it is still that: a plain
// file of this user. A link, a device, a FIFO, a folder or another user's
// file at the path is left as it is. Used to take away a result file that
// was not written whole, which the host would read as a search's answers.
#pragma once

#include <QString>

namespace sorvane {

// Removes `path` when it names a regular file of this user (on Windows: a
// plain file, not a reparse point or a folder); does nothing otherwise.
void RemoveOwnRegularFile(const QString& path);

}  // namespace sorvane
