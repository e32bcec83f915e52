// XDisplay: an X server (Xvfb) of the test's own, on the first free display,
// for tests that drive the real programs in a real display.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>
#include <algorithm>

namespace sorvane::testing {

class XDisplay {
 public:
  // `screen` as Xvfb takes it, e.g. "1024x768x24".
  explicit XDisplay(const QString& screen, int wait_ms = 60000) : wait_ms_(wait_ms) {
    // -displayfd: the server picks a free display and writes its number
    // once it accepts connections.
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
    QByteArray out;
    while (!out.contains('\n') && server_.waitForReadyRead(wait_ms_)) {
      out += server_.readAllStandardOutput();
    }
    if (!out.trimmed().isEmpty()) name_ = ":" + QString::fromLatin1(out.trimmed());
  }
  ~XDisplay() {
    server_.terminate();
    server_.waitForFinished(wait_ms_);
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // The DISPLAY value; empty when the server did not start.
  const QString& name() const { return name_; }

 private:
  int wait_ms_;
  QProcess server_;
  QString name_;
};

// The environment of a program run in `display` with folders of the test's
// own under `root`: config/ (the settings), cache/ (working stores), tmp/.
inline QProcessEnvironment DisplayEnvironment(const XDisplay& display, const QString& root) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display.name());
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("XDG_CONFIG_HOME", QDir(root).filePath("config"));
  env.insert("XDG_CACHE_HOME", QDir(root).filePath("cache"));
  env.insert("TMPDIR", QDir(root).filePath("tmp"));
  return env;
}

// The id of the first visible window whose name matches `pattern`, on the
// display of `env`; empty when none appears within `wait_ms`. The search is
// repeated rather than left to xdotool's own wait, which gives up at once
// when another window goes away while it walks the window tree.
inline QString WaitForWindow(const QProcessEnvironment& env, const QString& pattern,
                             int wait_ms = 60000) {
  QDeadlineTimer deadline(wait_ms);
  while (true) {
    QProcess search;
    search.setProcessEnvironment(env);
    search.start("xdotool", {"search", "--onlyvisible", "--name", pattern});
    // A search can hang on a busy display: it is given a few seconds, then
    // ended and tried again.
    if (!search.waitForFinished(int(std::min<qint64>(3000, deadline.remainingTime())))) {
      search.kill();
      search.waitForFinished();
    }
    const QString window =
        QString::fromUtf8(search.readAllStandardOutput()).section('\n', 0, 0).trimmed();
    if (!window.isEmpty() || deadline.hasExpired()) return window;
    QThread::msleep(50);  // polling the display; the window is still being mapped
  }
}

}  // namespace sorvane::testing
