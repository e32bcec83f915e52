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

#include "base/clock.h"
#include "engine/run_control.h"

namespace sorvane {

class SlicedRun {
 public:
  static constexpr int kYieldsPerClockRead = 64;

  // False: abandon.
  using Pause = std::function<bool()>;

  // The slices' work is read on `clock`, which must outlive the run. No
  // pause: slices follow one another until the limit.
  SlicedRun(const Clock& clock, std::chrono::nanoseconds slice, std::chrono::nanoseconds limit,
            Pause pause);
  SlicedRun(const SlicedRun&) = delete;
  SlicedRun& operator=(const SlicedRun&) = delete;

  RunControl& run() { return run_; }

  // Pauses when the slice is spent; false once the run has stopped.
  bool Left();
  // The same, pausing also when less than `step` is left of the slice: a
  // step of work that cannot be cut then begins a slice of its own.
  bool LeftFor(std::chrono::nanoseconds step);
  // The work left in this slice (zero or more).
  std::chrono::nanoseconds SliceLeft() const;
  // The work of all slices so far, this one included.
  std::chrono::nanoseconds Worked() const;

  bool abandoned() const { return abandoned_; }
  bool past_limit() const { return past_limit_; }

 private:
  // Ends the slice at `now`: the pause, then a new slice; false: abandon.
  bool EndSlice(std::chrono::nanoseconds now);

  const Clock& clock_;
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
