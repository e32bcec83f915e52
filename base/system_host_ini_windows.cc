#include <windows.h>

#include <QByteArray>

#include "base/host_ini.h"

namespace sorvane {
namespace {

// The host's buffer: 999 characters and the zero.
constexpr DWORD kBufferSize = 1000;

}  // namespace

// The ANSI function, as the host calls it: the host folder comes from the
// settings the host wrote in the ANSI code page, so its path is one the
// ANSI function can open.
QString SystemHostIni::Read(const QString& section, const QString& key,
                            const QString& default_value) const {
  QByteArray buffer(kBufferSize, '\0');
  const DWORD length =
      GetPrivateProfileStringA(section.toLocal8Bit().constData(), key.toLocal8Bit().constData(), "",
                               buffer.data(), kBufferSize, path_.toLocal8Bit().constData());
  const QString value = QString::fromLocal8Bit(buffer.constData(), qsizetype(length));
  return value.isEmpty() ? default_value : value;
}

}  // namespace sorvane
