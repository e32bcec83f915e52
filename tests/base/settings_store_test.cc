/*
 * Writes texts through one store, then reads them back through a second one opened on the same
 * path; a separate test derives the settings path from the environment.
 */
#include "base/settings_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace sorvane {
namespace {

TEST(IniSettingsStore, KeepsTextsExactlyAcrossInstances) {
  QTemporaryDir dir;
  const QString path = dir.filePath("TALVENA.ini");
  const QString history = QStringLiteral("code, civil \"x\" 100%") + QChar(0xFF) + "AC";
  {
    IniSettingsStore store(path);
    store.Write("METASEARCH", "LIGNE0", history);
    store.Write("TOOLS", "CHEMIN3", "outils\\");
    store.Flush();
  }
  // The first store has already been destroyed here, so this one starts from what was left at the
  // path.
  IniSettingsStore store(path);
  EXPECT_EQ(store.Read("METASEARCH", "LIGNE0"), history);
  EXPECT_EQ(store.Read("TOOLS", "CHEMIN3"), "outils\\");
  EXPECT_TRUE(store.Contains("TOOLS", "CHEMIN3"));
  EXPECT_FALSE(store.Contains("TOOLS", "CHEMIN4"));
  // NOMBRE was not written, so the third argument comes back.
  EXPECT_EQ(store.Read("METASEARCH", "NOMBRE", "0"), "0");
}

TEST(TalvenaSettingsPath, LiesDirectlyInTheConfigurationFolder) {
  qputenv("XDG_CONFIG_HOME", "/tmp/sorvane-config");
  EXPECT_EQ(TalvenaSettingsPath(), "/tmp/sorvane-config/TALVENA.ini");
}

}  // namespace
}  // namespace sorvane
