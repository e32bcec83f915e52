/*
 * Prepares on disk and in the settings what the tools look for when the host starts them.
 * PrepareHostFolder can be run again on the same folder without changing a master.ini already
 * there.
 */
#include "tools/talvena_host/host_setup.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "base/win1252.h"

namespace sorvane {

QByteArray DefaultMasterIni() {
  const QString text =
      u"[TALVENA]\r\n"
      "TITRE=Talvena\r\n"
      "\r\n"
      "[TOOLS]\r\n"
      "COMMANDE1=calcul.exe\r\n"
      "CHEMIN1=outils\\\r\n"
      "PARAM1=\r\n"
      "INFO-BULLE1=Calcul des intérêts légaux\r\n"
      "COMMANDE2=agenda.exe\r\n"
      "CHEMIN2=outils\\\r\n"
      "PARAM2=\r\n"
      "INFO-BULLE2=Agenda des délais\r\n"
      "NOMBRE=2\r\n"_qs;
  return EncodeWin1252(text);
}

Status PrepareHostFolder(const QString& host_folder) {
  const QDir host(host_folder);
  // mkpath also creates the missing parents, so this makes the host folder itself, and it succeeds
  // when the folders exist.
  if (!QDir().mkpath(host.filePath(QStringLiteral("outils")))) {
    return Status::Error(QStringLiteral("le dossier %1 n'a pas pu être créé")
                             .arg(host.filePath(QStringLiteral("outils"))));
  }
  const QString ini_path = host.filePath(QStringLiteral("master.ini"));
  if (QFile::exists(ini_path)) return Status::Ok();
  // QSaveFile puts the file in place only at commit(). A failed write thus leaves no partial
  // master.ini, which the next run would take for an existing one.
  QSaveFile ini(ini_path);
  if (!ini.open(QIODevice::WriteOnly) || ini.write(DefaultMasterIni()) < 0 || !ini.commit()) {
    return Status::Error(QStringLiteral("le fichier %1 n'a pas pu être écrit").arg(ini_path));
  }
  return Status::Ok();
}

void WriteBaseSettings(SettingsStore& store, const QString& host_folder,
                       const QString& library_folder) {
  // A relative folder is resolved against the current directory of this process, since a tool may
  // run in another one.
  store.Write(QStringLiteral("BASE"), QStringLiteral("APPLICATION"),
              QDir::toNativeSeparators(QDir(host_folder).absolutePath()));
  store.Write(QStringLiteral("BASE"), QStringLiteral("CHEMIN"),
              QDir::toNativeSeparators(QDir(library_folder).absolutePath()));
  store.Flush();
}

}  // namespace sorvane
