#include "base/command_line.h"

#include "base/system_file_name.h"

namespace sorvane {

QStringList CommandLineArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << FileNameFromSystem(argv[i]);
  return arguments;
}

void KeepStandardOutputBytes() {}

}  // namespace sorvane
