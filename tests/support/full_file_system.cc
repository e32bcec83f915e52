/*
 * Makes writes fail on purpose, either by filling a tiny tmpfs mounted over a temporary folder or
 * by lowering the process's file-size limit; the destructors undo the mount and the limit.
 */
#include "tests/support/full_file_system.h"

#include <sys/mount.h>
#include <sys/resource.h>

#include <QByteArray>
#include <QFile>
#include <csignal>

namespace sorvane::testing {

FullFileSystem::FullFileSystem() {
  mounted_ = dir_.isValid() && ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs",
                                       0, "size=64k,mode=0700") == 0;
}

FullFileSystem::~FullFileSystem() {
  // dir_ is destroyed after this body, so its folder is removed once the mount is gone.
  if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

void FullFileSystem::Fill() {
  QFile filler(dir_.filePath(".filler"));
  if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
  const QByteArray block(4096, 'x');
  while (filler.write(block) == block.size()) {
  }
  while (filler.write("x", 1) == 1) {
  }
}

WriteSizeLimit::WriteSizeLimit(qint64 bytes) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  saved_current_ = saved.rlim_cur;
  saved_maximum_ = saved.rlim_max;
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
  rlimit small = saved;
  // Only the soft limit drops: the hard one stays, so the destructor can raise it again without
  // privilege.
  small.rlim_cur = rlim_t(bytes);
  setrlimit(RLIMIT_FSIZE, &small);
}

WriteSizeLimit::~WriteSizeLimit() {
  const rlimit saved{rlim_t(saved_current_), rlim_t(saved_maximum_)};
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler_);
}

bool WriteSizeLimit::Available() { return true; }

}  // namespace sorvane::testing
