#include <windows.h>

#include <QDir>

#include "database/content_fingerprint.h"
#include "database/source_identity.h"

namespace sorvane {
namespace {

// The file at `path`, opened for reading (or, with no `access`, only to be
// looked at), shared with every other opening; INVALID_HANDLE_VALUE when it
// cannot be opened. Opening a pipe never waits.
HANDLE OpenShared(const QString& path, DWORD access) {
  const QString native = QDir::toNativeSeparators(path);
  return CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

quint64 Number(DWORD high, DWORD low) { return quint64(high) << 32 | low; }

}  // namespace

QString ContentFingerprint(const QString& path) {
  const HANDLE file = OpenShared(path, GENERIC_READ);
  if (file == INVALID_HANDLE_VALUE) return {};
  LARGE_INTEGER size{};
  QString fingerprint;
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size)) {
    fingerprint =
        FingerprintOfContent(qint64(size.QuadPart), [file](qint64 at, qint64 count, char* into) {
          for (qint64 done = 0; done < count;) {
            OVERLAPPED where{};
            where.Offset = DWORD(quint64(at + done));
            where.OffsetHigh = DWORD(quint64(at + done) >> 32);
            DWORD n = 0;
            if (!ReadFile(file, into + done, DWORD(count - done), &n, &where) || n == 0) {
              return false;
            }
            done += n;
          }
          return true;
        });
  }
  CloseHandle(file);
  return fingerprint;
}

std::map<QString, QString> SourceIdentity(const QString& path) {
  const HANDLE file = OpenShared(path, 0);
  if (file == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  const bool known = GetFileType(file) == FILE_TYPE_DISK &&
                     GetFileInformationByHandle(file, &info) &&
                     !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  const bool changed_known =
      known && GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic);
  CloseHandle(file);
  if (!known) return {};
  std::map<QString, QString> identity;
  identity[QStringLiteral("size")] = QString::number(Number(info.nFileSizeHigh, info.nFileSizeLow));
  identity[QStringLiteral("mtime")] = QString::number(
      Number(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
  // A copy gets a new file index; one written over the file changes its
  // change time, which the copying program cannot set back (NTFS keeps it).
  if (changed_known) {
    identity[QStringLiteral("ctime")] = QString::number(basic.ChangeTime.QuadPart);
  }
  identity[QStringLiteral("file")] = QStringLiteral("%1:%2")
                                         .arg(info.dwVolumeSerialNumber)
                                         .arg(Number(info.nFileIndexHigh, info.nFileIndexLow));
  const QString content = ContentFingerprint(path);
  if (content.isEmpty()) return {};
  identity[QStringLiteral("content")] = content;
  return identity;
}

}  // namespace sorvane
