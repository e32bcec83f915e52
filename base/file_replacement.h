// FileReplacement: writes the whole new content of a file and puts it in
// place of the old one only once every byte is known to have reached the
// file. Used for the result file and the installation copy.
//
// What stands at the path decides how it is written, seen without following
// a symbolic link (lstat):
//   nothing, or a regular file of this user   replaced: the bytes go to a
//       fresh temporary file beside it (created exclusively, never through
//       a link, mode 0600), renamed over the path once complete
//   a device, a FIFO or a socket              refused, untouched, unless the
//       replacement was made with SpecialFiles::kWrittenInto (an output the
//       user named, /dev/null or a pipe): then, when it belongs to this user
//       or to the system (root), written into as it is, by a plain open and
//       write, never replaced, never given other permissions; another
//       user's is refused, and is looked at again once open
//   a symbolic link, another user's file, a folder   refused, untouched
// What stands there is looked at again just before the rename, and only
// nothing or a regular file of this user is replaced then. The rename
// replaces the name in its folder, never what a link there points to.
//
// The temporary file is ".sorvane-<pid>-<hex>.part", locked (flock) while
// it is written. A run killed before its rename leaves it behind: before
// making its own, a replacement removes from the folder those of runs
// whose process is gone and whose lock is free (SweepAbandonedParts).
//
// Every write goes straight to the file and its result is checked; the
// temporary file is renamed over the target only when all writes, the sync
// and the close succeeded. On any failure or refusal the target is
// untouched and the temporary file is removed, and the failure reads
// "Le fichier … n'a pas pu être écrit : <reason in a user's words>.".
//
// The path is reached through its folder's descriptor with the name's own
// bytes (system_file_name.h), so a name that is not UTF-8 is that file.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include "base/status.h"

namespace sorvane {

// What a FileReplacement does with a device, a FIFO or a socket at its path.
enum class SpecialFiles {
  kRefused,      // a regular file or nothing: the window's select.tmp, a copy
  kWrittenInto,  // written into when it is the user's own or the system's
};

// Removes from `folder` the temporary files of replacements whose process
// is gone: ".sorvane-<pid>-<hex>.part", regular files of this user, that no
// live process holds locked. Anything else is left alone; a folder that
// cannot be listed is passed over.
void SweepAbandonedParts(const QString& folder);

class FileReplacement {
 public:
  explicit FileReplacement(const QString& path, SpecialFiles special = SpecialFiles::kRefused);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Looks at what is at the path, then creates the temporary file beside it
  // (sweeping abandoned ones first) or, with kWrittenInto, opens the device
  // or FIFO for writing (which waits for a reader).
  Status Open();
  // Appends `size` bytes. REQUIRES: Open() succeeded.
  Status Write(const char* data, qint64 size);
  Status Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
  // Permissions the replaced file gets (0600 unless set); a device or a
  // FIFO keeps its own.
  void SetPermissions(QFileDevice::Permissions permissions);
  // Syncs, closes and renames over the target. After a failed Write() it
  // fails too, changing nothing.
  Status Commit();

  // The first failure in a user's words (failure_words.h); empty when none.
  const QString& reason() const { return reason_; }

 private:
  // The failure `reason`, kept when it is the first; FailWithErrno() gives
  // the reason of errno, read at once.
  Status Fail(const QString& reason);
  Status FailWithErrno();
  // Closes the file and removes the temporary one, if any.
  void Abandon();

  QString path_;
  SpecialFiles special_;
  int folder_fd_ = -1;
  QByteArray name_;            // the target's name in its folder, its own bytes
  QByteArray temporary_name_;  // empty when writing into a device or FIFO
  int fd_ = -1;
  mode_t mode_ = 0600;
  bool failed_ = false;
  QString reason_;
};

}  // namespace sorvane
