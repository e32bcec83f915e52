// What the stand-in host sets up before its tools run: its folder with the
// tool folder outils/ and a master.ini (written only when there is none,
// with two slots of other tools taken), and the settings BASE/APPLICATION
// and BASE/CHEMIN that tell the tools where the host and its library are.
#pragma once

#include <QByteArray>
#include <QString>

#include "base/settings_store.h"
#include "base/status.h"

namespace sorvane {

// The master.ini the host ships: Windows-1252, CR LF line ends.
QByteArray DefaultMasterIni();

// Creates `host_folder` and its outils/ as needed and writes
// DefaultMasterIni() there unless a master.ini exists.
Status PrepareHostFolder(const QString& host_folder);

// BASE/APPLICATION := the host folder, BASE/CHEMIN := the library folder,
// both absolute and in native form; then flushed to the store.
void WriteBaseSettings(SettingsStore& store, const QString& host_folder,
                       const QString& library_folder);

}  // namespace sorvane
