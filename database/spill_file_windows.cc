#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <QDir>
#include <QRandomGenerator>

#include "base/win32_error_words.h"
#include "database/spill_file.h"

// On Windows the spill file is named (a system without unnamed files), opened
// with FILE_FLAG_DELETE_ON_CLOSE and shared with no one: the system removes
// it when its handle closes, however the process ends. The handle is kept as
// a C library descriptor, as the header's state is on Linux.
namespace sorvane {
namespace {

// Each write or read moves at most this many bytes (a DWORD's count).
constexpr std::size_t kMaxTransfer = 1 << 30;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

SpillFile::~SpillFile() {
  if (fd_ >= 0) _close(fd_);
}

Status SpillFile::Failure(const char* what) const {
  return Status::Error(
      QStringLiteral("Le fichier temporaire de la construction dans %1 n'a pas pu "
                     "être %2 : %3")
          .arg(folder_, QString::fromUtf8(what), Win32FailureInUserWords(GetLastError())));
}

Status SpillFile::Create(const QString& folder) {
  folder_ = folder;
  const QString base =
      QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral(".sorvane-spill-")));
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
    const QString name =
        base + QStringLiteral("%1-%2")
                   .arg(GetCurrentProcessId())
                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    file = CreateFileW(reinterpret_cast<const wchar_t*>(name.utf16()), GENERIC_READ | GENERIC_WRITE,
                       0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return Failure("créé");
  fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
  if (fd_ < 0) {
    CloseHandle(file);
    return Failure("créé");
  }
  buffer_.reserve(kBufferBytes);
  return Status::Ok();
}

Status SpillFile::Flush() {
  const char* at = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    OVERLAPPED where{};
    where.Offset = DWORD(written_);
    where.OffsetHigh = DWORD(written_ >> 32);
    DWORD n = 0;
    if (!WriteFile(HandleOf(fd_), at, DWORD(std::min(left, kMaxTransfer)), &n, &where) || n == 0) {
      const Status failed = Failure("écrit");
      _close(fd_);
      fd_ = -1;
      return failed;
    }
    at += n;
    left -= n;
    written_ += n;
  }
  buffer_.clear();
  return Status::Ok();
}

Status SpillFile::ReadAt(std::uint64_t offset, std::size_t size, std::string& into) const {
  into.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const std::uint64_t at = offset + done;
    OVERLAPPED where{};
    where.Offset = DWORD(at);
    where.OffsetHigh = DWORD(at >> 32);
    DWORD n = 0;
    if (!ReadFile(HandleOf(fd_), into.data() + done, DWORD(std::min(size - done, kMaxTransfer)), &n,
                  &where) ||
        n == 0) {
      return Failure("relu");
    }
    done += n;
  }
  return Status::Ok();
}

}  // namespace sorvane
