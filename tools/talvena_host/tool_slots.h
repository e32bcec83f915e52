// The host's tool bar: up to 20 tool slots described in the section TOOLS of
// the settings store, each key falling back to the same key of master.ini:
//   COMMANDEn   program file name ("sorvane.exe"); empty: the slot is free
//   CHEMINn     its folder, relative to the host folder ("outils\")
//   PARAMn      the parameter passed to it ("SELECT")
//   INFO-BULLEn the tool tip of its button ("Recherche avancée")
// and how a slot's program is started on this platform.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "base/host_ini.h"
#include "base/settings_store.h"

namespace sorvane {

inline constexpr int kToolSlotCount = 20;

struct ToolSlot {
  int slot;  // 1..20
  QString command;
  QString folder;
  QString parameter;
  QString tool_tip;
};

// The slots in use, by increasing slot number. A key present in the store
// wins over master.ini, even when its value there is empty.
std::vector<ToolSlot> ReadToolSlots(const SettingsStore& store, const HostIni& master_ini);

struct ToolLaunch {
  QString program;  // absolute path
  QStringList arguments;
};

// The program of `slot` under `host_folder`: the stored texts are Windows
// paths, so "\" separates folders, and where programs have no ".exe" the
// file name drops it ("outils\" + "sorvane.exe" -> host_folder/outils/sorvane).
// An absolute folder is taken as it stands. The parameter is split at blanks.
ToolLaunch LaunchOf(const ToolSlot& slot, const QString& host_folder);

}  // namespace sorvane
