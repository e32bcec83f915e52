/*
 * Turns the Unix argument bytes into text, and reads a named file or standard input whole into
 * memory. A name decoded from the command line is encoded back by SystemFileName to open it.
 */
#include "base/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/failure_words.h"
#include "base/system_file_name.h"

namespace sorvane {

QStringList CommandLineArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << FileNameFromSystem(argv[i]);
  return arguments;
}

void KeepStandardOutputBytes() {}

StatusOr<QByteArray> ReadNamedInput(const QString& name) {
  const bool standard_input = name == u"-";
  const int fd = standard_input ? STDIN_FILENO
                                : ::open(SystemFileName(name).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::Error(FailureInUserWords(errno));
  QByteArray bytes;
  char buffer[65536];
  int failure = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Kept now because close() may change errno. A failure midway discards the bytes already read:
    // the caller gets the error, never a partial content.
    if (got < 0) failure = errno;
    if (got <= 0) break;
    bytes.append(buffer, qsizetype(got));
  }
  if (!standard_input) ::close(fd);
  if (failure != 0) return Status::Error(FailureInUserWords(failure));
  return bytes;
}

}  // namespace sorvane
