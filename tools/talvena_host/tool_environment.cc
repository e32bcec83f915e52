/*
 * Copies the host's environment and rewrites just the shared folder variables whose value is a
 * relative path.
 */
#include "tools/talvena_host/tool_environment.h"

#include <QDir>

namespace sorvane {

const QStringList& SharedFolderVariables() {
  static const QStringList variables = {u"XDG_CONFIG_HOME"_qs, u"XDG_CACHE_HOME"_qs, u"TMPDIR"_qs,
                                        u"XDG_RUNTIME_DIR"_qs};
  return variables;
}

QProcessEnvironment ToolEnvironment(const QProcessEnvironment& host,
                                    const QString& host_start_folder) {
  QProcessEnvironment tool = host;
  for (const QString& name : SharedFolderVariables()) {
    const QString value = host.value(name);
    // An empty value must stay empty, not turn into the start folder. From /src/build, "../tmp"
    // becomes /src/tmp.
    if (value.isEmpty() || QDir::isAbsolutePath(value)) continue;
    tool.insert(name, QDir::cleanPath(QDir(host_start_folder).absoluteFilePath(value)));
  }
  return tool;
}

}  // namespace sorvane
