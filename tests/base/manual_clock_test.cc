#include "base/manual_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvane {
namespace {

using std::chrono::milliseconds;

// The timers fire inside Advance(), in the order of their times, each
// seeing its own time; one armed by another fires within the same step
// when it falls due there; a stopped or re-armed one keeps to its new state.
TEST(ManualClock, FiresTheTimersDueWithinAStepInTheOrderOfTheirTimes) {
  ManualClock clock;
  std::vector<std::pair<char, milliseconds>> fired;
  auto record = [&](char name) {
    fired.push_back({name, std::chrono::duration_cast<milliseconds>(clock.Now())});
  };
  std::unique_ptr<ClockTimer> c = clock.NewTimer([&] { record('c'); });
  std::unique_ptr<ClockTimer> a = clock.NewTimer([&] {
    record('a');
    c->Start(milliseconds(5));
  });
  std::unique_ptr<ClockTimer> b = clock.NewTimer([&] { record('b'); });
  std::unique_ptr<ClockTimer> stopped = clock.NewTimer([&] { record('x'); });
  b->Start(milliseconds(30));
  a->Start(milliseconds(50));
  a->Start(milliseconds(10));  // armed again: only the later start counts
  stopped->Start(milliseconds(20));
  stopped->Stop();

  clock.Advance(milliseconds(12));
  EXPECT_EQ(fired, (std::vector<std::pair<char, milliseconds>>{{'a', milliseconds(10)}}));
  clock.Advance(milliseconds(100));
  EXPECT_EQ(fired, (std::vector<std::pair<char, milliseconds>>{
                       {'a', milliseconds(10)}, {'c', milliseconds(15)}, {'b', milliseconds(30)}}));
  EXPECT_EQ(clock.Now(), milliseconds(112));
}

// With a step per reading, each reading costs the step; a timer that work
// inside another moved the time past still fires in a later Advance(), and
// the time never goes back.
TEST(ManualClock, EachReadingCanCostAStep) {
  ManualClock clock;
  int fired = 0;
  std::unique_ptr<ClockTimer> late = clock.NewTimer([&] { ++fired; });
  std::unique_ptr<ClockTimer> busy = clock.NewTimer([&] {
    for (int i = 0; i < 5; ++i) clock.Now();  // 5 ms of work at 1 ms a reading
    late->Start(milliseconds(1));
  });
  busy->Start(milliseconds(10));
  clock.SetStepPerReading(milliseconds(1));
  clock.Advance(milliseconds(11));
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(clock.Now(), milliseconds(16));  // 10 + 5 readings + this one
  clock.Advance(milliseconds(1));
  EXPECT_EQ(fired, 1);
  clock.SetStepPerReading(milliseconds(0));
  EXPECT_EQ(clock.Now(), clock.Now());
}

}  // namespace
}  // namespace sorvane
