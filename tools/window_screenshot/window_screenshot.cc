// window_screenshot: draws the search window as a user sees it, into the
// PNG files of the README (`make docs` runs it at both scales into docs/):
//   window_screenshot OUT_DIR [SUFFIX [LIBRARY]]
// writes OUT_DIR/window-criteria SUFFIX.png and OUT_DIR/window-help SUFFIX.png,
// the two tabs as the window first shows them; with a LIBRARY (a talvena.dat),
// also OUT_DIR/window-explanation SUFFIX.png: a line typed on that library,
// with its explanation under it, and OUT_DIR/window-explanation-keyboard
// SUFFIX.png: the same row with a term in the keyboard's focus, its sentence
// beside the row. Without a SUFFIX (the usual scale, the newcomer's pictures
// exist at that scale only) also OUT_DIR/newcomer-installation.png: the
// message of the first run, OUT_DIR/newcomer-search-window.png: the
// window with garantie vice* typed, and OUT_DIR/newcomer-host-answers.png:
// the host stand-in with the answers of garantie vice* on that library, the
// first one open, its search words marked.
// Run it under QT_QPA_PLATFORM=offscreen (or Xvfb); QT_SCALE_FACTOR=2 gives
// the high-DPI rendering.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/install_copy.h"
#include "app/install_into_host.h"
#include "app/message_box.h"
#include "base/host_ini.h"
#include "base/program_end.h"
#include "base/settings_store.h"
#include "base/toolkit_messages.h"
#include "database/article_database.h"
#include "engine/headless_search_window.h"
#include "engine/run_control.h"
#include "engine/search_command.h"
#include "tools/talvena_host/host_setup.h"
#include "tools/talvena_host/host_window.h"
#include "tools/talvena_host/select_file.h"
#include "window/explanation_line.h"
#include "window/frm_sorvane.h"

