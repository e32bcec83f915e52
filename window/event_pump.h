// EventPump: the search's yield to the window. Processes the pending
// events at most once per interval, so that yielding between the keys of a
// long list costs next to nothing while the window stays responsive.
#pragma once

#include <chrono>
#include <optional>

#include "base/clock.h"

namespace sorvane {

class EventPump {
 public:
  // The interval is counted on `clock`, which must outlive the pump.
  explicit EventPump(Clock& clock, int interval_ms = 10) : clock_(clock), interval_(interval_ms) {}

  // Reading the clock costs more than the work of one key, so the search
  // calls Pump() at one yield in this many; a stop press waits at most that
  // many keys.
  static constexpr int kYieldsPerPump = 64;

  // Processes the pending events unless it did so less than an interval ago.
  void Pump();
  // The next Pump() processes events whatever the time: a new run yields at
  // once at its first key.
  void Restart() { last_.reset(); }

 private:
  Clock& clock_;
  std::chrono::milliseconds interval_;
  std::optional<std::chrono::nanoseconds> last_;
};

}  // namespace sorvane
