// FlushAndExitEnd: the program's own end. It makes the settings durable,
// then ends the process at once with the status: no destructor, handler or
// event of the program runs after it, even inside a running search's yield.
#pragma once

#include "base/program_end.h"
#include "base/settings_store.h"

namespace sorvane {

class FlushAndExitEnd : public ProgramEnd {
 public:
  // `settings` must outlive this object.
  explicit FlushAndExitEnd(SettingsStore& settings) : settings_(settings) {}
  [[noreturn]] void End(int status) override;

 private:
  SettingsStore& settings_;
};

}  // namespace sorvane
