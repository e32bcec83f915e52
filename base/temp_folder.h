// TempFolder: the user's own temporary folder, where the result file
// select.tmp passes from the tool to the host. Both sides find it through
// this function, so they agree on the place.
//
// On Linux, the first of these that qualifies, always ending in "/":
//   $TMPDIR            when it is set and names a folder that this user owns
//                      and can write, and that others cannot write unless it
//                      is sticky (there no one removes or replaces the files
//                      of another): a shared folder such as /tmp, or one open
//                      to all without the sticky bit, is passed over
//   $XDG_RUNTIME_DIR   when it is set and is a folder of this user, mode 0700
//   /tmp/talvena-<uid> created with mode 0700 when missing; used only when it
//                      is a real folder (no symbolic link) that belongs to
//                      this user and that nobody else can write
// Nothing qualifies (another user holds /tmp/talvena-<uid>): the empty text,
// and no result file can be written. A TMPDIR that does not qualify (a
// missing folder, a file, a shared folder) falls through to the next place,
// never to "/". On Windows, the system's per-user temporary folder.
//
// The window's result file and sorvane-query's scratch folder both live
// here: the one rule for the program's temporary files.
#pragma once

#include <QString>

namespace sorvane {

// Where TempFolder looks, read from the environment by TempFolder() and
// given directly by tests.
struct TempFolderPlaces {
  QString tmpdir = QString();       // $TMPDIR, empty when unset
  QString runtime_dir = QString();  // $XDG_RUNTIME_DIR, empty when unset
  QString system_temp = QStringLiteral("/tmp");
};

// The folder chosen among `places` by the rules above (creating the
// private folder under system_temp when needed); empty when none qualifies.
QString TempFolderAmong(const TempFolderPlaces& places);

// TempFolderAmong() of this process's environment.
QString TempFolder();

// Why there is no temporary folder, in a user's words:
// "aucun dossier temporaire n'est réservé à l'utilisateur".
QString NoTempFolderInUserWords();

// `folder` in native form with a trailing native separator appended when it
// has none.
QString WithTrailingSeparator(const QString& folder);

}  // namespace sorvane
