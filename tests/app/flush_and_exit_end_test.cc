/*
 * Checks that ending through FlushAndExitEnd writes a pending setting and gives the requested exit
 * status.
 */
#include "app/flush_and_exit_end.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace sorvane {
namespace {

TEST(FlushAndExitEndDeathTest, FlushesTheSettingsThenEndsWithTheStatus) {
  QTemporaryDir dir;
  const QString path = dir.filePath("TALVENA.ini");
  // The block runs in a child process, so the value can come back only through the file.
  EXPECT_EXIT(
      {
        IniSettingsStore settings(path);
        FlushAndExitEnd end(settings);
        settings.Write("METASEARCH", "LIGNE0", "kept");
        end.End(3);
      },
      testing::ExitedWithCode(3), "");
  EXPECT_EQ(IniSettingsStore(path).Read("METASEARCH", "LIGNE0"), "kept");
}

}  // namespace
}  // namespace sorvane
