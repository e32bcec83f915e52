// The real program, build/bin/sorvane, in a real X display (Xvfb) on a
// small library, driven with xdotool as a user would: each run has its own
// configuration, cache and temporary folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "base/settings_store.h"
#include "base/version.h"
#include "database/article_database.h"
#include "engine/article_key.h"
#include "tests/support/test_files.h"
#include "tests/support/x_display.h"

namespace sorvane {
namespace {

constexpr int kWaitMs = 60000;  // an upper bound only; every wait ends on an event

using sorvane::testing::XDisplay;

class SorvaneEndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = new XDisplay("1024x768x24"); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    ASSERT_FALSE(display_->name().isEmpty()) << "Xvfb did not start";
    QDir root(dir_.path());
    for (const char* folder : {"config", "cache", "tmp", "data", "host/outils"}) {
      ASSERT_TRUE(root.mkpath(folder));
    }
    // Two articles hold both words, a third only one of them.
    LibraryRows rows;
    rows.donnees = std::vector<ArticleRow>{{"CO", "000001", "{\\rtf1 garantie du vice}"},
                                           {"CO", "000002", "{\\rtf1 garantie}"},
                                           {"VP", "000042", "{\\rtf1 vice et garantie}"}};
    const QString co1 = *MakeArticleKey(u"CO", u"000001");
    const QString co2 = *MakeArticleKey(u"CO", u"000002");
    const QString vp42 = *MakeArticleKey(u"VP", u"000042");
    rows.dico = std::vector<WordRow>{{"GARANTIE", co1 + co2 + vp42}, {"VICE", co1 + vp42}};
    rows.parametres =
        std::vector<QString>{"000002" + QString("000000").repeated(8) + "000001000000"};
    ASSERT_TRUE(WriteSqliteLibrary(root.filePath("data/talvena.dat"), rows).ok());

    settings_path_ = root.filePath("config/TALVENA.ini");
    IniSettingsStore settings(settings_path_);
    settings.Write("BASE", "APPLICATION", root.filePath("host"));
    settings.Write("BASE", "CHEMIN", root.filePath("data"));
    settings.Write("METASEARCH", "VERSION", ProgramVersion());
    settings.Flush();
  }

  void TearDown() override {
    if (program_.state() != QProcess::NotRunning) {
      program_.kill();
      program_.waitForFinished(kWaitMs);
    }
  }

  QString PathOf(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  QProcessEnvironment Environment() const {
    return sorvane::testing::DisplayEnvironment(*display_, dir_.path());
  }

  // Starts the program as the host does, with its parameter, in `env` (the
  // test's own by default), and waits for its window; gives the window the
  // keyboard focus.
  void StartProgram(const QProcessEnvironment& env) {
    program_.setProcessEnvironment(env);
    program_.start(SORVANE_BIN_DIR "/sorvane", {"SELECT"});
    ASSERT_TRUE(program_.waitForStarted(kWaitMs));
    window_ =
        testing::WaitForWindow(Environment(), QString::fromUtf8("Recherche étendue"), kWaitMs);
    ASSERT_FALSE(window_.isEmpty()) << "no window";
    XDoTool({"windowfocus", "--sync", window_});
  }
  void StartProgram() { StartProgram(Environment()); }

  // Runs xdotool on the test's display; its standard output.
  QString XDoTool(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(kWaitMs)) {
      tool.kill();
      tool.waitForFinished();
      ADD_FAILURE() << "xdotool " << arguments.join(' ').toStdString() << " did not finish";
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
  }

  // The exit status, or -1 when the program did not end normally.
  int WaitForEnd() {
    if (!program_.waitForFinished(kWaitMs) || program_.exitStatus() != QProcess::NormalExit)
      return -1;
    return program_.exitCode();
  }

  static XDisplay* display_;
  QTemporaryDir dir_;
  QString settings_path_;
  QProcess program_;
  QString window_;
};

XDisplay* SorvaneEndToEndTest::display_ = nullptr;

TEST_F(SorvaneEndToEndTest, ACompletedSearchLeavesItsAnswersAndEnds) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  XDoTool({"type", "--delay", "20", "garantie vice"});
  XDoTool({"key", "Return"});
  EXPECT_EQ(WaitForEnd(), 0);

  QFile result(PathOf("tmp/select.tmp"));
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_EQ(result.readAll(), QByteArray("garantie\r\nvice\r\nCO000001\r\nVP000042\r\n"));
  EXPECT_EQ(IniSettingsStore(settings_path_).Read("METASEARCH", "LIGNE0"),
            QString("garantie vice") + QChar(0xFF) + "ABCDEFGHIJK");
}

