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

}  // namespace
}  // namespace sorvane
