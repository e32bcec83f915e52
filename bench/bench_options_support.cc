/*
 * Compacts argv in place: kept arguments slide down over removed ones, then argc shrinks to match.
 */
#include "bench/bench_options_support.h"

#include <cstdlib>
#include <cstring>

namespace sorvane {

int TakeArticlesOption(int& argc, char** argv, int fallback) {
  int articles = fallback;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    // The prefix has 11 characters, so "--articles=200" leaves "200".
    if (i > 0 && std::strncmp(argv[i], "--articles=", 11) == 0) {
      articles = std::atoi(argv[i] + 11);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return articles;
}

const char* TakeValueOption(int& argc, char** argv, const char* prefix) {
  const std::size_t length = std::strlen(prefix);
  const char* value = nullptr;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strncmp(argv[i], prefix, length) == 0) {
      // Points into the argument itself, without a copy; the bare prefix gives an empty string,
      // not nullptr.
      value = argv[i] + length;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return value;
}

}  // namespace sorvane
