#include "app/folder_paths.h"

namespace sorvane {

// The build names the file SORVANE.EXE: the same file for the system,
// which matches names without regard to letter case.
QString ProgramFileName() { return QStringLiteral("sorvane.exe"); }

}  // namespace sorvane
