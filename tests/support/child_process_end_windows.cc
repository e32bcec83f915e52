#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/child_process_end.h"

namespace sorvane::testing {

// Windows cannot copy a running process: there is nothing to run the action
// in, and the tests that end the program skip (POSIX_ONLY_TEST("fork")).
std::optional<int> ChildProcessEnd::RunUntilEnd(const std::function<void()>&) {
  ADD_FAILURE() << "a copy of the test process needs fork, which Windows has not";
  return std::nullopt;
}

void ChildProcessEnd::End(int status) {
  ADD_FAILURE() << "the program ended outside RunUntilEnd, with status " << status;
  std::abort();
}

}  // namespace sorvane::testing
