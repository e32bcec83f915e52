// The Windows side of FileReplacement: the bytes go to a fresh file beside
// the target (created exclusively), flushed to the disk, then moved over the
// target with MoveFileExW(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
// A symbolic link or junction at the path (a reparse point) is refused,
// never followed; a device (NUL, CON, \\.\…) is refused, or written into as
// it is with SpecialFiles::kWrittenInto. A
// target that another program holds open is tried again for a short while,
// then reported; the target is never half-written.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>

#include "base/failure_words.h"
#include "base/file_replacement.h"
#include "base/win32_error_words.h"

namespace sorvane {
namespace {

// How long a target held open by another program (an editor, a virus
// scanner reading the new file) is waited for before the failure is told.
constexpr int kHeldOpenTries = 20;
constexpr unsigned long kHeldOpenPauseMs = 100;

std::wstring Wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

// A name the system gives a device rather than a file: \\.\… or one of the
// reserved DOS names (NUL, CON, PRN, AUX, COM1-9, LPT1-9, with or without
// an extension).
bool IsDevicePath(const QString& path) {
  const QString native = QDir::toNativeSeparators(path);
  if (native.startsWith(QLatin1String("\\\\.\\"))) return true;
  static const QRegularExpression kReserved(
      QStringLiteral("^(NUL|CON|PRN|AUX|COM[1-9]|LPT[1-9])(\\..*)?$"),
      QRegularExpression::CaseInsensitiveOption);
  return kReserved.match(QFileInfo(native).fileName()).hasMatch();
}

// Why what stands at the path may not be replaced; empty when it may
// (nothing, or a plain file).
QString RefusalAt(const std::wstring& path, unsigned long* error) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  *error = 0;
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = ::GetLastError();
    if (e == ERROR_FILE_NOT_FOUND) return QString();
    *error = e;
    return Win32FailureInUserWords(e);
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    return FailureInUserWords(UnreplacedFile::kSymbolicLink);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FailureInUserWords(EISDIR);
  return QString();
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool ProcessIsGone(DWORD pid) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

}  // namespace

// A live writer holds its file open without sharing: the deletion of its
// file fails, whatever its process id says.
void SweepAbandonedParts(const QString& folder) {
  static const QRegularExpression kPartName(
      QStringLiteral("^\\.sorvane-([0-9]{1,10})-[0-9a-f]+\\.part$"));
  const QStringList names =
      QDir(folder).entryList({QStringLiteral(".sorvane-*.part")}, QDir::Files | QDir::Hidden);
  for (const QString& name : names) {
    const QRegularExpressionMatch match = kPartName.match(name);
    if (!match.hasMatch()) continue;
    const qulonglong pid = match.captured(1).toULongLong();
    if (pid == ::GetCurrentProcessId() || pid > 0xFFFFFFFFull || !ProcessIsGone(DWORD(pid))) {
      continue;
    }
    const std::wstring path = Wide(QDir(folder).filePath(name));
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
      continue;
    }
    ::DeleteFileW(path.c_str());
  }
}

FileReplacement::FileReplacement(const QString& path, SpecialFiles special)
    : path_(path), special_(special) {}

FileReplacement::~FileReplacement() { Abandon(); }

Status FileReplacement::Fail(const QString& reason) {
  if (!failed_) reason_ = reason;
  failed_ = true;
  return Status::Error(QStringLiteral("Le fichier %1 n'a pas pu être écrit : %2.")
                           .arg(QDir::toNativeSeparators(path_), reason_));
}

Status FileReplacement::FailWithErrno() { return Fail(Win32FailureInUserWords(::GetLastError())); }

void FileReplacement::Abandon() {
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
  if (!temporary_name_.isEmpty()) {
    ::DeleteFileW(Wide(QString::fromUtf8(temporary_name_)).c_str());
  }
  temporary_name_.clear();
}

