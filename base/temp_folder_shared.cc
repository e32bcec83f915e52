// The parts of temp_folder.h that every platform shares (the folder itself
// is found by temp_folder.cc or temp_folder_windows.cc).
#include <QDir>

#include "base/temp_folder.h"

namespace sorvane {

QString WithTrailingSeparator(const QString& folder) {
  QString native = QDir::toNativeSeparators(folder);
  if (!native.endsWith(QDir::separator())) native += QDir::separator();
  return native;
}

}  // namespace sorvane
