/*
 * Checks that ToolEnvironment rewrites relative folders in certain XDG and TMPDIR variables
 * against a given start folder, and leaves absolute, empty and other values alone.
 */
#include "tools/talvena_host/tool_environment.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(ToolEnvironment, SharedFoldersBecomeAbsoluteAgainstTheHostsStartFolder) {
  QProcessEnvironment host;
  host.insert("XDG_CONFIG_HOME", "build/run/config");
  host.insert("XDG_CACHE_HOME", "/home/u/.cache");
  // Joined to /src, then cleaned of its dot parts, this gives /src/tmp.
  host.insert("TMPDIR", "./tmp/../tmp");
  host.insert("XDG_RUNTIME_DIR", "");
  host.insert("HOME", "relative/home");
  const QProcessEnvironment tool = ToolEnvironment(host, "/src");
  EXPECT_EQ(tool.value("XDG_CONFIG_HOME"), "/src/build/run/config");
  EXPECT_EQ(tool.value("XDG_CACHE_HOME"), "/home/u/.cache");
  EXPECT_EQ(tool.value("TMPDIR"), "/src/tmp");
  // Empty, unset and unrelated variables pass as they are.
  EXPECT_TRUE(tool.contains("XDG_RUNTIME_DIR"));
  EXPECT_EQ(tool.value("XDG_RUNTIME_DIR"), "");
  // An unset variable must not come out as set but empty.
  EXPECT_FALSE(tool.contains("XDG_DATA_HOME"));
  EXPECT_EQ(tool.value("HOME"), "relative/home");
}

}  // namespace
}  // namespace sorvane
