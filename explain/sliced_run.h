// SlicedRun: a RunControl for work done in slices on the caller's thread.
// The list operations yield once per key; one yield in kYieldsPerClockRead
// reads the clock (a few microseconds of keys at most). When a slice's work
// is spent the pause runs (a window shows what is known and handles its
// events), then a new slice begins; the run stops when the pause says to
// abandon or when the work of all slices reaches the limit. Time spent in
// the pause is not work.
#pragma once

#include <chrono>
#include <functional>

#include "engine/run_control.h"

namespace sorvane {

class SlicedRun {
 public:
  static constexpr int kYieldsPerClockRead = 64;

  using Clock = std::function<std::chrono::nanoseconds()>;
  // False: abandon.
  using Pause = std::function<bool()>;

  // No pause: slices follow one another until the limit.
  SlicedRun(Clock clock, std::chrono::nanoseconds slice, std::chrono::nanoseconds limit,
            Pause pause);
  SlicedRun(const SlicedRun&) = delete;
  SlicedRun& operator=(const SlicedRun&) = delete;

  RunControl& run() { return run_; }

  // Pauses when the slice is spent; false once the run has stopped.
  bool Left();
  // The work left in this slice (zero or more).
  std::chrono::nanoseconds SliceLeft() const;

  bool abandoned() const { return abandoned_; }
  bool past_limit() const { return past_limit_; }

 private:
  Clock clock_;
  const std::chrono::nanoseconds slice_;
  const std::chrono::nanoseconds limit_;
  Pause pause_;
  std::chrono::nanoseconds slice_start_;
  std::chrono::nanoseconds worked_{0};  // in the slices before this one
  bool abandoned_ = false;
  bool past_limit_ = false;
  RunControl run_;
};

}  // namespace sorvane
