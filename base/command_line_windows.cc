// windows.h first: shellapi.h needs its definitions.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "base/command_line.h"

namespace sorvane {

QStringList CommandLineArguments(int, char**) {
  QStringList arguments;
  int count = 0;
  LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments << QString::fromWCharArray(words[i]);
  ::LocalFree(words);
  return arguments;
}

void KeepStandardOutputBytes() { ::_setmode(::_fileno(stdout), _O_BINARY); }

}  // namespace sorvane
