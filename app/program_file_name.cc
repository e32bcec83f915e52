/*
 * Gives the installation's copy its fixed, suffix-free name outside Windows.
 */
#include "app/folder_paths.h"

namespace sorvane {

QString ProgramFileName() { return QStringLiteral("sorvane"); }

}  // namespace sorvane
