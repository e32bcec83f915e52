#include "window/frame_throttle.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/manual_clock.h"

namespace sorvane {
namespace {

using std::chrono::milliseconds;

// A display whose every showing is recorded with the value it showed.
struct Display {
  ManualClock clock;
  int value = 0;
  std::vector<int> shown;
  FrameThrottle throttle{40, [this] { shown.push_back(value); }, clock};
  void Set(int v) {
    value = v;
    throttle.Changed();
  }
};

TEST(FrameThrottle, TheFirstChangeShowsAtOnceTheNextWaitForTheFrame) {
  Display display;
  for (int v = 1; v <= 1000; ++v) display.Set(v);
  EXPECT_EQ(display.shown, (std::vector<int>{1}));
  EXPECT_TRUE(display.throttle.waiting());
  display.clock.Advance(milliseconds(39));
  EXPECT_EQ(display.shown, (std::vector<int>{1}));
  display.clock.Advance(milliseconds(1));  // a frame after the first showing
  EXPECT_EQ(display.shown, (std::vector<int>{1, 1000}));
  EXPECT_FALSE(display.throttle.waiting());

  // A change part of the way into a frame waits for the rest of it only.
  display.clock.Advance(milliseconds(30));
  display.Set(1001);
  display.clock.Advance(milliseconds(9));
  EXPECT_EQ(display.shown.back(), 1000);
  display.clock.Advance(milliseconds(1));
  EXPECT_EQ(display.shown.back(), 1001);

  // A change after a frame of calm shows at once.
  display.clock.Advance(milliseconds(100));
  display.Set(1002);
  EXPECT_EQ(display.shown, (std::vector<int>{1, 1000, 1001, 1002}));
}

TEST(FrameThrottle, AHeldFrameKeepsItsChangesUntilItsEndOrAFlush) {
  Display display;
  display.throttle.HoldForAFrame();
  display.clock.Advance(milliseconds(10));
  display.Set(1);
  display.Set(2);
  EXPECT_TRUE(display.shown.empty());
  display.clock.Advance(milliseconds(30));  // the end of the held frame
  EXPECT_EQ(display.shown, (std::vector<int>{2}));

  display.clock.Advance(milliseconds(100));
  display.throttle.HoldForAFrame();
  display.Set(3);
  display.throttle.Flush();  // a run's end shows its last change at once
  EXPECT_EQ(display.shown, (std::vector<int>{2, 3}));
  display.clock.Advance(milliseconds(80));
  EXPECT_EQ(display.shown, (std::vector<int>{2, 3}));
}

TEST(FrameThrottle, FlushShowsAWaitingChangeAtOnceAndNothingElse) {
  Display display;
  display.Set(1);
  display.Set(2);
  ASSERT_TRUE(display.throttle.waiting());
  display.throttle.Flush();
  EXPECT_EQ(display.shown, (std::vector<int>{1, 2}));
  display.throttle.Flush();                 // nothing waits: no showing
  display.clock.Advance(milliseconds(80));  // and the cancelled wait shows nothing later
  EXPECT_EQ(display.shown, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace sorvane
