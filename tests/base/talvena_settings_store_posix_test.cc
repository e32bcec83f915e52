// On Linux the program's own store is the INI file the host stand-in reads.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "base/settings_store.h"

namespace sorvane {
namespace {

TEST(TalvenaSettingsStore, IsTheIniFileInTheConfigurationFolder) {
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
  {
    TalvenaSettingsStore store;
    store.Write("METASEARCH", "NOMBRE", "2");
    ASSERT_TRUE(store.Flush());
  }
  EXPECT_EQ(IniSettingsStore(dir.filePath("TALVENA.ini")).Read("METASEARCH", "NOMBRE"), "2");
  EXPECT_EQ(TalvenaSettingsStore().Read("METASEARCH", "NOMBRE"), "2");
}

}  // namespace
}  // namespace sorvane
