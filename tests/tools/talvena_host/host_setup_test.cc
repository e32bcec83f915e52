/*
 * Runs the host's setup steps on temporary folders and reads the results back from disk.
 * PrepareHostFolder creates the folder, its outils subfolder and a master.ini, which is then read
 * through ReadToolSlots. WriteBaseSettings stores the host and library paths, which a second store
 * on the same ini file must find.
 */
#include "tools/talvena_host/host_setup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tools/talvena_host/tool_slots.h"

namespace sorvane {
namespace {

TEST(PrepareHostFolder, ShipsAMasterIniWithTwoSlotsTaken) {
  QTemporaryDir dir;
  // The parent folder "a" does not exist yet either, so the call has to create the whole path.
  const QString host = dir.filePath("a/host");
  ASSERT_TRUE(PrepareHostFolder(host).ok());
  EXPECT_TRUE(QDir(host + "/outils").exists());

  // Nothing has been written to this store, so the slots found below come from master.ini.
  IniSettingsStore store(dir.filePath("TALVENA.ini"));
  const auto found = ReadToolSlots(store, HostIniFile(host + "/master.ini"));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].slot, 1);
  EXPECT_EQ(found[1].slot, 2);
  EXPECT_EQ(found[1].tool_tip, u"Agenda des délais"_qs);  // read back from Windows-1252
}

TEST(PrepareHostFolder, KeepsAnExistingMasterIni) {
  QTemporaryDir dir;
  QFile ini(dir.filePath("master.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[TOOLS]\r\n");
  ini.close();
  ASSERT_TRUE(PrepareHostFolder(dir.path()).ok());
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_EQ(ini.readAll(), "[TOOLS]\r\n");
}

TEST(WriteBaseSettings, AbsoluteNativeFolders) {
  QTemporaryDir dir;
  IniSettingsStore store(dir.filePath("TALVENA.ini"));
  WriteBaseSettings(store, dir.filePath("host"), dir.filePath("lib/../sample"));
  IniSettingsStore reread(dir.filePath("TALVENA.ini"));
  EXPECT_EQ(reread.Read("BASE", "APPLICATION"), QDir::toNativeSeparators(dir.filePath("host")));
  EXPECT_EQ(reread.Read("BASE", "CHEMIN"), QDir::toNativeSeparators(dir.filePath("sample")));
}

}  // namespace
}  // namespace sorvane
