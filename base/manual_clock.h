// ManualClock: a clock whose time moves only when told to, for the tests of
// what waits for time or paces itself by it. It starts at 0; its timers fire
// inside Advance(), on the caller's thread. Work that reads the clock as it
// goes can be given a known cost: each reading may move the time on by a
// fixed step (SetStepPerReading).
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

  // The time, after moving it on by the step per reading.
  std::chrono::nanoseconds Now() const override { return now_ += step_per_reading_; }
  std::unique_ptr<ClockTimer> NewTimer(std::function<void()> fire) override;

  // Moves the time on by `step`. The timers that fall due on the way fire in
  // the order of their times, each with Now() at its own time; a timer armed
  // by one of them fires too when it falls due within the step.
  void Advance(std::chrono::nanoseconds step);

  // From now on every Now() moves the time on by `step` first (zero, as at
  // the start: only Advance() moves it). Timers still fire only inside
  // Advance(), at the first of its times past their due time.
  void SetStepPerReading(std::chrono::nanoseconds step) { step_per_reading_ = step; }

 private:
  class Timer;

  mutable std::chrono::nanoseconds now_{0};
  std::chrono::nanoseconds step_per_reading_{0};
  std::vector<Timer*> timers_;  // every timer alive, armed or not
};

}  // namespace sorvane
