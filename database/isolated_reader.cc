#include "database/isolated_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "database/row_stream.h"

namespace sorvane {
namespace {

constexpr int kStallMilliseconds = 60'000;

// Writes every byte to `fd`, or ends the child.
void WriteAll(int fd, const char* p, qsizetype left) {
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(3);
    p += n;
    left -= n;
  }
}

// What the child sent next, waiting at most a minute for it; 0 at the end,
// on an error, or when the reader stalled.
qsizetype ReadSome(int fd, char* into, qsizetype capacity) {
  for (;;) {
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, kStallMilliseconds);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return 0;
    const ssize_t n = ::read(fd, into, size_t(capacity));
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? 0 : qsizetype(n);
  }
}

}  // namespace

IsolatedReaderRegistration::IsolatedReaderRegistration(const PathReader&) {}

Status RunIsolated(const PathReader& reader, const QString& path, LibrarySink& sink,
                   const QString& crash_message) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return reader.read(path, sink);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return reader.read(path, sink);
  }
  if (child == 0) {
    ::close(fds[0]);
#ifndef SORVANE_SANITIZE
    // The reader's own warnings about a damaged file are not ours to show.
    // A sanitizer build keeps stderr: the child's reports go there unless
    // the sanitizers' options give them a log path.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
#endif
    RowStreamWriter out(
        [fd = fds[1]](const char* data, qsizetype size) { WriteAll(fd, data, size); });
    out.End(reader.read(path, out));
    _exit(0);
  }
  ::close(fds[1]);
  const std::optional<Status> result = ReplayRowStream(
      [fd = fds[0]](char* into, qsizetype capacity) { return ReadSome(fd, into, capacity); }, sink);
  ::close(fds[0]);
  if (!result || !result->ok()) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!result) return Status::Error(crash_message);
  if (result->ok() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    return Status::Error(crash_message);
  }
  return *result;
}

}  // namespace sorvane
