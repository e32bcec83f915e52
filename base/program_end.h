// ProgramEnd: the end of the program, given to the window and to start-up
// as an object so that tests can observe it. The program's own,
// FlushAndExitEnd (app/flush_and_exit_end.h), flushes the settings and ends
// the process at once with the status: no handler of the program runs after
// it, even when it is called from inside a yield of a running search.
// StdExitEnd below serves the tools and benchmarks; the tests' ends throw
// (ThrowingEnd) or end a forked copy (ChildProcessEnd).
#pragma once

#include <cstdlib>

namespace sorvane {

class ProgramEnd {
 public:
  virtual ~ProgramEnd() = default;
  [[noreturn]] virtual void End(int status) = 0;
};

// The end of the window of a tool or a benchmark, which keeps no settings:
// std::exit with the status.
class StdExitEnd : public ProgramEnd {
 public:
  [[noreturn]] void End(int status) override { std::exit(status); }
};

}  // namespace sorvane
