// Clock: the time as a dependency of what waits for it or paces itself by
// it (the frame of the window's displays, the yield to the window, the
// build's progress, the pause before the explanation follows a key). The
// program passes SteadyClock(); a test passes a ManualClock and moves the
// time on itself, so that a timing is checked without waiting for it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace sorvane {

// A one-shot timer of a clock.
class ClockTimer {
 public:
  virtual ~ClockTimer() = default;
  // Arms the timer to fire once, `delay` from now; a timer already armed is
  // armed again from now.
  virtual void Start(std::chrono::milliseconds delay) = 0;
  // Disarms the timer; nothing when it is not armed.
  virtual void Stop() = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The time since an origin of this clock; it never goes back.
  virtual std::chrono::nanoseconds Now() const = 0;
  // A timer that runs `fire` when it falls due.
  // REQUIRES: the clock outlives the timer.
  virtual std::unique_ptr<ClockTimer> NewTimer(std::function<void()> fire) = 0;
};

// The program's clock: the system's monotonic clock, whose timers fire from
// the event loop of the thread that made them.
Clock& SteadyClock();

}  // namespace sorvane
