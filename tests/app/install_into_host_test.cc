#include "app/install_into_host.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>

#include "app/folder_paths.h"
#include "app/program_start.h"
#include "base/version.h"
#include "tests/support/startup_stand_ins.h"

namespace sorvane {
namespace {

const QString kInformationText = QString::fromUtf8(
    "Cette application est un utilitaire indissociable de Talvena.\n"
    "Il a été recopié dans les outils, puis installé dans la barre d'outils de Talvena.");
// Shown when the slot search finds nothing free: the user is asked to enter by hand the command
// and the SELECT parameter that SlotWrites lists.
const QString kStopText = QString::fromUtf8(
    "Cette application est un utilitaire indissociable de Talvena.\n"
    "Il a été recopié dans les outils, mais aucun emplacement n'est disponible dans la barre "
    "d'outils de Talvena.\n\n"
    "Si vous souhaitez l'installer, en remplacement d'un outil existant, sélectionnez comme "
    "commande le module SORVANE.EXE dans le sous-répertoire OUTILS de Talvena, et surtout, "
    "indiquez le mot SELECT dans les paramètres de l'outil !");

// The writes expected for slot n, in the order they must come, since the lists are compared whole.
// SlotWrites(3) starts with "TOOLS/COMMANDE3=sorvane.exe". The command keeps this name on every
// platform, unlike the copied file. NOMBRE is left to the cases, because it can differ from n.
QStringList SlotWrites(int n) {
  const QString s = QString::number(n);
  return {"TOOLS/COMMANDE" + s + "=sorvane.exe", "TOOLS/CHEMIN" + s + "=outils\\",
          "TOOLS/PARAM" + s + "=SELECT",
          "TOOLS/INFO-BULLE" + s + QString::fromUtf8("=Recherche avancée")};
}

// Slots `first` to `last`, both included, are taken. The text ends inside [TOOLS], so a case can
// append a further key such as COMMANDE7 to it.
QByteArray MasterIni(int first, int last) {
  QByteArray ini = "[TOOLS]\r\n";
  for (int n = first; n <= last; ++n) ini += "COMMANDE" + QByteArray::number(n) + "=tool.exe\r\n";
  return ini;
}

// The path of `name` below `root`, with the platform's separators, as the
// settings and the program's own folder give paths.
QString PathIn(const QDir& root, const QString& name) {
  return QDir::toNativeSeparators(root.filePath(name));
}

// Start-up of a program in <tmp>/bin ("new program") for a host in
// <tmp>/host whose tool folder holds "old program"; the library lies in
// <tmp>/data. The program file has the platform's name (ProgramFileName).
TEST(InstallIntoHost, StatesOfTheInstallation) {
  const QString program = ProgramFileName();
  // The defaults describe a first run for a complete host, so a case names only what differs.
  // Designated initializers must follow the order of these fields.
  struct Case {
    const char* name;
    // Without a value the key is not set at all, which makes it a first run with a slot search; an
    // older version is copied without one.
    std::optional<QString> version = {};  // METASEARCH/VERSION before
    QByteArray master_ini = {};           // empty: no master.ini
    QStringList store = {};               // TOOLS keys in the store before, "KEY=value"
    bool tool_folder = true;              // host/outils exists
    bool application = true;              // BASE/APPLICATION is set
    bool run_from_tool_folder = false;
    // Only the flush fails: the writes are still recorded, so such a case expects its TOOLS writes
    // as usual.
    bool store_unwritable = false;
    // Expected:
    QStringList tools_writes = {};
    std::optional<MessageIcon> message = {};  // also: the program ended with 0
    bool copied = false;                      // host/outils/sorvane holds the new program
  };
  // With slots 1, 2 and 7 taken, the first free one is 3, but NOMBRE stays at 7, the highest in
  // use. In the case with store keys, the empty COMMANDE1 hides the one in master.ini and frees
  // slot 1; slot 2 is taken by master.ini and slot 3 by the store, hence NOMBRE=3. For the full
  // toolbar, master.ini takes slots 1 to 10 and the store 11 to 20, so nothing is written under
  // TOOLS.
  const Case cases[] = {
      {.name = "this version: nothing done",
       .version = ProgramVersion(),
       .master_ini = MasterIni(1, 2)},
      {.name = "first run: third slot after two in master.ini",
       .master_ini = MasterIni(1, 2),
       .tools_writes = SlotWrites(3) << "TOOLS/NOMBRE=3",
       .message = MessageIcon::kInformation,
       .copied = true},
      {.name = "first run: NOMBRE is the highest slot taken",
       .master_ini = MasterIni(1, 2) + "COMMANDE7=other.exe\r\n",
       .tools_writes = SlotWrites(3) << "TOOLS/NOMBRE=7",
       .message = MessageIcon::kInformation,
       .copied = true},
      {.name = "first run: the store's keys come before master.ini's",
       .master_ini = MasterIni(1, 2),
       .store = {"COMMANDE1=", "COMMANDE3=mine.exe"},
       .tools_writes = SlotWrites(1) << "TOOLS/NOMBRE=3",
       .message = MessageIcon::kInformation,
       .copied = true},
      {.name = "first run: all 20 slots taken",
       .master_ini = MasterIni(1, 10),
       .store = {"COMMANDE11=a", "COMMANDE12=a", "COMMANDE13=a", "COMMANDE14=a", "COMMANDE15=a",
                 "COMMANDE16=a", "COMMANDE17=a", "COMMANDE18=a", "COMMANDE19=a", "COMMANDE20=a"},
       .message = MessageIcon::kStop,
       .copied = true},
      {.name = "first run without master.ini: slot 1",
       .tools_writes = SlotWrites(1) << "TOOLS/NOMBRE=1",
       .message = MessageIcon::kInformation,
       .copied = true},
      {.name = "older version: copy without slot search",
       .version = "1.0.7",
       .message = MessageIcon::kInformation,
       .copied = true},
      {.name = "no tool folder: silent, window opens", .version = "1.0.7", .tool_folder = false},
      {.name = "run from the host's tool folder: silent, window opens",
       .version = "1.0.7",
       .run_from_tool_folder = true},
      {.name = "no APPLICATION setting: copy to the root fails",
       .version = "1.0.7",
       .application = false},
      {.name = "first run, store cannot be written: silent, window opens",
       .master_ini = MasterIni(1, 2),
       .store_unwritable = true,
       .tools_writes = SlotWrites(3) << "TOOLS/NOMBRE=3",
       .copied = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("bin") && root.mkpath("data"));
    WriteFile(root.filePath("bin/" + program), "new program");
    // An empty file is enough here, as the cases that reach the window show.
    WriteFile(root.filePath("data/talvena.dat"), "");
    const QString host = PathIn(root, "host");
    // The host folder exists either way; only its tool folder may be lacking.
    ASSERT_TRUE(root.mkpath(c.tool_folder ? "host/outils" : "host"));
    if (c.tool_folder) WriteFile(root.filePath("host/outils/" + program), "old program");
    if (!c.master_ini.isEmpty()) WriteFile(root.filePath("host/master.ini"), c.master_ini);

    StartupHarness harness;
    LoggingCopier& copier = harness.copier;
    harness.settings.fail_flush = c.store_unwritable;
    // Set prepares a value without adding it to writes(), which must stay empty when this version
    // is already installed.
    if (c.application) harness.settings.Set("BASE", "APPLICATION", host);
    harness.settings.Set("BASE", "CHEMIN", PathIn(root, "data"));
    if (c.version) harness.settings.Set("METASEARCH", "VERSION", *c.version);
    for (const QString& entry : c.store) {
      // The value is all that follows the first "=", so "COMMANDE1=" sets the key to an empty text
      // rather than leaving it out.
      harness.settings.Set("TOOLS", entry.section('=', 0, 0), entry.section('=', 1));
    }

    // Run from the tool folder, the program would be copied onto itself: the attempt is logged,
    // but it fails and "old program" stays.
    Program start(harness.Services(c.run_from_tool_folder ? PathIn(root, "host/outils")
                                                          : PathIn(root, "bin")));
    std::optional<int> ended;
    try {
      start.Main();
    } catch (const ProgramEnded& end) {
      // Stays empty when Main returns, which tells a start that went on from one that ended with
      // 0.
      ended = end.status;
    }

    QStringList tools_writes = harness.settings.writes().filter(QRegularExpression("^TOOLS/"));
    EXPECT_EQ(tools_writes, c.tools_writes);
    // An absent version compares unequal to this one, so first runs take the other branch.
    if (c.version == ProgramVersion()) {
      EXPECT_EQ(harness.settings.writes(), QStringList{});
      EXPECT_EQ(copier.destinations, QStringList{});
    } else {
      // The version is written last, after the slot, and also when the copy fails.
      EXPECT_EQ(harness.settings.writes().last(), "METASEARCH/VERSION=" + ProgramVersion());
      // Without APPLICATION the host folder is empty, so the destination starts at the root.
      const QString tool = QDir::toNativeSeparators("/outils/" + program);
      EXPECT_EQ(copier.destinations, QStringList{c.application ? host + tool : tool});
    }
    if (c.message) {
      ASSERT_EQ(harness.messages.shown.size(), 1u);
      EXPECT_EQ(harness.messages.shown[0].icon, *c.message);
      EXPECT_EQ(harness.messages.shown[0].title,
                QString::fromUtf8("Recherche avancé - Installation - Version ") + ProgramVersion());
      EXPECT_EQ(harness.messages.shown[0].text,
                *c.message == MessageIcon::kStop ? kStopText : kInformationText);
      EXPECT_EQ(ended, 0);
      EXPECT_EQ(harness.window_log, QStringList{});
      EXPECT_EQ(harness.opened_paths, QStringList{});
    } else {
      EXPECT_EQ(harness.messages.shown.size(), 0u);
      EXPECT_EQ(ended, std::nullopt);
      EXPECT_EQ(harness.window_log.last(), "show");
    }
    if (c.tool_folder) {
      EXPECT_EQ(FileBytes(root.filePath("host/outils/" + program)),
                c.copied ? "new program" : "old program");
    }
  }
}

// A TALVENA.ini that cannot be written: the installation says nothing and
// start-up goes on to the window, at every start, rather than announce an
// installation that the next start does not see.
TEST(InstallIntoHost, UnwritableSettingsFileIsAFailedInstallation) {
  struct Case {
    const char* name;
    const char* settings;  // relative to the test's folder
  } cases[] = {
      {"read-only file", "config/TALVENA.ini"},
      {"folder that cannot be created", "blocker/TALVENA.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("bin") && root.mkpath("host/outils") && root.mkpath("config"));
    WriteFile(root.filePath("bin/" + ProgramFileName()), "new program");
    // A plain file in the place of the parent folder keeps "blocker/TALVENA.ini" from being
    // created.
    WriteFile(root.filePath("blocker"), "a file where a folder should be");
    const QString path = root.filePath(c.settings);
    if (QString(c.settings).startsWith("config/")) {
      IniSettingsStore prepared(path);
      prepared.Write("BASE", "APPLICATION", PathIn(root, "host"));
      ASSERT_TRUE(prepared.Flush());
      // Only after the flush, which needs to write the file.
      ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
      if (QFileInfo(path).isWritable()) {
        // A superuser writes read-only files all the same.
        GTEST_LOG_(INFO) << "skipped: this user can write a read-only file";
        // Leaves this case alone; GTEST_SKIP would return from the test and drop the next case as
        // well.
        continue;
      }
    }
    const QByteArray before = FileBytes(path);
    IniSettingsStore settings(path);
    if (!QString(c.settings).startsWith("config/")) {
      // This file cannot exist, so the host folder is known only to the store in memory; the other
      // case reads it from its file.
      settings.Write("BASE", "APPLICATION", PathIn(root, "host"));
    }
    const HostIniFile host_ini(root.filePath("host/master.ini"));
    LoggingCopier copier;
    RecordingMessages messages;
    ThrowingEnd end;
    // ThrowingEnd turns an end of the program into an exception, so no throw means that start-up
    // would continue.
    EXPECT_NO_THROW(InstallIntoHost({.settings = settings,
                                     .host_ini = host_ini,
                                     .copier = copier,
                                     .messages = messages,
                                     .end = end,
                                     .program_folder = PathIn(root, "bin")}));
    EXPECT_EQ(messages.shown.size(), 0u);
    // The copy is made all the same and is not undone when the settings cannot be kept.
    EXPECT_EQ(FileBytes(root.filePath("host/outils/" + ProgramFileName())), "new program");
    // What the next start reads: nothing of this installation.
    EXPECT_EQ(FileBytes(path), before);
  }
}

// master.ini is read only for a free-slot search.
class CountingHostIni : public HostIni {
 public:
  QString Read(const QString&, const QString&, const QString& default_value) const override {
    ++reads;
    return default_value;
  }
  // Mutable because Read is const.
  mutable int reads = 0;
};

TEST(InstallIntoHost, ReadsNothingOfMasterIniOnceInstalled) {
  MemorySettingsStore settings;
  settings.Set("METASEARCH", "VERSION", "1.0.7");
  CountingHostIni host_ini;
  LoggingCopier copier;
  RecordingMessages messages;
  ThrowingEnd end;
  // Used for both calls: the second must see the VERSION changed in `settings` after this was
  // built.
  const InstallContext context{.settings = settings,
                               .host_ini = host_ini,
                               .copier = copier,
                               .messages = messages,
                               .end = end,
                               .program_folder = "/nowhere"};
  InstallIntoHost(context);  // the copy fails: it returns
  EXPECT_EQ(host_ini.reads, 0);
  // The first call has recorded this version even though its copy failed, and a further call would
  // then do nothing. An empty version counts as a first run and brings back the slot search.
  settings.Set("METASEARCH", "VERSION", "");
  InstallIntoHost(context);
  EXPECT_GT(host_ini.reads, 0);
}

}  // namespace
}  // namespace sorvane
