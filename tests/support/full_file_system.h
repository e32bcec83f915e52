// FullFileSystem: a small tmpfs of the test's own, mounted on a fresh folder,
// that the test fills to its last block: writes there fail as on a full disk
// (ENOSPC). Mounting needs root; where it is refused, the test skips or uses
// WriteSizeLimit instead.
//
// WriteSizeLimit: a file-size limit on the whole process (RLIMIT_FSIZE), so
// that every write to a regular file past `bytes` fails (EFBIG). Needs no
// privilege; a child process started meanwhile inherits it.
#pragma once

#include <sys/mount.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <csignal>

namespace sorvane::testing {

class FullFileSystem {
 public:
  FullFileSystem() {
    mounted_ = dir_.isValid() && ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(),
                                         "tmpfs", 0, "size=64k,mode=0700") == 0;
  }
  ~FullFileSystem() {
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
  }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  QString path() const { return dir_.path(); }
  QString FilePath(const QString& name) const { return dir_.filePath(name); }

  // Takes every free block, so that the next write of a byte fails.
  void Fill() {
    QFile filler(dir_.filePath(".filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("x", 1) == 1) {
    }
  }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
};

class WriteSizeLimit {
 public:
  explicit WriteSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
    rlimit small = saved_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~WriteSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }
  WriteSizeLimit(const WriteSizeLimit&) = delete;
  WriteSizeLimit& operator=(const WriteSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = SIG_DFL;
};

}  // namespace sorvane::testing
