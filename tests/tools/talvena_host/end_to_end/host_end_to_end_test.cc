// A newcomer's road, in a real X display (Xvfb) driven with xdotool: the
// host stand-in on the sample library, the tool installing itself into it
// on its first run, then host -> "Recherche avancée" -> a criteria line ->
// the answers shown in the host, which must be those that sorvane-query
// gives for the same line. Then the README's by-hand commands, run as
// written from a root of the test's own. Settings, cache, temporary and
// host folders are the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>

#include "tests/support/x_display.h"

namespace {

constexpr int kWaitMs = 60000;  // an upper bound only; every wait ends on an event

using sorvane::testing::XDisplay;

class HostEndToEndTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = new XDisplay("1280x800x24"); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    ASSERT_FALSE(display_->name().isEmpty()) << "Xvfb did not start";
    ASSERT_TRUE(QFile::exists(Library())) << "no sample library";
    for (const char* folder : {"config", "cache", "tmp"})
      ASSERT_TRUE(QDir(dir_.path()).mkpath(folder));
  }

  void TearDown() override {
    for (QProcess* process : {&host_, &tool_}) {
      if (process->state() != QProcess::NotRunning) {
        ::kill(-pid_t(process->processId()), SIGKILL);  // a script's programs as well
        process->kill();
        process->waitForFinished(kWaitMs);
      }
    }
  }

  static QString Library() { return SORVANE_SAMPLE_DIR "/talvena.dat"; }
  QString PathOf(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  QProcessEnvironment Environment() const {
    return sorvane::testing::DisplayEnvironment(*display_, dir_.path());
  }

  QStringList HostArguments() const {
    return {"--host-folder", PathOf("host"), "--library", SORVANE_SAMPLE_DIR};
  }

  // Runs a program to its end; its standard output.
  QByteArray Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(program, arguments);
    if (!process.waitForFinished(kWaitMs)) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << program.toStdString() << " did not finish";
    }
    return process.readAllStandardOutput();
  }

  // Starts `script` with sh in `folder`, in the display, without the test's
  // settings folder: the script names its own. The shell leads a process
  // group of its own, which TearDown ends with the programs it started.
  void StartScript(QProcess& process, const QString& script, const QString& folder) {
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    QProcessEnvironment env = Environment();
    env.remove("XDG_CONFIG_HOME");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start("sh", {"-c", script});
  }

  QString XDoTool(const QStringList& arguments) {
    return QString::fromUtf8(Run("xdotool", arguments));
  }

  // What the host and the tool wrote on their standard error, for a
  // window that did not appear.
  std::string ProgramsSaid() {
    std::string said;
    for (QProcess* process : {&host_, &tool_}) {
      said += "\n" + std::string(process == &host_ ? "host" : "tool") +
              (process->state() == QProcess::NotRunning
                   ? " ended with status " + std::to_string(process->exitCode())
                   : std::string(" still running")) +
              ": " + process->readAllStandardError().toStdString();
    }
    return said;
  }

  // Waits for a visible window whose name matches `pattern` and gives it
  // the keyboard focus.
  void FocusWindow(const QString& pattern) {
    const QString window = sorvane::testing::WaitForWindow(Environment(), pattern, kWaitMs);
    ASSERT_FALSE(window.isEmpty()) << "no window " << pattern.toStdString() << ProgramsSaid();
    XDoTool({"windowfocus", "--sync", window});
  }

  // What the host says on its terminal after a tool has ended: one line,
  // the search words and the number of answers.
  QString HostSummary() {
    QByteArray out;
    QDeadlineTimer deadline(kWaitMs);
    while (!out.contains('\n') && host_.waitForReadyRead(int(deadline.remainingTime()))) {
      out += host_.readAllStandardOutput();
    }
    return QString::fromUtf8(out).section('\n', 0, 0);
  }

  static XDisplay* display_;
  QTemporaryDir dir_;
  QProcess host_;
  QProcess tool_;
};

