// FileReplacement: writes the whole new content of a file and puts it in
// place of the old one only once every byte is known to have reached the
// file. Used for the result file and the installation copy.
//
// Every write goes straight to the file (no buffer whose late failure a
// commit could overlook, as a buffered save file does on a full disk), and
// its result is checked; the temporary file is renamed over the target only
// when all writes, the flush and the close succeeded. On any failure the
// target is untouched and the temporary file is removed, and the failure
// reads "Le fichier … n'a pas pu être écrit : <reason in a user's words>.".
//
// A target whose name Qt cannot spell (a name from the command line that is
// not UTF-8, system_file_name.h) is written under a plain temporary name in
// its folder, reached through the folder's descriptor, and renamed to its
// own bytes at the commit.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include "base/status.h"

namespace sorvane {

class FileReplacement {
 public:
  explicit FileReplacement(const QString& path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the temporary file beside the target.
  Status Open();
  // Appends `size` bytes. REQUIRES: Open() succeeded.
  Status Write(const char* data, qint64 size);
  Status Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
  // Permissions the replaced file gets.
  void SetPermissions(QFileDevice::Permissions permissions);
  // Flushes, closes and renames over the target. After a failed Write() it
  // fails too, changing nothing.
  Status Commit();

  // The system's error number of the first failure; 0 when none is known.
  int error_number() const { return error_number_; }

 private:
  Status Fail();

  QString path_;
  // Set for a name Qt cannot spell: the folder, the name's own bytes, and
  // the plain name written first.
  int folder_fd_ = -1;
  QByteArray own_name_;
  QByteArray plain_name_;
  QSaveFile file_;
  bool failed_ = false;
  int error_number_ = 0;
};

}  // namespace sorvane
