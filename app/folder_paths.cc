/*
 * Completes folder texts; an empty one stays empty, never becoming the root.
 */
#include "app/folder_paths.h"

namespace sorvane {

QString ApplySeparatorRule(const QString& folder, QChar separator) {
  if (folder.isEmpty() || folder.endsWith(separator)) return folder;
  return folder + separator;
}

}  // namespace sorvane
