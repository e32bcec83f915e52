// XDisplay: an X server (Xvfb) of the test's own, on the first free display,
// for tests that drive the real programs in a real display.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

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

}  // namespace sorvane::testing
