#include "app/install_into_host.h"

#include <QDir>

#include "app/folder_paths.h"

namespace sorvane {
namespace {

constexpr int kToolSlotCount = 20;
const QString kTools = QStringLiteral("TOOLS");
const QString kMetasearch = QStringLiteral("METASEARCH");

const QString kFirstLine =
    QStringLiteral("Cette application est un utilitaire indissociable de Talvena.");
const QString kInstalledText =
    kFirstLine + u'\n' +
    QStringLiteral(
        "Il a été recopié dans les outils, puis installé dans la barre d'outils de Talvena.");
const QString kNoSlotText =
    kFirstLine + u'\n' +
    QStringLiteral(
        "Il a été recopié dans les outils, mais aucun emplacement n'est disponible dans la "
        "barre d'outils de Talvena.") +
    QStringLiteral("\n\n") +
    QStringLiteral(
        "Si vous souhaitez l'installer, en remplacement d'un outil existant, sélectionnez "
        "comme commande le module SORVANE.EXE dans le sous-répertoire OUTILS de Talvena, "
        "et surtout, indiquez le mot SELECT dans les paramètres de l'outil !");

QString SlotKey(const char* prefix, int n) { return QLatin1String(prefix) + QString::number(n); }

// The command of slot n: the store's, or master.ini's when the store has none.
QString CommandText(const InstallContext& context, int n) {
  const QString key = SlotKey("COMMANDE", n);
  if (context.settings.Contains(kTools, key)) return context.settings.Read(kTools, key);
  return context.host_ini.Read(kTools, key);
}

// Registers the tool in the first free slot; false when all 20 are taken.
bool RegisterInFreeSlot(const InstallContext& context) {
  SettingsStore& settings = context.settings;
  for (int n = 1; n <= kToolSlotCount; ++n) {
    if (!CommandText(context, n).isEmpty()) continue;
    // The host's own data, in its Windows form on every platform.
    settings.Write(kTools, SlotKey("COMMANDE", n), QStringLiteral("sorvane.exe"));
    settings.Write(kTools, SlotKey("CHEMIN", n), QStringLiteral("outils\\"));
    settings.Write(kTools, SlotKey("PARAM", n), QStringLiteral("SELECT"));
    settings.Write(kTools, SlotKey("INFO-BULLE", n), QStringLiteral("Recherche avancée"));
    for (int m = kToolSlotCount; m >= 1; --m) {
      if (CommandText(context, m).isEmpty()) continue;
      settings.Write(kTools, QStringLiteral("NOMBRE"), QString::number(m));
      break;
    }
    return true;
  }
  return false;
}

}  // namespace

void InstallIntoHost(const InstallContext& context) {
  const QString installed = context.settings.Read(kMetasearch, QStringLiteral("VERSION"));
  bool no_slot = false;
  if (installed.isEmpty()) no_slot = !RegisterInFreeSlot(context);
  const QString& current = context.running_version;
  if (current == installed) return;

  // Unlike start-up's host folder, no default: an absent setting gives the
  // root folder, where the copy normally fails.
  QString host = context.settings.Read(QStringLiteral("BASE"), QStringLiteral("APPLICATION"));
  if (!host.endsWith(QDir::separator())) host += QDir::separator();
  const QString source = ApplySeparatorRule(context.program_folder) + ProgramFileName();
  const QString destination =
      host + QString::fromUtf16(kToolFolderName) + QDir::separator() + ProgramFileName();
  const Status copied = context.copier.Copy(source, destination);
  context.settings.Write(kMetasearch, QStringLiteral("VERSION"), current);
  // A store that cannot be written keeps neither the slot nor the version:
  // the installation has failed, and saying otherwise would end every start.
  const bool saved = context.settings.Flush();
  if (!copied.ok() || !saved) return;

  context.messages.Show(no_slot ? MessageIcon::kStop : MessageIcon::kInformation,
                        QString::fromUtf16(kInstallTitle) + current,
                        no_slot ? kNoSlotText : kInstalledText);
  context.end.End(0);
}

}  // namespace sorvane
