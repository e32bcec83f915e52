#include "base/build_progress_pace.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/manual_clock.h"

namespace sorvane {
namespace {

using std::chrono::milliseconds;

// Rows come one per millisecond: nothing is due before the threshold, then
// a row looked at (one in 256) is due when the last showing is 100 ms old.
TEST(BuildProgressPace, ShowsAfterTheThresholdAtMostEveryHundredMilliseconds) {
  ManualClock clock;
  BuildProgressPace pace(clock, milliseconds(500));
  std::vector<qint64> due;
  for (qint64 row = 1; row <= 1600; ++row) {
    if (pace.Due(row)) due.push_back(row);
    clock.Advance(milliseconds(1));
  }
  // Rows 1 and 257 come before 500 ms; 513, at 512 ms, is the first after
  // it; then every row looked at, 256 ms apart.
  EXPECT_EQ(due, (std::vector<qint64>{513, 769, 1025, 1281, 1537}));

  // Row 1537 was shown at 1536 ms; it is 1600 ms now. A row looked at is
  // due only once that showing is 100 ms old.
  EXPECT_FALSE(pace.Due(1793));
  clock.Advance(milliseconds(35));
  EXPECT_FALSE(pace.Due(2049));
  clock.Advance(milliseconds(1));
  EXPECT_FALSE(pace.Due(2050));  // not a row looked at
  EXPECT_TRUE(pace.Due(2305));
}

}  // namespace
}  // namespace sorvane
