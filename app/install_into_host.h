// InstallIntoHost: the first run of each version of the tool copies the
// program file into the host's tool folder (host folder + "outils"), says so
// and ends the program; the very first run also registers the tool in the
// first free slot (1 to 20) of the host's tool bar, section TOOLS of the
// settings store, whose absent COMMANDEn keys default to master.ini's.
//
// METASEARCH/VERSION holds the version last installed:
//   empty or absent   slot search, then copy, message and end
//   another version   copy, message and end
//   this version      nothing at all; start-up goes on
// A failed copy is silent: VERSION is written all the same and start-up
// goes on, so the copy is not tried again at later starts. A settings store
// that cannot be written (Flush fails) is a failed installation too: no
// message, start-up goes on, and the next start tries again.
#pragma once

#include <QString>

#include "app/install_copy.h"
#include "app/message_box.h"
#include "base/host_ini.h"
#include "base/program_end.h"
#include "base/settings_store.h"
#include "base/version.h"

namespace sorvane {

// The title of both installation messages, with the version appended.
inline constexpr char16_t kInstallTitle[] = u"Recherche avancé - Installation - Version ";

struct InstallContext {
  SettingsStore& settings;
  const HostIni& host_ini;
  FileCopier& copier;
  MessageBoxes& messages;
  ProgramEnd& end;
  // The program's own folder as the platform reports it (no trailing
  // separator except at the root).
  QString program_folder;
  QString running_version = ProgramVersion();
};

// Returns when start-up goes on; otherwise shows its message and ends the
// program with status 0 through `context.end`.
void InstallIntoHost(const InstallContext& context);

}  // namespace sorvane
