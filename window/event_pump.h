// EventPump: the search's yield to the window. Processes the pending
// events at most once per interval, so that yielding between the keys of a
// long list costs next to nothing while the window stays responsive.
#pragma once

#include <QElapsedTimer>

namespace sorvane {

class EventPump {
 public:
  explicit EventPump(int interval_ms = 10) : interval_ms_(interval_ms) {}

  // Reading the clock costs more than the work of one key, so the search
  // calls Pump() at one yield in this many; a stop press waits at most that
  // many keys.
  static constexpr int kYieldsPerPump = 64;

  // Processes the pending events unless it did so less than an interval ago.
  void Pump();
  // The next Pump() processes events whatever the time: a new run yields at
  // once at its first key.
  void Restart() { last_.invalidate(); }

 private:
  int interval_ms_;
  QElapsedTimer last_;
};

}  // namespace sorvane