namespace {

bool Save(QWidget& widget, const QString& path) {
  if (widget.grab().save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

// Lets the window's events run for `ms`.
void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Types `line` in the window and waits for its explanation to be shown whole.
bool TypeAndExplain(sorvane::FrmSorvane& window, const QString& line) {
  auto* row = window.findChild<sorvane::ExplanationLine*>(QStringLiteral("apercu"));
  row->Clear();
  window.findChild<QComboBox*>(QStringLiteral("Combo1"))->lineEdit()->setText(line);
  for (int waited = 0; waited < 10000; waited += 20) {
    Wait(20);
    const QString answers = row->AnswersText();
    if (!answers.isEmpty() && !answers.contains(QStringLiteral("en cours"))) {
      Wait(20);  // the row's layout follows its new texts
      return true;
    }
  }
  std::fprintf(stderr, "the explanation of %s did not come\n", qPrintable(line));
  return false;
}

// The window and, drawn where it stands beside it, the sentence of the term
// in focus (a small window of its own).
QImage WithTermSentence(QWidget& window, QLabel& sentence) {
  const QPixmap drawn = window.grab();
  if (!sentence.isVisible()) return drawn.toImage();
  const QRect shown(sentence.geometry().topLeft() - window.geometry().topLeft(), sentence.size());
  const QRect whole = QRect(QPoint(0, 0), window.size()) | shown;
  const qreal dpr = drawn.devicePixelRatio();
  QImage image((whole.size() * dpr), QImage::Format_ARGB32);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.translate(-whole.topLeft());
  painter.drawPixmap(QPoint(0, 0), drawn);
  painter.drawPixmap(shown.topLeft(), sentence.grab());
  return image;
}

bool Save(const QImage& image, const QString& path) {
  if (image.save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

// The window over `library_path`, lines typed and their explanations shown.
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
  if (suffix.isEmpty()) {
    if (!TypeAndExplain(window, QStringLiteral("garantie vice*"))) return false;
    if (!Save(window, out.filePath("newcomer-search-window.png"))) return false;
  }
  if (!TypeAndExplain(window, QStringLiteral("garantie vise* retracation"))) return false;
  if (!Save(window, out.filePath("window-explanation" + suffix + ".png"))) return false;
  // The same row by the keyboard: Down into the words to try, Left to the
  // term they correct.
  window.activateWindow();
  for (int waited = 0; !window.isActiveWindow() && waited < 1000; waited += 10) Wait(10);
  QWidget* line = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
  line->setFocus();
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Left}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(window.focusWidget(), &press);
  }
  Wait(50);
  const auto* row = window.findChild<sorvane::ExplanationLine*>(QStringLiteral("apercu"));
  return Save(WithTermSentence(window, *row->TermSentenceWindow()),
              out.filePath("window-explanation-keyboard" + suffix + ".png"));
}

// The host with the answers of a search on `library_path`, as the tool
// leaves them.
bool HostAnswers(const QString& library_path, const QDir& out, const QString& suffix) {
  QTemporaryDir config;
  const QString select_path = config.filePath("select.tmp");
  {
    auto library = sorvane::OpenArticleDatabase(library_path, {config.filePath("cache")});
    if (!library.ok()) return false;
    sorvane::HeadlessSearchWindow search;
    search.set_criteria(QStringLiteral("garantie vice*"));
    sorvane::RunControl run;
    sorvane::SearchCommand(*library.value(), search, run, select_path).Run();
  }
  sorvane::IniSettingsStore settings(config.filePath("TALVENA.ini"));
  // The host's shipped tool bar, with the tool installed in slot 3.
  if (!sorvane::PrepareHostFolder(config.filePath("host")).ok()) return false;
  settings.Write("TOOLS", "COMMANDE3", "sorvane.exe");
  settings.Write("TOOLS", "CHEMIN3", "outils\\");
  settings.Write("TOOLS", "PARAM3", "SELECT");
  settings.Write("TOOLS", "INFO-BULLE3", QStringLiteral("Recherche avancée"));
  sorvane::HostWindow host({config.filePath("host"), QFileInfo(library_path).path()}, settings,
                           sorvane::OpenArticleDatabase(library_path, {config.filePath("cache")}));
  host.set_terminal_echo(false);
  host.resize(980, 640);
  host.show();
  host.ShowResult(sorvane::ReadSelectFile(select_path));
  Wait(200);
  return Save(host, out.filePath("newcomer-host-answers" + suffix + ".png"));
}

// The installation's message as the first run of a new version shows it
// (the box only, without the window system's frame): the real installation
// into a host folder of its own, its copy left out.
bool Installation(const QDir& out) {
  QTemporaryDir config;
  const QString host = config.filePath("host");
  if (!sorvane::PrepareHostFolder(host).ok()) return false;
  sorvane::IniSettingsStore settings(config.filePath("TALVENA.ini"));
  settings.Write("BASE", "APPLICATION", QDir::toNativeSeparators(host));
  const sorvane::HostIniFile host_ini(QDir(host).filePath("master.ini"));

  struct NoCopy : sorvane::FileCopier {
    sorvane::Status Copy(const QString&, const QString&) override { return sorvane::Status::Ok(); }
  } copier;
  // The box is modal: it is drawn and closed from inside its own loop.
  struct DrawnBoxes : sorvane::MessageBoxes {
    QString path;
    bool saved = false;
    void Show(sorvane::MessageIcon icon, const QString& title, const QString& text) override {
      QTimer::singleShot(200, [this] {
        if (QWidget* box = QApplication::activeModalWidget()) {
          saved = Save(*box, path);
          box->close();
        }
      });
      sorvane::WidgetMessageBoxes().Show(icon, title, text);
    }
  } boxes;
  boxes.path = out.filePath("newcomer-installation.png");
  struct Ended {};
  struct ThrowingEnd : sorvane::ProgramEnd {
    [[noreturn]] void End(int) override { throw Ended{}; }
  } end;
  try {
    sorvane::InstallIntoHost({settings, host_ini, copier, boxes, end, config.path()});
  } catch (const Ended&) {
  }
  if (!boxes.saved) std::fprintf(stderr, "the installation's message was not shown\n");
  return boxes.saved;
}

}  // namespace

int main(int argc, char** argv) {
  sorvane::DropUnactionableToolkitMessages();
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_screenshot OUT_DIR [SUFFIX [LIBRARY]]\n");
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
  if (suffix.isEmpty()) ok = Installation(out) && ok;
  if (argc > 3) {
    ok = Explanation(QString::fromLocal8Bit(argv[3]), out, suffix) && ok;
    if (suffix.isEmpty()) ok = HostAnswers(QString::fromLocal8Bit(argv[3]), out, suffix) && ok;
  }
  return ok ? 0 : 1;
}
