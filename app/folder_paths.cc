/*
 * Works on the text alone, without looking at the disk.
 */
#include "app/folder_paths.h"

namespace sorvane {

QString ApplySeparatorRule(const QString& folder, QChar separator) {
  // Empty stays empty: a lone separator would turn "no folder" into the root.
  if (folder.isEmpty() || folder.endsWith(separator)) return folder;
  return folder + separator;
}

QString ProgramFileName() {
#if defined(Q_OS_WIN)
  return QStringLiteral("sorvane.exe");
#else
  return QStringLiteral("sorvane");
#endif
}

}  // namespace sorvane
