// ManualClock: a clock whose time moves only when told to, for the tests of
// what waits for time. It starts at 0; its timers fire inside Advance(), on
// the caller's thread.
#pragma once

#include <chrono>
#include <vector>

#include "base/clock.h"

namespace sorvane {

class ManualClock : public Clock {
 public:
  ManualClock() = default;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  std::chrono::nanoseconds Now() const override { return now_; }
  std::unique_ptr<ClockTimer> NewTimer(std::function<void()> fire) override;

  // Moves the time on by `step`. The timers that fall due on the way fire in
  // the order of their times, each with Now() at its own time; a timer armed
  // by one of them fires too when it falls due within the step.
  void Advance(std::chrono::nanoseconds step);

 private:
  class Timer;

  std::chrono::nanoseconds now_{0};
  std::vector<Timer*> timers_;  // every timer alive, armed or not
};

}  // namespace sorvane
