#include <windows.h>

#include <QDir>
#include <QFile>
#include <optional>
#include <string>

#include "database/libmdb_file_name.h"

namespace sorvane {
namespace {

// `name` in the ANSI code page; nothing when a character has no byte there
// (the conversion would put '?' or a look-alike in its place).
std::optional<QByteArray> Ansi(const std::wstring& name) {
  BOOL lossy = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), int(name.size()),
                                       nullptr, 0, nullptr, &lossy);
  if (lossy || (size == 0 && !name.empty())) return std::nullopt;
  QByteArray bytes(size, '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), int(name.size()), bytes.data(),
                      size, nullptr, &lossy);
  if (lossy) return std::nullopt;
  return bytes;
}

}  // namespace

QByteArray LibmdbFileName(const QString& path) {
  const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
  if (const auto ansi = Ansi(name)) return *ansi;
  std::wstring short_name(name.size() + 1, L'\0');
  const DWORD n = GetShortPathNameW(name.c_str(), short_name.data(), DWORD(short_name.size()));
  if (n > 0 && n < short_name.size()) {
    short_name.resize(n);
    if (const auto ansi = Ansi(short_name)) return *ansi;
  }
  return QFile::encodeName(path);
}

}  // namespace sorvane