Status FileReplacement::Open() {
  if (failed_) return Fail(reason_);
  const std::wstring target = Wide(path_);
  if (IsDevicePath(path_)) {
    if (special_ == SpecialFiles::kRefused) {
      return Fail(FailureInUserWords(UnreplacedFile::kDevice));
    }
    // Written into as the shell's "> NUL" would: no creation, no move.
    HANDLE handle = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return FailWithErrno();
    if (::GetFileType(handle) == FILE_TYPE_DISK) {
      ::CloseHandle(handle);
      return Fail(FailureInUserWords(UnreplacedFile::kChangedMeanwhile));
    }
    fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    return Status::Ok();
  }
  unsigned long error = 0;
  const QString refusal = RefusalAt(target, &error);
  if (!refusal.isEmpty()) return Fail(refusal);

  // A fresh name of this process's own beside the target: CREATE_NEW fails
  // on anything already there, a link included.
  const QString folder = QFileInfo(path_).absolutePath();
  SweepAbandonedParts(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString temporary = folder + QStringLiteral("/.sorvane-%1-%2.part")
                                           .arg(::GetCurrentProcessId())
                                           .arg(QRandomGenerator::global()->generate(), 0, 16);
    HANDLE handle = ::CreateFileW(Wide(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      temporary_name_ = temporary.toUtf8();
      fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
      return Status::Ok();
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return FailWithErrno();
}

Status FileReplacement::Write(const char* data, qint64 size) {
  if (failed_) return Fail(reason_);
  if (fd_ < 0) return Fail(FailureInUserWords(0));
  while (size > 0) {
    const DWORD chunk = DWORD(std::min<qint64>(size, 1 << 30));
    DWORD written = 0;
    if (!::WriteFile(HandleOf(fd_), data, chunk, &written, nullptr) || written == 0) {
      const Status failure = FailWithErrno();
      Abandon();
      return failure;
    }
    data += written;
    size -= written;
  }
  return Status::Ok();
}

// Windows gives the file the folder's access rules; only a missing write
// right has a counterpart, the read-only attribute.
void FileReplacement::SetPermissions(QFileDevice::Permissions permissions) {
  mode_ = permissions.testFlag(QFileDevice::WriteOwner) ? 0600 : 0400;
}

Status FileReplacement::Commit() {
  if (failed_ || fd_ < 0) {
    const Status failure = failed_ ? Fail(reason_) : Fail(FailureInUserWords(0));
    Abandon();
    return failure;
  }
  const bool replacing = !temporary_name_.isEmpty();
  // The flush makes a late failure of the disk show here, before the move.
  if (replacing && !::FlushFileBuffers(HandleOf(fd_))) {
    const Status failure = FailWithErrno();
    Abandon();
    return failure;
  }
  ::_close(fd_);
  fd_ = -1;
  if (!replacing) return Status::Ok();

  const std::wstring temporary = Wide(QString::fromUtf8(temporary_name_));
  const std::wstring target = Wide(path_);
  if (!(mode_ & 0200)) ::SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_READONLY);
  unsigned long error = 0;
  for (int attempt = 0;; ++attempt) {
    const QString refusal = RefusalAt(target, &error);
    if (!refusal.isEmpty()) {
      Abandon();
      return Fail(refusal);
    }
    if (::MoveFileExW(temporary.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      break;
    }
    error = ::GetLastError();
    // A target held open refuses the move with a sharing violation, or
    // with a denied access while it is being deleted.
    // A read-only target refuses it at once, and for good.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool read_only =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    const bool held = IsHeldOpenError(error) || (error == ERROR_ACCESS_DENIED && !read_only);
    if (!held || attempt + 1 >= kHeldOpenTries) {
      Abandon();
      return Fail(Win32FailureInUserWords(error));
    }
    ::Sleep(kHeldOpenPauseMs);
  }
  temporary_name_.clear();
  return Status::Ok();
}

}  // namespace sorvane
