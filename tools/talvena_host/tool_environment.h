// The environment a tool starts in. The host starts its tools in its own
// folder, so a folder named by a relative path in the host's environment
// would name another place for the tool: the settings folder, the cache
// folder and the temporary folders are handed over as absolute paths,
// resolved against the folder the host was started in.
//   XDG_CONFIG_HOME=build/run/config, started in /src
//     -> XDG_CONFIG_HOME=/src/build/run/config
// Every other variable, and an unset or empty one, passes as it is.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace sorvane {

// The variables that name folders the host and its tools share.
const QStringList& SharedFolderVariables();

// `host` with each of SharedFolderVariables() made absolute against
// `host_start_folder`.
QProcessEnvironment ToolEnvironment(const QProcessEnvironment& host,
                                    const QString& host_start_folder);

}  // namespace sorvane
