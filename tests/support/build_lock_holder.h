// A child process that holds the build lock of a cache folder, as another
// start building a store there does: still (stopped, as by SIGSTOP), or
// moving on the lock's time for a while before it lets go. Header-only: the
// tests of the store cache and of sorvane-query share it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <chrono>
#include <thread>

#include "database/store_cache.h"

namespace sorvane::testing {

class BuildLockHolder {
 public:
  // Holds the lock of `folder` (made, mode 0700, when missing) once the
  // constructor returns. `moving_for` zero: the holder stops itself and
  // never moves again; otherwise it moves the lock's time on every 50 ms
  // for that long, then creates `released` (when given) and ends.
  BuildLockHolder(const QString& folder, std::chrono::milliseconds moving_for,
                  const QString& released = QString()) {
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    const QByteArray lock = QFile::encodeName(QDir(folder).filePath(kBuildLockName));
    const QByteArray done = QFile::encodeName(released);
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(lock.constData(), O_RDWR | O_CREAT, 0600);
      ::flock(fd, LOCK_EX);
      (void)!::write(ready[1], "x", 1);
      if (moving_for.count() == 0) {
        for (;;) ::raise(SIGSTOP);
      }
      const auto end = std::chrono::steady_clock::now() + moving_for;
      while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::futimens(fd, nullptr);
      }
      if (!done.isEmpty()) ::close(::open(done.constData(), O_WRONLY | O_CREAT, 0600));
      ::_exit(0);
    }
    char byte;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~BuildLockHolder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  BuildLockHolder(const BuildLockHolder&) = delete;
  BuildLockHolder& operator=(const BuildLockHolder&) = delete;

  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

}  // namespace sorvane::testing
