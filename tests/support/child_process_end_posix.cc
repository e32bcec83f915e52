#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/child_process_end.h"

namespace sorvane::testing {
namespace {

// The copy's report on the pipe, one byte at its end: 'E' when no assertion
// failed in the copy, 'F' after one. Nothing when the copy did not end.
constexpr char kEnded = 'E', kFailed = 'F';

constexpr int kCopyMilliseconds = 60'000;

// What the copy writes until it closes the pipe; nothing more once it has
// been silent for a minute.
std::string ReadAll(int fd, bool* timed_out) {
  std::string bytes;
  char buffer[64];
  for (;;) {
    pollfd waiting{fd, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, kCopyMilliseconds);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) *timed_out = true;
    if (ready <= 0) return bytes;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return bytes;
    bytes.append(buffer, size_t(n));
  }
}

}  // namespace

void ChildProcessEnd::End(int status) {
  if (report_fd_ < 0) {
    ADD_FAILURE() << "the program ended outside RunUntilEnd, with status " << status;
    std::abort();
  }
  if (at_end) at_end();
  const char report = ::testing::Test::HasFailure() && !failed_before_ ? kFailed : kEnded;
  while (::write(report_fd_, &report, 1) < 0 && errno == EINTR) {
  }
  std::fflush(nullptr);
  ::_exit(status);
}

std::optional<int> ChildProcessEnd::RunUntilEnd(const std::function<void()>& action) {
  failed_before_ = ::testing::Test::HasFailure();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe";
    return std::nullopt;
  }
  std::fflush(nullptr);  // what is buffered is not written by both processes
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    ADD_FAILURE() << "no fork";
    return std::nullopt;
  }
  if (child == 0) {
    ::close(fds[0]);
    report_fd_ = fds[1];
    action();
    std::fflush(nullptr);
    ::_exit(0);  // the action returned: no report
  }
  ::close(fds[1]);
  bool timed_out = false;
  const std::string report = ReadAll(fds[0], &timed_out);
  ::close(fds[0]);
  if (timed_out) ::kill(child, SIGKILL);
  int wait_status = 0;
  while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (timed_out) {
    ADD_FAILURE() << "the copy neither ended nor returned within a minute";
    return std::nullopt;
  }
  if (!WIFEXITED(wait_status)) {
    ADD_FAILURE() << "the copy died before the end of the program";
    return std::nullopt;
  }
  if (report.empty()) {
    ADD_FAILURE() << "the program did not end";
    return std::nullopt;
  }
  if (report[0] == kFailed)
    ADD_FAILURE() << "an assertion failed in the copy (its output is above)";
  return WEXITSTATUS(wait_status);
}

}  // namespace sorvane::testing
