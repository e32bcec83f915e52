/*
 * std::_Exit need not flush open streams, so pending output is written first.
 */
#include "app/process_end.h"

#include <cstdio>
#include <cstdlib>

namespace sorvane {

void ProcessEnd::End(int status) {
  settings_.Flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace sorvane