XDisplay* HostEndToEndTest::display_ = nullptr;

TEST_F(HostEndToEndTest, InstallThenSearchFromTheHost) {
  // The host folder, master.ini with two slots taken, and the BASE settings.
  Run(SORVANE_BIN_DIR "/talvena-host", QStringList{"--prepare"} + HostArguments());
  ASSERT_TRUE(QFile::exists(PathOf("host/master.ini")));

  // First run of the tool: it copies itself into the host, takes the first
  // free slot, says so, and ends after OK.
  tool_.setProcessEnvironment(Environment());
  tool_.start(SORVANE_BIN_DIR "/sorvane");
  ASSERT_NO_FATAL_FAILURE(FocusWindow("Installation"));
  XDoTool({"key", "Return"});
  ASSERT_TRUE(tool_.waitForFinished(kWaitMs));
  EXPECT_TRUE(QFile::exists(PathOf("host/outils/sorvane")));
  QSettings settings(PathOf("config/TALVENA.ini"), QSettings::IniFormat);
  EXPECT_EQ(settings.value("TOOLS/COMMANDE3").toString(), "sorvane.exe");
  EXPECT_EQ(settings.value("TOOLS/INFO-BULLE3").toString(), QString::fromUtf8("Recherche avancée"));

  // The host, its "Recherche avancée" button (slot 3, Ctrl+3), the line.
  host_.setProcessEnvironment(Environment());
  host_.start(SORVANE_BIN_DIR "/talvena-host", HostArguments());
  ASSERT_NO_FATAL_FAILURE(FocusWindow("poste d'essai"));
  XDoTool({"key", "ctrl+3"});
  ASSERT_NO_FATAL_FAILURE(FocusWindow(QString::fromUtf8("Recherche étendue")));
  // ASCII only: xdotool types other characters through a keyboard mapping
  // that it changes on the fly, which a busy display may read too late.
  const QString criteria = "garantie vice* \"code civil\" -credit";
  XDoTool({"type", "--delay", "20", criteria});
  XDoTool({"key", "Return"});
  const QString summary = HostSummary();

  // The tool left what sorvane-query gives for the same line, byte for byte,
  // and the host told it in one line.
  const QByteArray expected = Run(SORVANE_BIN_DIR "/sorvane-query", {"--", Library(), criteria});
  QFile left(PathOf("tmp/select.tmp"));
  ASSERT_TRUE(left.open(QIODevice::ReadOnly));
  EXPECT_EQ(left.readAll(), expected);
  const QStringList lines = QString::fromLatin1(expected).split("\r\n");
  ASSERT_GE(lines.size(), 4) << "the line should find articles";
  QStringList words = lines.mid(0, 2);  // Windows-1252: Latin-1 for these letters
  words.removeAll(QString());
  EXPECT_EQ(summary, QString::fromUtf8("Mots recherchés : %1 — %2 réponses")
                         .arg(words.join(", "))
                         .arg(lines.size() - 3));

  // The host and the tool worked on one store of the library.
  EXPECT_EQ(QDir(PathOf("cache")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"sorvane"});
  EXPECT_EQ(QDir(PathOf("cache/sorvane")).entryList({"library-*"}).size(), 1);

  ASSERT_NO_FATAL_FAILURE(FocusWindow("poste d'essai"));
  XDoTool({"key", "ctrl+q"});
  EXPECT_TRUE(host_.waitForFinished(kWaitMs));
}

TEST_F(HostEndToEndTest, StartsWithoutWordsAUserCannotActOn) {
  // Without XDG_RUNTIME_DIR the toolkit would say so at every start.
  QProcessEnvironment env = Environment();
  env.remove("XDG_RUNTIME_DIR");
  QProcess host;
  host.setProcessEnvironment(env);
  host.start(SORVANE_BIN_DIR "/talvena-host", QStringList{"--prepare"} + HostArguments());
  ASSERT_TRUE(host.waitForFinished(kWaitMs));
  EXPECT_EQ(host.exitCode(), 0);
  EXPECT_EQ(host.readAllStandardError(), "");
  EXPECT_EQ(host.readAllStandardOutput(), "");
}

