// The Windows side of system_file_name.h: names are UTF-16 there, and the
// program's texts hold them as they are.
#include <windows.h>

#include <QDir>
#include <QFile>
#include <string>

#include "base/system_file_name.h"

namespace sorvane {

QString FileNameFromSystem(const QByteArray& bytes) { return QFile::decodeName(bytes); }
QByteArray SystemFileName(const QString& name) { return QFile::encodeName(name); }

// GetFullPathNameW works on the text alone, as the system completes a name
// it is given: "\x" is on the current drive, "C:x" in that drive's current
// folder, "\\server\share\x" is kept whole.
QString AbsoluteFileName(const QString& name) {
  if (name.isEmpty()) return QDir::cleanPath(QDir::currentPath());
  const std::wstring native = QDir::toNativeSeparators(name).toStdWString();
  std::wstring full(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = GetFullPathNameW(native.c_str(), DWORD(full.size()), full.data(), nullptr);
    if (length == 0) break;
    if (length < full.size()) {
      full.resize(length);
      return QDir::cleanPath(QString::fromStdWString(full));
    }
    full.resize(length);
  }
  return QDir::cleanPath(QDir::currentPath() + u'/' + name);
}

}  // namespace sorvane
