// RunIsolated: runs a reader in a child process and replays the rows it
// produces into a sink of this process, so that a reader that crashes or
// stalls on a damaged file fails cleanly instead of taking the program down.
// The child only reads and writes rows to a pipe; it ends with _exit.
#pragma once

#include <QString>
#include <functional>

#include "base/status.h"
#include "database/library_sink.h"

namespace sorvane {

// Runs `read` in a child and feeds its rows to `sink`, in order. Gives the
// reader's own Status, or `crash_message` when the child dies, stops sending
// for a minute, or sends garbage. Without fork (or when it fails) `read`
// runs here.
Status RunIsolated(const std::function<Status(LibrarySink&)>& read, LibrarySink& sink,
                   const QString& crash_message);

}  // namespace sorvane
