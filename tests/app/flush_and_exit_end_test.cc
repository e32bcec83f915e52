#include "app/flush_and_exit_end.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace sorvane {
namespace {

TEST(FlushAndExitEndDeathTest, FlushesTheSettingsThenEndsWithTheStatus) {
  // A name of its own rather than a QTemporaryDir: on Windows the death
  // test's child is a new run of this program, which would make another.
  const QString path = QDir::temp().filePath("sorvane_flush_and_exit_end_test.ini");
  QFile::remove(path);
  EXPECT_EXIT(
      {
        IniSettingsStore settings(path);
        FlushAndExitEnd end(settings);
        settings.Write("METASEARCH", "LIGNE0", "kept");
        end.End(3);
      },
      testing::ExitedWithCode(3), "");
  EXPECT_EQ(IniSettingsStore(path).Read("METASEARCH", "LIGNE0"), "kept");
  QFile::remove(path);
}

}  // namespace
}  // namespace sorvane