// The indented command blocks of the README's section `heading` (up to
// its first subsection), each block as one script.
QStringList ReadmeCommandBlocks(const QString& heading) {
  QFile readme(SORVANE_SOURCE_DIR "/README.md");
  EXPECT_TRUE(readme.open(QIODevice::ReadOnly));
  QStringList blocks;
  QString block;
  bool inside = false;
  for (const QString& line : QString::fromUtf8(readme.readAll()).split('\n')) {
    if (line.startsWith('#')) {
      if (inside) break;
      inside = line == heading;
      continue;
    }
    if (!inside) continue;
    if (line.startsWith("    ")) {
      block += line.mid(4) + '\n';
    } else if (!block.isEmpty()) {
      blocks << block;
      block.clear();
    }
  }
  return blocks;
}

TEST_F(HostEndToEndTest, ReadmeCommandsRunAsWritten) {
  const QStringList blocks = ReadmeCommandBlocks("## Running the programs by hand");
  ASSERT_EQ(blocks.size(), 2);
  // A root of the test's own, with the programs and the sample library
  // where a build puts them.
  const QString root = PathOf("root");
  ASSERT_TRUE(QDir().mkpath(root + "/build"));
  ASSERT_TRUE(QFile::link(SORVANE_BIN_DIR, root + "/build/bin"));
  ASSERT_TRUE(QFile::link(SORVANE_SAMPLE_DIR, root + "/build/sample"));

  // make run's setup: the host folder, then the tool's installation.
  QProcess prepare;
  StartScript(prepare,
              "XDG_CONFIG_HOME=build/run/config build/bin/talvena-host --prepare "
              "--host-folder build/run/host --library build/sample",
              root);
  ASSERT_TRUE(prepare.waitForFinished(kWaitMs));
  StartScript(tool_, "XDG_CONFIG_HOME=build/run/config build/bin/sorvane", root);
  ASSERT_NO_FATAL_FAILURE(FocusWindow("Installation"));
  XDoTool({"key", "Return"});
  ASSERT_TRUE(tool_.waitForFinished(kWaitMs));

  // The host on that setup; its button starts the installed tool, which
  // reads the same settings and searches the sample library.
  StartScript(host_, blocks[0], root);
  ASSERT_NO_FATAL_FAILURE(FocusWindow("poste d'essai"));
  XDoTool({"key", "ctrl+3"});
  ASSERT_NO_FATAL_FAILURE(FocusWindow(QString::fromUtf8("Recherche étendue")));
  XDoTool({"type", "--delay", "20", "garantie vice*"});
  XDoTool({"key", "Return"});
  EXPECT_TRUE(HostSummary().startsWith(QString::fromUtf8("Mots recherchés : garantie, vice* — ")));
  EXPECT_FALSE(QDir(root + "/build/run/host/build").exists()) << "settings written elsewhere";
  ASSERT_NO_FATAL_FAILURE(FocusWindow("poste d'essai"));
  XDoTool({"key", "ctrl+q"});
  EXPECT_TRUE(host_.waitForFinished(kWaitMs));

  // The tool on a settings folder of its own: its window opens on the
  // sample library, and "Annuler" ends it.
  StartScript(tool_, blocks[1], root);
  ASSERT_NO_FATAL_FAILURE(FocusWindow(QString::fromUtf8("Recherche étendue")));
  XDoTool({"key", "alt+a"});
  ASSERT_TRUE(tool_.waitForFinished(kWaitMs));
  EXPECT_EQ(tool_.exitCode(), 0) << tool_.readAllStandardError().toStdString();
  EXPECT_TRUE(QFile::exists(root + "/build/try/TALVENA.ini"));
}

}  // namespace
