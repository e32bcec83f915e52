#include "window/frame_throttle.h"

namespace sorvane {

FrameThrottle::FrameThrottle(int frame_ms, std::function<void()> show, Clock& clock)
    : frame_(frame_ms),
      show_(std::move(show)),
      clock_(clock),
      later_(clock.NewTimer([this] { Flush(); })) {}

void FrameThrottle::Changed() {
  // A change already waits for its frame: this one joins it, without even
  // reading the clock (a walk changes the bar at every record).
  if (waiting_) return;
  const std::chrono::nanoseconds since_shown =
      last_shown_ ? clock_.Now() - *last_shown_ : std::chrono::nanoseconds::max();
  if (since_shown >= frame_) {
    Show();
    return;
  }
  waiting_ = true;
  later_->Start(frame_ - std::chrono::duration_cast<std::chrono::milliseconds>(since_shown));
}

void FrameThrottle::Flush() {
  if (waiting_) Show();
}

void FrameThrottle::HoldForAFrame() {
  if (!waiting_) last_shown_ = clock_.Now();
}

void FrameThrottle::Show() {
  waiting_ = false;
  later_->Stop();
  last_shown_ = clock_.Now();
  show_();
}

}  // namespace sorvane
