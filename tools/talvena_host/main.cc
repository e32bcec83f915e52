// talvena-host: a stand-in for the Talvena host application, for running
// the search tool on this platform as a user would. At start it sets up its
// folder (outils/, master.ini) and writes the host's folder and the
// library's folder to the settings store, as the host does, then opens its
// window. With --prepare it stops after the set-up.
//   talvena-host [--prepare] [--host-folder DIR] [--library DIR]
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <memory>

#include "base/command_line.h"
#include "base/settings_store.h"
#include "base/toolkit_messages.h"
#include "tools/talvena_host/host_setup.h"
#include "tools/talvena_host/host_window.h"

namespace {

// Whether a window could be shown: on X11 or Wayland systems, a display to
// connect to (or a platform chosen by QT_QPA_PLATFORM). Without one the
// toolkit would abort the program.
bool DisplayReachable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
  return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  sorvane::DropUnactionableToolkitMessages();
  QCoreApplication::setApplicationName(QStringLiteral("talvena-host"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Stand-in for the Talvena host: a tool bar of the host's tools and the answers they leave."));
  parser.addHelpOption();
  QCommandLineOption host_option(
      QStringLiteral("host-folder"),
      QStringLiteral("The host's folder, with master.ini and outils/ (default: ../host)."),
      QStringLiteral("DIR"));
  QCommandLineOption library_option(
      QStringLiteral("library"), QStringLiteral("The folder of talvena.dat (default: ../sample)."),
      QStringLiteral("DIR"));
  QCommandLineOption prepare_option(
      QStringLiteral("prepare"),
      QStringLiteral("Set up the host folder and the BASE settings, then end."));
  parser.addOption(host_option);
  parser.addOption(library_option);
  parser.addOption(prepare_option);

  // What needs no display is decided before any window system is reached:
  // the help, and the set-up alone. The rest of the command line is read
  // once the toolkit has taken its own options (-platform, -display...).
  const QStringList raw = sorvane::CommandLineArguments(argc, argv);
  const auto given = [&](const QStringList& names) {
    for (const QString& argument : raw) {
      if (argument == u"--") return false;
      if (names.contains(argument)) return true;
    }
    return false;
  };
  if (given({QStringLiteral("-h"), QStringLiteral("-?"), QStringLiteral("--help")})) {
    // Without an application object the parser does not know the name.
    QTextStream(stdout) << parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                     QStringLiteral("talvena-host"));
    return 0;
  }
  const bool prepare_only = given({QStringLiteral("--prepare")});
  if (!prepare_only && !DisplayReachable()) {
    QTextStream(stderr) << "talvena-host: no display to open the window on (DISPLAY is not set)."
                        << Qt::endl;
    return 1;
  }
  std::unique_ptr<QCoreApplication> app;
  if (prepare_only) {
    app = std::make_unique<QCoreApplication>(argc, argv);
  } else {
    app = std::make_unique<QApplication>(argc, argv);
  }
  parser.process(*app);

  const QString bin = QCoreApplication::applicationDirPath();
  const auto folder = [&](const QCommandLineOption& option, const char* fallback) {
    return QDir(parser.isSet(option) ? parser.value(option)
                                     : QDir(bin).filePath(QString::fromLatin1(fallback)))
        .absolutePath();
  };
  const sorvane::HostFolders folders{folder(host_option, "../host"),
                                     folder(library_option, "../sample")};
  const sorvane::Status prepared = sorvane::PrepareHostFolder(folders.host);
  if (!prepared.ok()) {
    QTextStream(stderr) << "talvena-host: " << prepared.message() << Qt::endl;
    return 1;
  }
  sorvane::TalvenaSettingsStore store;
  sorvane::WriteBaseSettings(store, folders.host, folders.library);
  if (prepare_only) return 0;

  sorvane::HostWindow window(folders, store);
  window.show();
  return app->exec();
}
