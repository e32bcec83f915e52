#include "database/source_identity.h"

#include <QCryptographicHash>
#include <QFile>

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

bool HashRange(QFile& file, qint64 at, qint64 size, QCryptographicHash& hash) {
  if (!file.seek(at)) return false;
  const QByteArray bytes = file.read(size);
  if (bytes.size() != size) return false;
  hash.addData(bytes);
  return true;
}

}  // namespace

QString ContentFingerprint(const QString& path) {
  QFile file;
#ifdef _WIN32
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
#else
  const int fd = ::open(SystemFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return {};
  }
#endif
  const qint64 size = file.size();
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(QByteArray::number(size));
  bool read = true;
  if (size <= 2 * kEndBytes + kMiddleBlocks * kBlockBytes) {
    read = HashRange(file, 0, size, hash);
  } else {
    read = HashRange(file, 0, kEndBytes, hash);
    const qint64 middle = size - 2 * kEndBytes;
    for (int i = 0; read && i < kMiddleBlocks; ++i) {
      // Block i starts at the i-th of kMiddleBlocks equal parts of the middle.
      const qint64 at = kEndBytes + (middle - kBlockBytes) * i / (kMiddleBlocks - 1);
      read = HashRange(file, at, kBlockBytes, hash);
    }
    read = read && HashRange(file, size - kEndBytes, kEndBytes, hash);
  }
  if (!read) return {};
  return QString::fromLatin1(hash.result().toHex());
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
