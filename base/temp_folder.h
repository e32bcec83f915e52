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
// never to "/".
//
// On Windows, the folder that GetTempPathA reports, as the host asks for
// it: a buffer of 145 characters, as many characters kept as the call
// reports, decoded from the ANSI code page, a "\" appended when missing
// ("C:\Users\marie\AppData\Local\Temp\"). A path too long for the
// buffer is asked for again with a buffer of the size the call reports
// (temp_folder_windows.cc says why); the call failing gives the empty text.
// The places below are Linux's and are not looked at.
//
// The window's result file lives here: the one rule for the program's
// temporary files.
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
// private folder under system_temp when needed, unless `create` is false);
// empty when none qualifies.
QString TempFolderAmong(const TempFolderPlaces& places, bool create = true);

// TempFolderAmong() of this process's environment.
QString TempFolder();
// The same folder when it is already there: a run that needs none makes none.
QString ExistingTempFolder();

// Removes from `folder` (a TempFolder()) what ended runs left there, at a
// start: the temporary files of result files whose process is gone
// (SweepAbandonedParts), and on Linux the scratch folders "sorvane-query-XXXXXX"
// that earlier versions of sorvane-query made, untouched for an hour (they
// carry no process id; sorvane-query makes none now), once emptied of the
// select.tmp and temporary files they hold. Only folders and files of this
// user's, never through a link; a folder holding anything else stays.
void SweepTempFolder(const QString& folder);

// Why there is no temporary folder, in a user's words: each place tried
// with what was wrong with it, then the variable that gives one, to be
// said after "… : " in a sentence. On Linux:
//   "aucun dossier temporaire n'est réservé à l'utilisateur (TMPDIR, /tmp,
//    est partagé avec les autres utilisateurs ; XDG_RUNTIME_DIR n'est pas
//    défini ; /tmp/talvena-1000 appartient à un autre utilisateur) : donnez
//    dans la variable TMPDIR un dossier à vous que les autres ne peuvent
//    pas modifier"
// On Windows the folders TMP and TEMP name, and the variable TMP. Worked
// out with the rules of TempFolderAmong when it found nothing; `places` are
// looked at on Linux alone.
QString NoTempFolderInUserWords(const TempFolderPlaces& places);
// The same, for this process's environment.
QString NoTempFolderInUserWords();

// `folder` in native form with a trailing native separator appended when it
// has none.
QString WithTrailingSeparator(const QString& folder);

}  // namespace sorvane
