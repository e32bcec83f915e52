/*
 * Implements the clock on std::chrono::steady_clock, with single-shot QTimers for the delays.
 */
#include "base/clock.h"

#include <QObject>
#include <QTimer>

namespace sorvane {
namespace {

class SteadyTimer : public ClockTimer {
 public:
  // The connection belongs to timer_, so destroying this object disarms the timer and `fire` is
  // not called afterwards.
  explicit SteadyTimer(std::function<void()> fire) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, std::move(fire));
  }
  void Start(std::chrono::milliseconds delay) override { timer_.start(delay); }
  void Stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

class SystemSteadyClock : public Clock {
 public:
  std::chrono::nanoseconds Now() const override {
    return std::chrono::steady_clock::now().time_since_epoch();
  }
  std::unique_ptr<ClockTimer> NewTimer(std::function<void()> fire) override {
    return std::make_unique<SteadyTimer>(std::move(fire));
  }
};

}  // namespace

// Built at the first call and shared by every caller; the language makes this initialisation safe
// across threads.
Clock& SteadyClock() {
  static SystemSteadyClock clock;
  return clock;
}

}  // namespace sorvane
