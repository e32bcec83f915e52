// window_screenshot: draws the search window as a user first sees it, on
// each of its two tabs, into PNG files:
//   window_screenshot OUT_DIR [SUFFIX [LIBRARY]]
// writes OUT_DIR/window-criteria SUFFIX.png and OUT_DIR/window-help SUFFIX.png;
// with a LIBRARY (a talvena.dat), also OUT_DIR/window-explanation SUFFIX.png:
// a line typed on that library, with its explanation under it, and
// OUT_DIR/window-explanation-keyboard SUFFIX.png: the same row with a term in
// the keyboard's focus.
// Run it under QT_QPA_PLATFORM=offscreen (or Xvfb); QT_SCALE_FACTOR=2 gives
// the high-DPI rendering.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "base/program_end.h"
#include "base/settings_store.h"
#include "database/article_database.h"
#include "engine/run_control.h"
#include "window/frm_sorvane.h"

namespace {

bool Save(QWidget& widget, const QString& path) {
  if (widget.grab().save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

// The window over `library_path`, a line typed and its explanation shown.
bool Explanation(const QString& library_path, const QDir& out, const QString& suffix) {
  QTemporaryDir config;
  auto library = sorvane::OpenArticleDatabase(library_path, {config.filePath("cache")});
  if (!library.ok()) {
    std::fprintf(stderr, "%s\n", qPrintable(library.status().message()));
    return false;
  }
  sorvane::IniSettingsStore settings(config.filePath("TALVENA.ini"));
  sorvane::RunControl run;
  sorvane::StdExitEnd end;
  sorvane::FrmSorvane window(*library.value(), settings, run, end, config.filePath("select.tmp"));
  window.show();
  window.findChild<QComboBox*>(QStringLiteral("Combo1"))
      ->lineEdit()
      ->setText(QStringLiteral("garantie vise* retracation"));
  // The line follows the typing after a short pause.
  QEventLoop loop;
  QTimer::singleShot(400, &loop, &QEventLoop::quit);
  loop.exec();
  if (!Save(window, out.filePath("window-explanation" + suffix + ".png"))) return false;
  // The same row by the keyboard: Down into the words to try, Left to the
  // term they correct.
  window.activateWindow();
  for (int waited = 0; !window.isActiveWindow() && waited < 1000; waited += 10) {
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  QWidget* line = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
  line->setFocus();
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Left}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(window.focusWidget(), &press);
  }
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  loop.exec();
  return Save(window, out.filePath("window-explanation-keyboard" + suffix + ".png"));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_screenshot OUT_DIR [SUFFIX]\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const QString suffix = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

  QTemporaryDir config;
  sorvane::IniSettingsStore settings(config.filePath("TALVENA.ini"));
  auto library = sorvane::OpenLibraryFromRows({});
  sorvane::RunControl run;
  sorvane::StdExitEnd end;
  sorvane::FrmSorvane window(*library, settings, run, end, config.filePath("select.tmp"));
  window.AppendHistoryEntry(QStringLiteral("clause pénale"), QStringLiteral("ACD"));
  window.AppendHistoryEntry(QStringLiteral("\"vente à distance\" -internet"),
                            QStringLiteral("ABCDEFGHIJK"));
  window.findChild<QComboBox*>(QStringLiteral("Combo1"))
      ->setEditText(QStringLiteral("garantie \"vice caché\" -voiture"));
  window.show();

  auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
  bool ok = Save(window, out.filePath("window-criteria" + suffix + ".png"));
  tabs->setCurrentIndex(1);
  ok = Save(window, out.filePath("window-help" + suffix + ".png")) && ok;
  if (argc > 3) ok = Explanation(QString::fromLocal8Bit(argv[3]), out, suffix) && ok;
  return ok ? 0 : 1;
}
