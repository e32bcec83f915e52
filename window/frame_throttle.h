// FrameThrottle: shows a display that changes many times a second (the
// answer count, the progress bar) at most once per frame. A change is shown
// at once when the last showing is a frame old; otherwise it waits for the
// frame to pass and is shown then, from the event loop or from a search's
// yield, so that the last change always ends up on screen within about a
// frame. Flush() shows a waiting change at once (the end of a run).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "base/clock.h"

namespace sorvane {

class FrameThrottle {
 public:
  // `show` puts the latest state on screen; it runs on this object's thread.
  // The frames are counted on `clock`, which must outlive the throttle.
  FrameThrottle(int frame_ms, std::function<void()> show, Clock& clock);
  FrameThrottle(const FrameThrottle&) = delete;
  FrameThrottle& operator=(const FrameThrottle&) = delete;

  // The display's state changed.
  void Changed();
  // Shows a waiting change now; nothing when none waits.
  void Flush();
  // The changes of the next frame wait for its end, as if the display had
  // just been shown: the first changes of a run that ends within the frame
  // are then shown once, by the Flush() of its end.
  void HoldForAFrame();
  // True while a change waits to be shown.
  bool waiting() const { return waiting_; }

 private:
  void Show();

  const std::chrono::milliseconds frame_;
  std::function<void()> show_;
  Clock& clock_;
  std::optional<std::chrono::nanoseconds> last_shown_;
  std::unique_ptr<ClockTimer> later_;
  bool waiting_ = false;
};

}  // namespace sorvane
