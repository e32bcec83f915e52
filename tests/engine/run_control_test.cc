#include "engine/run_control.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvane {
namespace {

// Which of `yields` yields ran the hook, counted from 1.
std::vector<int> HookedYields(RunControl& run, int yields, int restart_before = 0) {
  std::vector<int> hooked;
  int yield = 0;
  run.set_running(true);
  run.set_yield_hook([&] { hooked.push_back(yield); }, 3);
  for (yield = 1; yield <= yields; ++yield) {
    if (yield == restart_before) run.HookAtNextYield();
    run.YieldAndCheck();
  }
  return hooked;
}

TEST(RunControl, AHookEveryFewYieldsRunsAtTheFirstAndThenByTheCount) {
  RunControl run;
  EXPECT_EQ(HookedYields(run, 8), (std::vector<int>{1, 4, 7}));
  // A new run's first key yields at once, and the count starts again there.
  EXPECT_EQ(HookedYields(run, 8, 6), (std::vector<int>{1, 4, 6}));
}

TEST(RunControl, AStopFromTheHookIsSeenAtThatYield) {
  RunControl run;
  run.set_running(true);
  int calls = 0;
  run.set_yield_hook(
      [&] {
        if (++calls == 2) run.set_running(false);
      },
      2);
  EXPECT_TRUE(run.YieldAndCheck());   // 1: hook
  EXPECT_TRUE(run.YieldAndCheck());   // 2
  EXPECT_FALSE(run.YieldAndCheck());  // 3: hook, stops
}

}  // namespace
}  // namespace sorvane
