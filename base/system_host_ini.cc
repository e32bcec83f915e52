/*
 * Hands each read to a HostIniFile made from path_ for that call alone.
 */
#include "base/host_ini.h"

namespace sorvane {

QString SystemHostIni::Read(const QString& section, const QString& key,
                            const QString& default_value) const {
  return HostIniFile(path_).Read(section, key, default_value);
}

}  // namespace sorvane
