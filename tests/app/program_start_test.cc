#include "app/program_start.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "base/version.h"
#include "tests/support/startup_stand_ins.h"

namespace sorvane {
namespace {

// A program in <tmp>/bin, installed in this version unless a test says
// otherwise, with settings in memory. Paths have the platform's separators,
// as the settings and the program's own folder give them.
class ProgramStartTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.mkpath("bin") && root_.mkpath("data"));
    harness_.settings.Set("METASEARCH", "VERSION", ProgramVersion());
  }
  QString PathOf(const QString& name) const {
    return QDir::toNativeSeparators(QDir::cleanPath(root_.filePath(name)));
  }
  // `name` in `folder`, as start-up joins them.
  QString PathIn(const QString& folder, const QString& name) const {
    return PathOf(folder) + QDir::separator() + name;
  }
  void CreateLibrary(const QString& folder) {
    QFile file(PathOf(folder + "/talvena.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Runs Main; the status when the program ended.
  std::optional<int> RunMain() {
    program_ = std::make_unique<Program>(harness_.Services(PathOf("bin")));
    try {
      program_->Main();
    } catch (const ProgramEnded& end) {
      return end.status;
    }
    return std::nullopt;
  }

  // The order of these members matters: root_ is initialised from dir_, and program_ comes last so
  // that it is destroyed while the harness it uses still exists.
  QTemporaryDir dir_;
  QDir root_{dir_.path()};
  StartupHarness harness_;
  std::unique_ptr<Program> program_;
};

TEST_F(ProgramStartTest, WithoutSettingsEverythingIsInTheProgramsFolder) {
  harness_.settings = MemorySettingsStore();
  CreateLibrary("bin");
  EXPECT_EQ(RunMain(), std::nullopt);
  EXPECT_EQ(program_->host_folder(), PathOf("bin") + QDir::separator());
  EXPECT_EQ(program_->host_ini_path(), PathIn("bin", "master.ini"));
  EXPECT_EQ(harness_.opened_paths, QStringList{PathIn("bin", "talvena.dat")});
  // The library is open before the window exists; the options get their
  // defaults; the window is shown last.
  EXPECT_EQ(harness_.window_log,
            (QStringList{"create", "clear", "nombre:0", "pluriels:1", "apercu:1", "show"}));
  EXPECT_NE(program_->library(), nullptr);
}

TEST_F(ProgramStartTest, FolderSettingsGetOneSeparator) {
  CreateLibrary("data");
  for (const QString& suffix : {QString(), QString(QDir::separator())}) {
    harness_.settings.Set("BASE", "APPLICATION", PathOf("host") + suffix);
    harness_.settings.Set("BASE", "CHEMIN", PathOf("data") + suffix);
    harness_.opened_paths.clear();
    EXPECT_EQ(RunMain(), std::nullopt);
    EXPECT_EQ(program_->host_ini_path(), PathIn("host", "master.ini"));
    EXPECT_EQ(harness_.opened_paths, QStringList{PathIn("data", "talvena.dat")});
  }
}

// The user is told, in a box and on standard error; no window opens.
TEST_F(ProgramStartTest, MissingLibraryIsToldThenTheProgramEnds) {
  // The data folder exists but holds no talvena.dat, so only the file is lacking.
  harness_.settings.Set("BASE", "CHEMIN", PathOf("data"));
  EXPECT_EQ(RunMain(), 1);
  EXPECT_EQ(harness_.window_log, QStringList{});
  const QString message = QString::fromUtf8(
                              "La bibliothèque %1 n'a pas pu être ouverte : le fichier "
                              "n'existe pas.")
                              .arg(PathOf("data/talvena.dat"));
  ASSERT_EQ(harness_.messages.shown.size(), 1u);
  EXPECT_EQ(harness_.messages.shown[0].icon, MessageIcon::kStop);
  EXPECT_EQ(harness_.messages.shown[0].title, QString::fromUtf8("Recherche avancée"));
  EXPECT_EQ(harness_.messages.shown[0].text, message);
  EXPECT_EQ(harness_.printed, QStringList{message});
}

// No folder for select.tmp: told at start, before the library is opened,
// not after the user's first search.
TEST_F(ProgramStartTest, ResultFolderWithoutPlaceIsToldAtStart) {
  CreateLibrary("bin");
  StartupServices services = harness_.Services(PathOf("bin"));
  services.result_folder_problem = [] { return QStringLiteral("aucun dossier (TMPDIR, …)"); };
  program_ = std::make_unique<Program>(std::move(services));
  std::optional<int> status;
  try {
    program_->Main();
  } catch (const ProgramEnded& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 1);
  const QString message = QString::fromUtf8(
      "Les réponses ne pourront pas être données à Talvena : aucun dossier (TMPDIR, …).");
  ASSERT_EQ(harness_.messages.shown.size(), 1u);
  EXPECT_EQ(harness_.messages.shown[0].text, message);
  EXPECT_EQ(harness_.printed, QStringList{message});
  EXPECT_EQ(harness_.opened_paths, QStringList{});
  EXPECT_EQ(harness_.window_log, QStringList{});
}

TEST_F(ProgramStartTest, RestoresTheHistoryInKeyOrderWithoutGaps) {
  CreateLibrary("bin");
  // This character separates an entry's text from its letters, and only its first occurrence
  // counts: LIGNE9 gives the text "a" and the letters "B", separator, "C". LIGNE2 is never set and
  // LIGNE4 is empty; neither leaves an entry, so the one of LIGNE3 directly follows that of
  // LIGNE1.
  const QChar y(0xFF);
  auto& settings = harness_.settings;
  settings.Set("METASEARCH", "LIGNE0", QString("code civil") + y + "AC");
  settings.Set("METASEARCH", "LIGNE1", "abc");              // no separator: all letters
  settings.Set("METASEARCH", "LIGNE3", y + QString("BK"));  // empty line
  settings.Set("METASEARCH", "LIGNE4", "");                 // skipped
  settings.Set("METASEARCH", "LIGNE9", QString("a") + y + "B" + y + "C");
  settings.Set("METASEARCH", "LIGNE10", "not a history key");
  EXPECT_EQ(RunMain(), std::nullopt);
  EXPECT_EQ(
      harness_.window_log,
      (QStringList{"create", "clear", "entry:code civil|AC", "entry:abc|ABCDEFGHIJK", "entry:|BK",
                   "entry:a|B" + QString(y) + "C", "nombre:0", "pluriels:1", "apercu:1", "show"}));
}

TEST_F(ProgramStartTest, OptionsThatAreNoNumberKeepTheControlsState) {
  CreateLibrary("bin");
  struct Case {
    const char* nombre;
    const char* pluriels;
    const char* apercu;
    QStringList options;  // what reaches the window
  };
  // Blanks around a number are accepted, as in " 2 ", but "2.5" and "1x" are not whole numbers. An
  // empty value is not an absent key: without the keys the window gets the defaults 0, 1 and 1,
  // while "" sends it nothing.
  const Case cases[] = {
      {"4", "0", "0", {"nombre:4", "pluriels:0", "apercu:0"}},
      {" 2 ", "1", "1", {"nombre:2", "pluriels:1", "apercu:1"}},
      {"abc", "", "oui", {}},
      {"2.5", "1x", "", {}},
      {"7", "-1", "2", {}},  // refused by the controls
  };
  for (const Case& c : cases) {
    // The settings carry over from one case to the next, so each case sets all three keys.
    harness_.settings.Set("METASEARCH", "NOMBRE", c.nombre);
    harness_.settings.Set("METASEARCH", "PLURIELS", c.pluriels);
    harness_.settings.Set("METASEARCH", "APERCU", c.apercu);
    harness_.window_log.clear();
    EXPECT_EQ(RunMain(), std::nullopt);
    EXPECT_EQ(harness_.window_log,
              (QStringList{"create", "clear"} + c.options + QStringList{"show"}))
        << c.nombre;
  }
}

}  // namespace
}  // namespace sorvane
