// talvena-host started without a display: the help and the set-up alone
// need none, and the window says why it cannot open instead of aborting.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "tests/support/posix_only.h"

namespace sorvane {
namespace {

TEST(HostCommandTest, WithoutADisplayHelpAndSetUpWorkAndTheWindowSaysWhy) {
  POSIX_ONLY_TEST("an X display to go without");
  QTemporaryDir dir;
  const QString host = dir.filePath("host");
  // An empty out_begins or err_holds checks nothing, because startsWith and contains both accept
  // an empty string. The "--prepare" case therefore rests on its exit code and on the files looked
  // for at the end.
  const struct {
    QStringList arguments;
    int status;
    QByteArray out_begins;
    QByteArray err_holds;
  } cases[] = {
    {{"--help"}, 0, "Usage: talvena-host [options]", ""},
    {{"-h", "--library", dir.path()}, 0, "Usage: talvena-host [options]", ""},
    {{"--prepare", "--host-folder", host}, 0, "", ""},
#if !defined(Q_OS_WIN)
    {{"--host-folder", host}, 1, "", "no display"},
#endif
  };
  // The changes go into a copy, so the test's own process keeps its display. QT_QPA_PLATFORM has
  // to go as well: an inherited "offscreen" would let the window open and the last case would not
  // end with status 1.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(name);
  }
  environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SORVANE_BIN_DIR "/talvena-host"), c.arguments);
    ASSERT_TRUE(process.waitForFinished(30000));
    // An abort shows up here as CrashExit, which the exit code alone would not tell apart
    // reliably.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.status);
    EXPECT_TRUE(process.readAllStandardOutput().startsWith(c.out_begins));
    EXPECT_TRUE(process.readAllStandardError().contains(c.err_holds));
  }
  // host and the config folder are shared by the cases, so these files are looked for once, after
  // the loop.
  EXPECT_TRUE(QFile::exists(host + "/master.ini"));
  EXPECT_TRUE(QFile::exists(dir.filePath("config/TALVENA.ini")));
}

}  // namespace
}  // namespace sorvane
