// The version of the program, the project's version in the build
// (CMakeLists.txt): shown by the window, stored by the installation into the
// host, compared at start-up with the one installed.
//   ProgramVersion() == "1.0.8"  (major.minor.revision in decimal)
#pragma once

#include <QString>

namespace sorvane {

QString ProgramVersion();

}  // namespace sorvane
