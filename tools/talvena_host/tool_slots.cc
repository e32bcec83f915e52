/*
 * Collects the slots in use from two layers of settings, then turns a slot's Windows-style texts
 * into a program path and arguments for QProcess.
 */
#include "tools/talvena_host/tool_slots.h"

#include <QDir>
#include <QProcess>

namespace sorvane {
namespace {

const QString kTools = QStringLiteral("TOOLS");

QString SlotValue(const SettingsStore& store, const HostIni& master_ini, const QString& prefix,
                  int slot) {
  const QString key = prefix + QString::number(slot);
  // Tests for presence, not for text, so an empty stored value hides the one in master.ini.
  if (store.Contains(kTools, key)) return store.Read(kTools, key);
  return master_ini.Read(kTools, key);
}

}  // namespace

std::vector<ToolSlot> ReadToolSlots(const SettingsStore& store, const HostIni& master_ini) {
  std::vector<ToolSlot> used;
  for (int n = 1; n <= kToolSlotCount; ++n) {
    const QString command = SlotValue(store, master_ini, QStringLiteral("COMMANDE"), n);
    // Free slots are skipped but numbers are kept: with 1 and 3 in use, the second entry has slot
    // 3.
    if (command.trimmed().isEmpty()) continue;
    used.push_back({n, command.trimmed(), SlotValue(store, master_ini, QStringLiteral("CHEMIN"), n),
                    SlotValue(store, master_ini, QStringLiteral("PARAM"), n),
                    SlotValue(store, master_ini, QStringLiteral("INFO-BULLE"), n)});
  }
  return used;
}

ToolLaunch LaunchOf(const ToolSlot& slot, const QString& host_folder) {
  QString folder = slot.folder.trimmed();
  QString command = slot.command;
  folder.replace(u'\\', u'/');
  command.replace(u'\\', u'/');
#if !defined(Q_OS_WIN)
  if (command.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) command.chop(4);
#endif
  // filePath returns an absolute folder unchanged; a relative one lands under the host folder.
  const QDir base(QDir(host_folder).filePath(folder));
  ToolLaunch launch;
  launch.program = QDir::cleanPath(base.absoluteFilePath(command));
  // Double quotes hold an argument together across blanks.
  launch.arguments = QProcess::splitCommand(slot.parameter);
  return launch;
}

}  // namespace sorvane
