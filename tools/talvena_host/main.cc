// talvena-host: a stand-in for the Talvena host application, for running
// the search tool on this platform as a user would. At start it sets up its
// folder (outils/, master.ini) and writes the host's folder and the
// library's folder to the settings store, as the host does, then opens its
// window. With --prepare it stops after the set-up.
//   talvena-host [--prepare] [--host-folder DIR] [--library DIR]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include "base/settings_store.h"
#include "base/toolkit_messages.h"
#include "tools/talvena_host/host_setup.h"
#include "tools/talvena_host/host_window.h"

int main(int argc, char** argv) {
  sorvane::DropUnactionableToolkitMessages();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("talvena-host"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Stand-in for the Talvena host: a tool bar of the host's tools and the answers they leave."));
  parser.addHelpOption();
  const QString bin = QCoreApplication::applicationDirPath();
  QCommandLineOption host_option(
      QStringLiteral("host-folder"),
      QStringLiteral("The host's folder, with master.ini and outils/ (default: ../host)."),
      QStringLiteral("DIR"), QDir(bin).filePath(QStringLiteral("../host")));
  QCommandLineOption library_option(
      QStringLiteral("library"), QStringLiteral("The folder of talvena.dat (default: ../sample)."),
      QStringLiteral("DIR"), QDir(bin).filePath(QStringLiteral("../sample")));
  QCommandLineOption prepare_option(
      QStringLiteral("prepare"),
      QStringLiteral("Set up the host folder and the BASE settings, then end."));
  parser.addOption(host_option);
  parser.addOption(library_option);
  parser.addOption(prepare_option);
  parser.process(app);

  const sorvane::HostFolders folders{QDir(parser.value(host_option)).absolutePath(),
                                     QDir(parser.value(library_option)).absolutePath()};
  const sorvane::Status prepared = sorvane::PrepareHostFolder(folders.host);
  if (!prepared.ok()) {
    QTextStream(stderr) << "talvena-host: " << prepared.message() << Qt::endl;
    return 1;
  }
  sorvane::TalvenaSettingsStore store;
  sorvane::WriteBaseSettings(store, folders.host, folders.library);
  if (parser.isSet(prepare_option)) return 0;

  sorvane::HostWindow window(folders, store);
  window.show();
  return app.exec();
}
