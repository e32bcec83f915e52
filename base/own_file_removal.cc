#include "base/own_file_removal.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/system_file_name.h"

namespace sorvane {

void RemoveOwnRegularFile(const QString& path) {
  const QByteArray name = SystemFileName(path);
  struct stat info;
  if (::lstat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
      info.st_uid == ::geteuid()) {
    ::unlink(name.constData());
  }
}

}  // namespace sorvane
