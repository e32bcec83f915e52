// The test's end of the program: a copy that ends gives its status; a copy
// that does not end, or dies, fails the test instead of passing unseen.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/child_process_end.h"

namespace sorvane::testing {
namespace {

TEST(ChildProcessEndTest, GivesTheStatusOfTheEnd) {
  ChildProcessEnd end;
  bool at_end_ran_here = false;
  end.at_end = [&] { at_end_ran_here = true; };
  EXPECT_EQ(end.RunUntilEnd([&] { end.End(3); }), 3);
  EXPECT_FALSE(at_end_ran_here) << "at_end runs in the copy";
}

TEST(ChildProcessEndTest, ACopyThatDoesNotEndTheProgramFailsTheTest) {
  const struct {
    const char* failure;
    void (*action)();
  } cases[] = {
      {"the program did not end", [] {}},
      {"the copy died", [] { std::raise(SIGKILL); }},
  };
  for (const auto& c : cases) {
    ChildProcessEnd end;
    std::optional<int> status = 0;
    EXPECT_NONFATAL_FAILURE(status = end.RunUntilEnd(c.action), c.failure);
    EXPECT_EQ(status, std::nullopt) << c.failure;
  }
}

}  // namespace
}  // namespace sorvane::testing
