#include "database/source_identity.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>

// The hash state on the stack, not allocated.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/system_file_name.h"

namespace sorvane {
namespace {

constexpr qint64 kEndBytes = 64 * 1024;   // read at the start and at the end
constexpr qint64 kBlockBytes = 4 * 1024;  // each block read between them
constexpr int kMiddleBlocks = 8;

// The open file read at given places, into one buffer kept for every read.
class RangeReader {
 public:
  explicit RangeReader(const QString& path) {
#ifdef _WIN32
    file_.setFileName(path);
    open_ = file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    size_ = open_ ? file_.size() : 0;
#else
    fd_ = ::open(SystemFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    open_ = fd_ >= 0 && ::fstat(fd_, &info) == 0;
    size_ = open_ ? qint64(info.st_size) : 0;
#endif
  }
  ~RangeReader() {
#ifndef _WIN32
    if (fd_ >= 0) ::close(fd_);
#endif
  }
  RangeReader(const RangeReader&) = delete;
  RangeReader& operator=(const RangeReader&) = delete;

  bool open() const { return open_; }
  qint64 size() const { return size_; }

  // Adds the `size` bytes at `at` to `state`; false when they cannot all be
  // read.
  bool Hash(qint64 at, qint64 size, XXH3_state_t& state) {
    buffer_.resize(size);
#ifdef _WIN32
    if (!file_.seek(at) || file_.read(buffer_.data(), size) != size) return false;
#else
    for (qint64 done = 0; done < size;) {
      const ssize_t n = ::pread(fd_, buffer_.data() + done, size_t(size - done), off_t(at + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += n;
    }
#endif
    XXH3_128bits_update(&state, buffer_.constData(), size_t(size));
    return true;
  }

 private:
#ifdef _WIN32
  QFile file_;
#else
  int fd_ = -1;
#endif
  bool open_ = false;
  qint64 size_ = 0;
  QByteArray buffer_;
};

}  // namespace

QString ContentFingerprint(const QString& path) {
  RangeReader file(path);
  if (!file.open()) return {};
  const qint64 size = file.size();
  XXH3_state_t state;
  XXH3_128bits_reset(&state);
  XXH3_128bits_update(&state, &size, sizeof size);
  bool read = true;
  if (size <= 2 * kEndBytes + kMiddleBlocks * kBlockBytes) {
    read = file.Hash(0, size, state);
  } else {
    read = file.Hash(0, kEndBytes, state);
    const qint64 middle = size - 2 * kEndBytes;
    for (int i = 0; read && i < kMiddleBlocks; ++i) {
      // Block i starts at the i-th of kMiddleBlocks equal parts of the middle.
      const qint64 at = kEndBytes + (middle - kBlockBytes) * i / (kMiddleBlocks - 1);
      read = file.Hash(at, kBlockBytes, state);
    }
    read = read && file.Hash(size - kEndBytes, kEndBytes, state);
  }
  if (!read) return {};
  const XXH128_hash_t hash = XXH3_128bits_digest(&state);
  return QStringLiteral("%1%2")
      .arg(hash.high64, 16, 16, QLatin1Char('0'))
      .arg(hash.low64, 16, 16, QLatin1Char('0'));
}

std::map<QString, QString> SourceIdentity(const QString& path) {
  std::map<QString, QString> identity;
#ifdef _WIN32
  HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  identity[QStringLiteral("size")] =
      QString::number((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  identity[QStringLiteral("mtime")] = QString::number(
      (quint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
  identity[QStringLiteral("file")] =
      QStringLiteral("%1:%2")
          .arg(info.dwVolumeSerialNumber)
          .arg((quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
#else
  struct stat info;
  if (::stat(SystemFileName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return {};
  }
  const auto nanoseconds = [](const timespec& t) {
    return QString::number(qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec);
  };
  identity[QStringLiteral("size")] = QString::number(qint64(info.st_size));
  identity[QStringLiteral("mtime")] = nanoseconds(info.st_mtim);
  // A copy gets a new inode, or changes the change time of the file it
  // writes over; neither can be set back by the copying program.
  identity[QStringLiteral("ctime")] = nanoseconds(info.st_ctim);
  identity[QStringLiteral("file")] =
      QStringLiteral("%1:%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino));
#endif
  const QString content = ContentFingerprint(path);
  if (content.isEmpty()) return {};
  identity[QStringLiteral("content")] = content;
  return identity;
}

}  // namespace sorvane
