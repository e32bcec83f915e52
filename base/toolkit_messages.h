// The toolkit's own warnings that tell a user nothing they could act on,
// kept off the terminal. The one known: when XDG_RUNTIME_DIR is unset the
// toolkit says so while it starts its display connection, and goes on with a
// folder of its own; the program does not depend on that folder (the result
// file's folder is chosen by TempFolder, which looks at the variable itself).
#pragma once

#include <QString>

namespace sorvane {

// True for a toolkit message that is dropped.
bool IsUnactionableToolkitMessage(const QString& message);

// Installs a message handler that drops those messages and hands every
// other one to the handler that was in place. Call before the application
// object is made.
void DropUnactionableToolkitMessages();

}  // namespace sorvane
