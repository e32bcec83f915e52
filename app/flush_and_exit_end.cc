/*
 * Writes settings and buffered output first, because std::_Exit runs no cleanup.
 */
#include "app/flush_and_exit_end.h"

#include <cstdio>
#include <cstdlib>

namespace sorvane {

void FlushAndExitEnd::End(int status) {
  settings_.Flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace sorvane
