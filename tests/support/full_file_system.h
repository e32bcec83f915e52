// FullFileSystem: a small tmpfs of the test's own, mounted on a fresh folder,
// that the test fills to its last block: writes there fail as on a full disk
// (ENOSPC). Mounting needs root; where it is refused, and on Windows, which
// mounts no file system of a process's own, mounted() is false and the test
// skips or uses WriteSizeLimit instead.
//
// WriteSizeLimit: a file-size limit on the whole process (RLIMIT_FSIZE), so
// that every write to a regular file past `bytes` fails (EFBIG). Needs no
// privilege; a child process started meanwhile inherits it. Windows has no
// such limit: there Available() is false and the limit does nothing.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace sorvane::testing {

class FullFileSystem {
 public:
  FullFileSystem();
  ~FullFileSystem();
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  QString path() const { return dir_.path(); }
  QString FilePath(const QString& name) const { return dir_.filePath(name); }

  // Takes every free block, so that the next write of a byte fails.
  void Fill();

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
};

class WriteSizeLimit {
 public:
  explicit WriteSizeLimit(qint64 bytes);
  ~WriteSizeLimit();
  WriteSizeLimit(const WriteSizeLimit&) = delete;
  WriteSizeLimit& operator=(const WriteSizeLimit&) = delete;

  // Whether this system can limit the size of the files a process writes.
  static bool Available();

 private:
  quint64 saved_current_ = 0;
  quint64 saved_maximum_ = 0;
  void (*old_handler_)(int) = nullptr;
};

}  // namespace sorvane::testing
