/*
 * Rations display refreshes; rows and waits share the start and last-shown times.
 */
#include "base/build_progress_pace.h"

namespace sorvane {

bool BuildProgressPace::Due(qint64 rows_read) {
  if (!started_) started_ = clock_.Now();
  // Rows 1, 257 and 513 go on to DueAt.
  if (rows_read % kRowsPerLook != 1) return false;
  return DueAt(clock_.Now());
}

bool BuildProgressPace::DueWhileWaiting() {
  const std::chrono::nanoseconds now = clock_.Now();
  if (!started_) started_ = now;
  return DueAt(now);
}

bool BuildProgressPace::DueAt(std::chrono::nanoseconds now) {
  if (now - *started_ < threshold_) return false;
  // Measured from the last refresh granted, not the last call.
  if (shown_ && now - *shown_ < kShowInterval) return false;
  shown_ = now;
  return true;
}

}  // namespace sorvane
