// windows.h first: shellapi.h needs its definitions.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/command_line.h"
#include "base/failure_words.h"

namespace sorvane {

QStringList CommandLineArguments(int, char**) {
  QStringList arguments;
  int count = 0;
  LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // A command line that cannot be split gives an empty list, the same result as a run without
  // arguments.
  if (words == nullptr) return arguments;
  // The array and its strings are one block, released by the single LocalFree below, so each word
  // is copied into a QString first.
  for (int i = 1; i < count; ++i) arguments << QString::fromWCharArray(words[i]);
  ::LocalFree(words);
  return arguments;
}

void KeepStandardOutputBytes() { ::_setmode(::_fileno(stdout), _O_BINARY); }

StatusOr<QByteArray> ReadNamedInput(const QString& name) {
  const bool standard_input = name == u"-";
  int fd = 0;
  if (standard_input) {
    // Text mode would end the input at a Ctrl-Z and drop every CR.
    ::_setmode(0, _O_BINARY);
  } else {
    // Opened by its UTF-16 name, so characters outside the ANSI code page still reach the file.
    fd = ::_wopen(name.toStdWString().c_str(), _O_RDONLY | _O_BINARY);
    if (fd < 0) return Status::Error(FailureInUserWords(errno));
  }
  QByteArray bytes;
  char buffer[65536];
  int failure = 0;
  for (;;) {
    const int got = ::_read(fd, buffer, sizeof buffer);
    if (got < 0) failure = errno;
    if (got <= 0) break;
    bytes.append(buffer, qsizetype(got));
  }
  // Descriptor 0 belongs to the whole process and stays open; only one opened here is closed.
  if (!standard_input) ::_close(fd);
  if (failure != 0) return Status::Error(FailureInUserWords(failure));
  return bytes;
}

}  // namespace sorvane
