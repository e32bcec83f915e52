#include "window/frame_throttle.h"

namespace sorvane {

FrameThrottle::FrameThrottle(int frame_ms, std::function<void()> show)
    : frame_ms_(frame_ms), show_(std::move(show)) {
  later_.setSingleShot(true);
  QObject::connect(&later_, &QTimer::timeout, [this] { Flush(); });
}

void FrameThrottle::Changed() {
  // A change already waits for its frame: this one joins it, without even
  // reading the clock (a walk changes the bar at every record).
  if (waiting_) return;
  if (!last_shown_.isValid() || last_shown_.elapsed() >= frame_ms_) {
    Show();
    return;
  }
  waiting_ = true;
  later_.start(int(frame_ms_ - last_shown_.elapsed()));
}

void FrameThrottle::Flush() {
  if (waiting_) Show();
}

void FrameThrottle::Show() {
  waiting_ = false;
  later_.stop();
  last_shown_.start();
  show_();
}

}  // namespace sorvane
