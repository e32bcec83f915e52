// The Windows side of the cache's files. The cache lives in the user's
// local application data folder, which the system's access rules close to
// other users: what is there is the user's. The lock is LockFileEx's on the
// lock file, released by the system when its process ends.
#include <windows.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/cache_files.h"

namespace sorvane {
namespace {

std::wstring Wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

HANDLE HandleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The mark of a store found damaged while it was open.
QString MarkOf(const QString& store) { return store + QStringLiteral(".damaged"); }

template <typename Visit>
void ForEachName(const QString& folder, const QString& pattern, Visit visit) {
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(Wide(QDir(folder).filePath(pattern)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    visit(found);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

}  // namespace

CacheEntry ExamineCacheEntry(const QString& path) {
  const std::wstring name = Wide(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  CacheEntry found;
  found.kind = CacheEntry::kOwnOther;
  if (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) return found;
  HANDLE file = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return found;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
      !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    found.kind = CacheEntry::kOwnFile;
    found.device = info.dwVolumeSerialNumber;
    found.number = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  ::CloseHandle(file);
  return found;
}

bool IsFolderOfTheUserAlone(const QString& folder) {
  const DWORD attributes = ::GetFileAttributesW(Wide(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CloseToOthers(const QString& folder) { return IsFolderOfTheUserAlone(folder); }

bool MakePrivateFolder(const QString& folder) {
  return QDir().mkpath(folder) && IsFolderOfTheUserAlone(folder);
}

std::string FolderMovement(const QString& folder, const QString& tail, const QString& lock_name) {
  std::string movement;
  ForEachName(folder, QStringLiteral("*"), [&](const WIN32_FIND_DATAW& found) {
    const QString name = QString::fromWCharArray(found.cFileName);
    if (!name.endsWith(tail, Qt::CaseInsensitive) &&
        name.compare(lock_name, Qt::CaseInsensitive) != 0) {
      return;
    }
    movement.append(name.toStdString()).append(1, '\0');
    for (const DWORD value :
         {found.nFileSizeHigh, found.nFileSizeLow, found.ftLastWriteTime.dwHighDateTime,
          found.ftLastWriteTime.dwLowDateTime}) {
      movement.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
  });
  return movement;
}

QStringList NamesBetween(const QString& folder, const QString& head, const QString& tail) {
  QStringList names;
  ForEachName(folder, head + u'*' + tail, [&](const WIN32_FIND_DATAW& found) {
    const QString name = QString::fromWCharArray(found.cFileName);
    if (name.size() >= head.size() + tail.size() && name.startsWith(head, Qt::CaseInsensitive) &&
        name.endsWith(tail, Qt::CaseInsensitive)) {
      names << name;
    }
  });
  return names;
}

CacheLockFile::CacheLockFile(const QString& path) {
  const std::wstring name = Wide(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    foreign_ = true;  // a link or a folder is no lock of this user's
    return;
  }
  HANDLE file =
      ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

CacheLockFile::~CacheLockFile() {
  if (handle_ != kNoHandle) ::CloseHandle(HandleOf(handle_));  // releases the lock
}

CacheLockFile::Take CacheLockFile::TryTake() {
  if (handle_ == kNoHandle) return Take::kFailed;
  OVERLAPPED at{};
  if (::LockFileEx(HandleOf(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &at)) {
    return Take::kTaken;
  }
  const DWORD error = ::GetLastError();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Take::kBusy : Take::kFailed;
}

void CacheLockFile::Touch() {
  if (handle_ == kNoHandle) return;
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  ::SetFileTime(HandleOf(handle_), nullptr, nullptr, &now);
}

std::int64_t CurrentProcessId() { return ::GetCurrentProcessId(); }

bool ProcessIsGone(std::int64_t pid) {
  if (pid <= 0) return false;
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
  if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool ended = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  ::CloseHandle(process);
  return ended;
}

// SQLite and Qt take UTF-8 and UTF-16 names on Windows: UTF-8 holds any of
// them.
QByteArray SourceNameBytes(const QString& absolute) { return absolute.toUtf8(); }

bool SourceNamedIsGone(const QByteArray& name) {
  if (::GetFileAttributesW(Wide(QString::fromUtf8(name)).c_str()) != INVALID_FILE_ATTRIBUTES) {
    return false;
  }
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool RemoveDamagedStore(const QString& store) {
  if (::DeleteFileW(Wide(store).c_str())) return true;
  // Open here (SQLite lets no one delete it meanwhile): the next start
  // removes it before it opens anything.
  QFile mark(MarkOf(store));
  return mark.open(QIODevice::WriteOnly) && mark.flush();
}

bool TakeAwayMarkedStore(const QString& store) {
  const QString mark = MarkOf(store);
  if (!QFileInfo::exists(mark)) return true;
  if (!::DeleteFileW(Wide(store).c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
    return false;  // still open in another program: not read, not replaced
  }
  QFile::remove(mark);
  return true;
}

// %LOCALAPPDATA%\Sorvane: the user's own, on this machine (a roaming
// profile would carry a store of hundreds of megabytes from machine to
// machine).
QString DefaultCacheFolder() {
  const QString local = qEnvironmentVariable("LOCALAPPDATA");
  if (local.isEmpty()) return QString();
  return QDir::fromNativeSeparators(local) + QStringLiteral("/Sorvane");
}

QString HomeCacheFolder() { return DefaultCacheFolder(); }

}  // namespace sorvane
