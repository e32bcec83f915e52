// POSIX_ONLY_TEST(what): skips the current test where the system lacks
// `what` (a text: "fork", "FIFOs", "device nodes", "user ids"...), that is on
// Windows, with the reason in the test's report. A test file every case of
// which needs such a thing is named *_posix_test.cc instead, and is not built
// for Windows at all.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#define POSIX_ONLY_TEST(what) GTEST_SKIP() << "needs " << (what) << ", which Windows has not"
#else
#define POSIX_ONLY_TEST(what) static_cast<void>(0)
#endif
