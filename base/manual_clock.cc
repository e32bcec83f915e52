#include "base/manual_clock.h"

#include <algorithm>
#include <optional>

namespace sorvane {

class ManualClock::Timer : public ClockTimer {
 public:
  Timer(ManualClock& clock, std::function<void()> fire) : clock_(clock), fire_(std::move(fire)) {
    clock_.timers_.push_back(this);
  }
  ~Timer() override { std::erase(clock_.timers_, this); }

  void Start(std::chrono::milliseconds delay) override { due_ = clock_.now_ + delay; }
  void Stop() override { due_.reset(); }

  const std::optional<std::chrono::nanoseconds>& due() const { return due_; }
  void Fire() {
    due_.reset();
    fire_();
  }

 private:
  ManualClock& clock_;
  std::function<void()> fire_;
  std::optional<std::chrono::nanoseconds> due_;
};

std::unique_ptr<ClockTimer> ManualClock::NewTimer(std::function<void()> fire) {
  return std::make_unique<Timer>(*this, std::move(fire));
}

void ManualClock::Advance(std::chrono::nanoseconds step) {
  const std::chrono::nanoseconds end = now_ + step;
  for (;;) {
    // The earliest timer due by the end; timers may be armed, stopped,
    // made or destroyed by the one that fires, so it is looked for anew.
    Timer* next = nullptr;
    for (Timer* timer : timers_) {
      if (timer->due() && *timer->due() <= end && (!next || *timer->due() < *next->due())) {
        next = timer;
      }
    }
    if (!next) break;
    now_ = std::max(now_, *next->due());
    next->Fire();
  }
  // Readings inside the timers may have moved the time past the end.
  now_ = std::max(now_, end);
}

}  // namespace sorvane
