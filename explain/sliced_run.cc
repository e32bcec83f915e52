/*
 * Meters work against two budgets, the slice and the overall limit. Left() compares the clock with
 * both; when only the slice is spent, EndSlice() banks its time, runs the pause and restarts the
 * slice.
 */
#include "explain/sliced_run.h"

#include <algorithm>

namespace sorvane {

SlicedRun::SlicedRun(const Clock& clock, std::chrono::nanoseconds slice,
                     std::chrono::nanoseconds limit, Pause pause)
    : clock_(clock),
      slice_(slice),
      limit_(limit),
      pause_(std::move(pause)),
      slice_start_(clock_.Now()) {
  // With a limit of zero or less the run starts stopped, so Left() refuses at once.
  past_limit_ = limit_ <= std::chrono::nanoseconds(0);
  run_.set_running(!past_limit_);
  run_.set_yield_hook([this] { Left(); }, kYieldsPerClockRead);
}

bool SlicedRun::Left() {
  if (!run_.running()) return false;
  const std::chrono::nanoseconds now = clock_.Now();
  const std::chrono::nanoseconds in_slice = now - slice_start_;
  // Tested before the slice, so reaching the limit stops the run without another pause.
  if (worked_ + in_slice >= limit_) {
    past_limit_ = true;
    run_.set_running(false);
    return false;
  }
  if (in_slice < slice_) return true;
  return EndSlice(now);
}

bool SlicedRun::LeftFor(std::chrono::nanoseconds step) {
  if (!Left()) return false;
  const std::chrono::nanoseconds now = clock_.Now();
  if (slice_ - (now - slice_start_) >= step) return true;
  return EndSlice(now);
}

bool SlicedRun::EndSlice(std::chrono::nanoseconds now) {
  // Banked before the pause, while slice_start_ is read again after it: the pause's duration
  // enters neither.
  worked_ += now - slice_start_;
  if (pause_ && !pause_()) {
    abandoned_ = true;
    run_.set_running(false);
    return false;
  }
  slice_start_ = clock_.Now();
  return true;
}

std::chrono::nanoseconds SlicedRun::Worked() const {
  return worked_ + (clock_.Now() - slice_start_);
}

std::chrono::nanoseconds SlicedRun::SliceLeft() const {
  const std::chrono::nanoseconds in_slice = clock_.Now() - slice_start_;
  // The nearer budget wins; work overrunning between two checks gives zero, not a negative time.
  return std::max(std::min(slice_ - in_slice, limit_ - worked_ - in_slice),
                  std::chrono::nanoseconds(0));
}

}  // namespace sorvane
