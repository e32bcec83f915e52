#include "explain/sliced_run.h"

#include <gtest/gtest.h>

#include "base/manual_clock.h"

namespace sorvane {
namespace {

using namespace std::chrono_literals;

// At 1 ms a reading of the clock: a step that would not fit in what is left
// of a slice begins a slice of its own, one that fits does not pause.
TEST(SlicedRun, AStepThatWouldNotFitBeginsASliceOfItsOwn) {
  ManualClock clock;
  clock.SetStepPerReading(1ms);
  int pauses = 0;
  SlicedRun slices(clock, 10ms, 1h, [&] { return ++pauses > 0; });
  EXPECT_TRUE(slices.Left());
  EXPECT_TRUE(slices.LeftFor(5ms));  // 3 ms of the slice spent
  EXPECT_EQ(pauses, 0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(slices.Left());
  EXPECT_TRUE(slices.LeftFor(5ms));  // 8 ms spent: 2 left
  EXPECT_EQ(pauses, 1);
  EXPECT_GE(slices.SliceLeft(), 5ms);
  EXPECT_EQ(slices.Worked(), 10ms);  // the 8 ms before the pause, and 2 in this slice
}

}  // namespace
}  // namespace sorvane
