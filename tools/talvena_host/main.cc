// talvena-host: a stand-in for the Talvena host application, for running
// the search tool on this platform as a user would. At start it writes the
// host's folder and the library's folder to the settings store, as the host
// does, then opens its window.
//   talvena-host [--host-folder DIR] [--library DIR]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include "app/settings_store.h"
#include "tools/talvena_host/host_window.h"

int main(int argc, char** argv) {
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
      QStringLiteral("library"),
      QStringLiteral("The folder of talvena.dat (default: ../sample)."), QStringLiteral("DIR"),
      QDir(bin).filePath(QStringLiteral("../sample")));
  parser.addOption(host_option);
  parser.addOption(library_option);
  parser.process(app);

  sorvane::HostFolders folders{QDir(parser.value(host_option)).absolutePath(),
                               QDir(parser.value(library_option)).absolutePath()};
  QDir().mkpath(QDir(folders.host).filePath(QStringLiteral("outils")));

  sorvane::IniSettingsStore store(sorvane::TalvenaSettingsPath());
  store.Write(QStringLiteral("BASE"), QStringLiteral("APPLICATION"),
              QDir::toNativeSeparators(folders.host));
  store.Write(QStringLiteral("BASE"), QStringLiteral("CHEMIN"),
              QDir::toNativeSeparators(folders.library));
  store.Flush();

  sorvane::HostWindow window(folders, store);
  window.show();
  return app.exec();
}
