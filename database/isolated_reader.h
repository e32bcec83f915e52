// RunIsolated: runs a reader in a child process and replays the rows it
// produces into a sink of this process, so that a reader that crashes or
// stalls on a damaged file fails cleanly instead of taking the program down.
// The child only reads and writes rows to a pipe.
//
// On Linux the child is a fork of this process. On Windows, which has no
// fork, it is this program started again with an argument of its own; it
// shares nothing with this process but the program's file, so it is told
// the reader's kind and the file's path, and finds the reader among those
// registered in it (IsolatedReaderRegistration). The child answers before
// main, from the registrations' and this file's static objects: no main has
// to know of it.
#pragma once

#include <QString>

#include "base/status.h"
#include "database/library_sink.h"

namespace sorvane {

// A reader of the file at a path, known to a child started afresh by its
// kind (a name unique in the program).
struct PathReader {
  const char* kind;
  Status (*read)(const QString& path, LibrarySink& sink);
};

// Runs `reader.read(path, ...)` in a child and feeds its rows to `sink`, in
// order. Gives the reader's own Status, the sink's first failure, or
// `crash_message` when the child dies, stops sending for a minute, or sends
// garbage. When no child can be started (or, on Windows, the reader was not
// registered), the reader runs here.
Status RunIsolated(const PathReader& reader, const QString& path, LibrarySink& sink,
                   const QString& crash_message);

// Makes `reader` known to the children of this program by its kind. Declare
// one at namespace scope in the reader's own file with
// SORVANE_REGISTER_ISOLATED_READER; registrations are constructed before
// the program's other static objects, so a child finds its reader before
// main. (A forked child has every reader already: on Linux this does
// nothing.)
class IsolatedReaderRegistration {
 public:
  explicit IsolatedReaderRegistration(const PathReader& reader);
};

#define SORVANE_REGISTER_ISOLATED_READER(name, reader) \
  [[gnu::init_priority(1000)]] const ::sorvane::IsolatedReaderRegistration name { reader }

}  // namespace sorvane