// A TMPDIR naming a missing folder: the answers go to the runtime folder,
// readable by the user alone, and never to "/".
TEST_F(SorvaneEndToEndTest, MissingTmpdirSendsTheAnswersToTheRuntimeFolder) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("runtime"));
  ASSERT_TRUE(QFile::setPermissions(PathOf("runtime"),
                                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  QProcessEnvironment env = Environment();
  env.insert("TMPDIR", PathOf("missing"));
  env.insert("XDG_RUNTIME_DIR", PathOf("runtime"));
  ASSERT_NO_FATAL_FAILURE(StartProgram(env));
  XDoTool({"type", "--delay", "20", "vice"});
  XDoTool({"key", "Return"});
  EXPECT_EQ(WaitForEnd(), 0);

  QFile result(PathOf("runtime/select.tmp"));
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_EQ(result.readAll(), QByteArray("vice\r\n\r\nCO000001\r\nVP000042\r\n"));
  EXPECT_EQ(result.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
            QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_FALSE(QFile::exists("/select.tmp"));
}

// Alt with a letter that is no access key types nothing; Alt+R, the access
// key of "&Rechercher", searches.
TEST_F(SorvaneEndToEndTest, AltLetterTypesNothingUnlessItIsAnAccessKey) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  XDoTool({"type", "--delay", "20", "garantie"});
  XDoTool({"key", "alt+z", "alt+g", "alt+n"});
  XDoTool({"type", "--delay", "20", " vice"});
  XDoTool({"key", "alt+r"});
  EXPECT_EQ(WaitForEnd(), 0);
  QFile result(PathOf("tmp/select.tmp"));
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_EQ(result.readAll(), QByteArray("garantie\r\nvice\r\nCO000001\r\nVP000042\r\n"));
}

// A user who clicks the tool is told why nothing opens; so is a terminal.
TEST_F(SorvaneEndToEndTest, LibraryThatCannotBeOpenedIsToldInABox) {
  ASSERT_NO_FATAL_FAILURE(WriteFile(PathOf("data/talvena.dat"), "ceci n'est pas une bibliothèque"));
  program_.setProcessEnvironment(Environment());
  program_.start(SORVANE_BIN_DIR "/sorvane", {"SELECT"});
  ASSERT_TRUE(program_.waitForStarted(kWaitMs));
  const QString box =
      testing::WaitForWindow(Environment(), QString::fromUtf8("^Recherche avancée$"), kWaitMs);
  ASSERT_FALSE(box.isEmpty()) << "no message box";
  XDoTool({"windowfocus", "--sync", box});
  XDoTool({"key", "Return"});  // OK
  EXPECT_EQ(WaitForEnd(), 1);
  // The toolkit may have printed warnings of its own before.
  EXPECT_EQ(QString::fromUtf8(program_.readAllStandardError()).trimmed().split('\n').last(),
            QString::fromUtf8("La bibliothèque %1 n'a pas pu être ouverte : ce n'est pas une "
                              "bibliothèque Talvena.")
                .arg(PathOf("data/talvena.dat")));
}

// The start sweeps the temporary file that a run killed while it wrote
// select.tmp left beside it.
TEST_F(SorvaneEndToEndTest, CancelDeletesTheResultFileAndSavesTheHistory) {
  QProcess killed;
  killed.start("sleep", {"60"});
  ASSERT_TRUE(killed.waitForStarted());
  const QString part = PathOf(QStringLiteral("tmp/.sorvane-%1-5eed.part").arg(killed.processId()));
  WriteFile(part, "x\r\ny\r\n");
  killed.kill();
  ASSERT_TRUE(killed.waitForFinished());
  {
    QFile old_result(PathOf("tmp/select.tmp"));
    ASSERT_TRUE(old_result.open(QIODevice::WriteOnly));
    old_result.write("x\r\ny\r\nCO000009\r\n");
    // Saved without its letters: the history saved again has them.
    IniSettingsStore settings(settings_path_);
    settings.Write("METASEARCH", "LIGNE0", "clause abusive");
    settings.Flush();
  }
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  XDoTool({"key", "alt+a"});  // "&Annuler"
  EXPECT_EQ(WaitForEnd(), 0);
  EXPECT_FALSE(QFile::exists(PathOf("tmp/select.tmp")));
  EXPECT_FALSE(QFile::exists(part));
  EXPECT_EQ(IniSettingsStore(settings_path_).Read("METASEARCH", "LIGNE0"),
            QString("clause abusive") + QChar(0xFF) + "ABCDEFGHIJK");
}

}  // namespace
}  // namespace sorvane
