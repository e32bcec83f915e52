// ChildProcessEnd: a test's view of the end of the program.
// The action that must end the program runs in a forked copy of the test
// process; the end there flushes the output and ends that copy with the
// status, as the program's own end ends the process. The test gets the
// status, then reads what the end left on disk; checks of what the copy
// holds in memory at its end run there, in `at_end`.
//
// The copy must not talk to a display server: it would wait on the
// parent's connection for ever. Tests that use it run on the offscreen
// platform.
//
// Nothing unwinds through Qt's frames: they are built without exception
// support, so an exception thrown from a handler would skip their
// destructors and leak what they hold.
#pragma once

#include <functional>
#include <optional>

#include "base/program_end.h"

namespace sorvane::testing {

class ChildProcessEnd : public ProgramEnd {
 public:
  // Runs `action` in a copy of this process whose end is this object. Gives
  // the end's status; nothing, with a test failure, when the action returned
  // without ending the program, the copy died otherwise, or it was still at
  // work after a minute (it is then killed). An assertion that fails in the
  // copy (in the action or in `at_end`) fails the test too.
  std::optional<int> RunUntilEnd(const std::function<void()>& action);

  // Run in the copy when the program ends, before the copy ends.
  std::function<void()> at_end;

  // Outside RunUntilEnd's copy there is no program to end: the test fails
  // and the process aborts.
  [[noreturn]] void End(int status) override;

 private:
  int report_fd_ = -1;          // the pipe to the test, in the copy only
  bool failed_before_ = false;  // the test had failed before the copy began
};

}  // namespace sorvane::testing
