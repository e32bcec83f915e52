// Files that are not regular files, planted by tests where a program writes.
// POSIX only: Windows has neither device nodes nor FIFOs among its files, and
// the Windows build includes this header nowhere.
//
// CopyOfDevice: a device node with the numbers of an existing one
// ("/dev/null", "/dev/full") at `path`. Making one needs root; false when
// the system refuses it, so that the test can skip.
//
// FifoReader: reads on a thread of its own everything the next writer puts
// into the FIFO at `path`, as a program on the other end of a pipe would.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

namespace sorvane::testing {

inline bool CopyOfDevice(const char* device, const QString& path) {
  struct stat info;
  if (::geteuid() != 0 || ::stat(device, &info) != 0) return false;
  const QByteArray name = QFile::encodeName(path);
  if (::mknod(name.constData(), S_IFCHR | 0666, info.st_rdev) != 0) return false;
  // A file system mounted without devices refuses to open it.
  const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    ::unlink(name.constData());
    return false;
  }
  ::close(fd);
  return true;
}

class FifoReader {
 public:
  explicit FifoReader(const QString& path)
      : fifo_(::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC)),
        same_fifo_("/proc/self/fd/" + QByteArray::number(fifo_)),
        thread_([this] { Read(); }) {}
  ~FifoReader() {
    Finish();
    if (fifo_ >= 0) ::close(fifo_);
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  // The bytes read, once the writer has closed its end. A writer that never
  // came (the FIFO was replaced, say) is stood in for by an empty one, so
  // the thread ends either way.
  QByteArray Finish() {
    while (!done_) {
      const int fd = ::open(same_fifo_.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (thread_.joinable()) thread_.join();
    return bytes_;
  }

 private:
  void Read() {
    const int fd = ::open(same_fifo_.constData(), O_RDONLY | O_CLOEXEC);  // waits for a writer
    if (fd >= 0) {
      char buffer[4096];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes_.append(buffer, n);
      ::close(fd);
    }
    done_ = true;
  }

  int fifo_;  // the FIFO itself, whatever its name comes to be
  QByteArray same_fifo_;
  QByteArray bytes_;
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

}  // namespace sorvane::testing
