// Folder texts and the paths built from them. A folder text taken from the
// settings store is completed with the separator rule, then a file path is
// that folder immediately followed by the file name:
//   ApplySeparatorRule("C:\\Host", '\\') == "C:\\Host\\"
//   ApplySeparatorRule("C:\\Host\\", '\\') == "C:\\Host\\"
//   ApplySeparatorRule("", '/') == ""
//   ApplySeparatorRule("/opt/talvena", '/') == "/opt/talvena/"
// Used by start-up (host folder, data folder) and the installation.
#pragma once

#include <QChar>
#include <QDir>
#include <QString>

namespace sorvane {

// `folder` with one `separator` appended when it is neither empty nor
// already ending in it.
QString ApplySeparatorRule(const QString& folder, QChar separator = QDir::separator());

// The program file the installation copies, a fixed name whatever the
// running file is called: "sorvane.exe" on Windows (program_file_name_windows.cc),
// "sorvane" elsewhere.
QString ProgramFileName();

// The host's tool folder below the host folder; the host's own entry for a
// tool keeps the Windows form "outils\" whatever the platform.
inline constexpr char16_t kToolFolderName[] = u"outils";

// The database file in the data folder, and the host's configuration file
// in the host folder.
inline constexpr char16_t kDatabaseFileName[] = u"talvena.dat";
inline constexpr char16_t kHostIniFileName[] = u"master.ini";

}  // namespace sorvane
