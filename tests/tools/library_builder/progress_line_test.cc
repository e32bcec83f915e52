// The builder's progress line on a clock the test moves: nothing within the
// threshold, then the stage and its percentage rewritten in place a few
// times a second, a new stage at once over the old one, and the line ended
// only if it was shown.
#include "tools/library_builder/progress_line.h"

#include <gtest/gtest.h>

#include <chrono>

#include "base/manual_clock.h"

namespace sorvane {
namespace {

using namespace std::chrono_literals;

TEST(ProgressLineTest, ShowsTheStagesInPlaceOnceTheThresholdHasPassed) {
  ManualClock clock;
  QString printed;
  {
    ProgressLine progress([&](const QString& text) { printed += text; }, clock, 500ms);
    progress.Advance("generating", 10, 100);
    clock.Advance(499ms);
    progress.Advance("generating", 20, 100);
    EXPECT_EQ(printed, "");
    clock.Advance(1ms);
    progress.Advance("generating", 30, 100);
    clock.Advance(50ms);
    progress.Advance("generating", 40, 100);  // within the interval
    progress.Advance("indexing the words", 0, 100);
    clock.Advance(ProgressLine::kShowInterval);
    progress.Advance("indexing the words", 0, 100);  // the same text
    progress.Advance("indexing the words", 250, 100);
    progress.Begin("writing");
  }
  EXPECT_EQ(printed,
            "\rgenerating 30 %"
            "\rindexing the words 0 %"
            "\rindexing the words 100 %"
            "\rwriting…                "
            "\n");
}

TEST(ProgressLineTest, AQuickBuildPrintsNothing) {
  ManualClock clock;
  QString printed;
  {
    ProgressLine progress([&](const QString& text) { printed += text; }, clock, 500ms);
    for (int done = 0; done < 1000; ++done) progress.Advance("generating", done, 1000);
    progress.Begin("writing");
  }
  EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace sorvane
