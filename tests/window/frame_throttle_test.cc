#include "window/frame_throttle.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

namespace sorvane {
namespace {

// A display whose every showing is recorded with the value it showed.
struct Display {
  int value = 0;
  std::vector<int> shown;
  FrameThrottle throttle{40, [this] { shown.push_back(value); }};
  void Set(int v) {
    value = v;
    throttle.Changed();
  }
};

TEST(FrameThrottle, TheFirstChangeShowsAtOnceTheNextWaitForTheFrame) {
  Display display;
  QElapsedTimer clock;
  clock.start();
  for (int v = 1; v <= 1000; ++v) display.Set(v);
  // Only a frame's worth of showings while the changes come, and the last
  // value on screen about a frame later.
  EXPECT_LE(display.shown.size(), size_t(1 + clock.elapsed() / 40 + 1));
  EXPECT_EQ(display.shown.front(), 1);
  QTRY_COMPARE_WITH_TIMEOUT(display.shown.back(), 1000, 200);
  EXPECT_FALSE(display.throttle.waiting());
}

TEST(FrameThrottle, FlushShowsAWaitingChangeAtOnceAndNothingElse) {
  Display display;
  display.Set(1);
  display.Set(2);
  ASSERT_TRUE(display.throttle.waiting());
  display.throttle.Flush();
  EXPECT_EQ(display.shown, (std::vector<int>{1, 2}));
  display.throttle.Flush();  // nothing waits: no showing
  QTest::qWait(80);          // and the cancelled wait shows nothing later
  EXPECT_EQ(display.shown, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace sorvane
