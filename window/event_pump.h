// EventPump: the search's yield to the window. Processes the pending
// events at most once per interval, so that yielding between the keys of a
// long list costs next to nothing while the window stays responsive.
#pragma once

#include <QElapsedTimer>

namespace sorvane {

class EventPump {
 public:
  explicit EventPump(int interval_ms = 10) : interval_ms_(interval_ms) {}

  // Processes the pending events unless it did so less than an interval ago.
  void Pump();
  // The next Pump() processes events whatever the time: a new run yields at
  // once at its first key.
  void Restart() {
    last_.invalidate();
    calls_ = 0;
  }

 private:
  // Reading the clock costs more than the work of one key, so it is read
  // only once in this many calls; a stop press waits at most that many keys.
  static constexpr int kCallsPerClockRead = 64;

  int interval_ms_;
  int calls_ = 0;
  QElapsedTimer last_;
};

}  // namespace sorvane
