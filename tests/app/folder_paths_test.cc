/*
 * Runs ApplySeparatorRule over a table of Windows and Unix folders, with and without their final
 * separator.
 */
#include "app/folder_paths.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(ApplySeparatorRule, AppendsOneSeparatorToAFolderWithoutIt) {
  struct Case {
    const char* folder;
    char separator;
    const char* expected;
  };
  // An empty folder stays empty: with '/' added it would name the root.
  const Case cases[] = {
      {"C:\\Host", '\\', "C:\\Host\\"},
      {"C:\\Host\\", '\\', "C:\\Host\\"},
      {"C:\\", '\\', "C:\\"},
      {"", '\\', ""},
      {"/opt/talvena", '/', "/opt/talvena/"},
      {"/opt/talvena/", '/', "/opt/talvena/"},
      {"/", '/', "/"},
      {"", '/', ""},
      // Only the given separator counts.
      {"C:\\Host\\", '/', "C:\\Host\\/"},
  };
  for (const Case& c : cases) {
    // The folder is printed on failure to tell which row broke.
    EXPECT_EQ(ApplySeparatorRule(c.folder, QChar(c.separator)), c.expected) << c.folder;
  }
}

}  // namespace
}  // namespace sorvane
