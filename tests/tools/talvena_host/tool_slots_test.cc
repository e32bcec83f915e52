/*
 * Checks how the tool slots are put together from the settings store and master.ini, and how one
 * slot becomes a program path and its arguments. Each fixture test starts with a master.ini
 * holding slots 1, 2 and 4 and with a store nothing has been written to. A test writes its store
 * keys first and then calls ReadToolSlots, whose result is ordered by slot number and leaves out
 * slots without a command.
 */
#include "tools/talvena_host/tool_slots.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace sorvane {
namespace {

// A master.ini with found 1 and 2 taken, as a host ships it.
const char kMasterIni[] =
    "[TOOLS]\r\n"
    "COMMANDE1=calcul.exe\r\nCHEMIN1=outils\\\r\nPARAM1=\r\nINFO-BULLE1=Calcul\r\n"
    "COMMANDE2=notes.exe\r\nCHEMIN2=outils\\\r\nINFO-BULLE2=Notes\r\n"
    "COMMANDE4=ancien.exe\r\nINFO-BULLE4=Ancien outil\r\n";

class ToolSlotsTest : public testing::Test {
 protected:
  // The order of these members matters: both initializers below use dir_, and WriteMasterIni runs
  // while master_ is being constructed.
  QTemporaryDir dir_;
  IniSettingsStore store_{dir_.filePath("TALVENA.ini")};
  HostIniFile master_{WriteMasterIni()};

  QString WriteMasterIni() {
    QFile ini(dir_.filePath("master.ini"));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(kMasterIni);
    // ini is closed and flushed when it goes out of scope here, before HostIniFile receives the
    // path.
    return ini.fileName();
  }
};

TEST_F(ToolSlotsTest, MasterIniAloneGivesItsSlots) {
  const auto found = ReadToolSlots(store_, master_);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].slot, 1);
  EXPECT_EQ(found[0].command, "calcul.exe");
  EXPECT_EQ(found[0].tool_tip, "Calcul");
  // The index is not the slot number: slot 3 has no command, so index 2 holds slot 4, which has no
  // CHEMIN4 and so an empty folder.
  EXPECT_EQ(found[1].slot, 2);
  EXPECT_EQ(found[2].slot, 4);
  EXPECT_EQ(found[2].folder, "");
}

TEST_F(ToolSlotsTest, StoreKeysWinOverMasterIniKeyByKey) {
  // What the tool writes when it registers itself in slot 3.
  store_.Write("TOOLS", "COMMANDE3", "sorvane.exe");
  store_.Write("TOOLS", "CHEMIN3", "outils\\");
  store_.Write("TOOLS", "PARAM3", "SELECT");
  store_.Write("TOOLS", "INFO-BULLE3", u"Recherche avancée"_qs);
  // A slot the user emptied in the store, and a tool tip changed alone.
  store_.Write("TOOLS", "COMMANDE4", "");
  store_.Write("TOOLS", "INFO-BULLE1", "Calculette");

  const auto found = ReadToolSlots(store_, master_);
  // Still three: slot 3 is added and slot 4 drops out, since its empty command in the store hides
  // ancien.exe.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].tool_tip, "Calculette");
  EXPECT_EQ(found[0].command, "calcul.exe");
  EXPECT_EQ(found[1].slot, 2);
  EXPECT_EQ(found[2].slot, 3);
  EXPECT_EQ(found[2].command, "sorvane.exe");
  EXPECT_EQ(found[2].folder, "outils\\");
  EXPECT_EQ(found[2].parameter, "SELECT");
  EXPECT_EQ(found[2].tool_tip, u"Recherche avancée"_qs);
}

TEST_F(ToolSlotsTest, NoMasterIniLeavesTheStoreAlone) {
  store_.Write("TOOLS", "COMMANDE20", "dernier.exe");
  const auto found = ReadToolSlots(store_, HostIniFile(dir_.filePath("absent.ini")));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].slot, 20);
}

TEST(LaunchOf, MapsTheStoredWindowsPathsToThisPlatform) {
  const QString host = QDir::cleanPath(QDir::tempPath() + "/host");
#if defined(Q_OS_WIN)
  const QString program = "sorvane.exe";
#else
  const QString program = "sorvane";
#endif
  // The values are slot, command, folder, parameter and tool tip. A relative folder is taken under
  // the host folder, with its backslash turned into a slash.
  const ToolLaunch tool = LaunchOf({3, "sorvane.exe", "outils\\", "SELECT", ""}, host);
  EXPECT_EQ(tool.program, host + "/outils/" + program);
  EXPECT_EQ(tool.arguments, QStringList{"SELECT"});

#if !defined(Q_OS_WIN)
  // The extension goes whatever its case, and an empty folder means the host folder itself. The
  // absolute folder on the next line is used as it stands.
  EXPECT_EQ(LaunchOf({1, "calcul.EXE", "", "", ""}, host).program, host + "/calcul");
  EXPECT_EQ(LaunchOf({1, "x", "/opt/tools/", "-a  b", ""}, host).program, "/opt/tools/x");
#endif
  // Two blanks in a row separate arguments like one and give no empty argument between them.
  EXPECT_EQ(LaunchOf({1, "x", "/opt/tools/", "-a  b", ""}, host).arguments,
            (QStringList{"-a", "b"}));
}

}  // namespace
}  // namespace sorvane
