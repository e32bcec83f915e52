// The cache of working stores: one store per source file in the user's
// cache folder, named after the source's absolute path and stamped with
// what it was built from (path, the source's identity of
// source_identity.h, store format, Unicode version of the primary forms).
// A current store opens at once; otherwise it is built in a temporary file
// beside it and renamed into place, so a reader never sees a half-built
// store; one start builds it while the others wait (a lock on the folder).
// When the folder cannot be written the store is built in memory. Before a
// build, the stores of sources that no longer exist are removed; at every
// opening, the temporary files of builds that died. What is not a regular
// file at the store's path is no store. A store found damaged is removed
// and built again (see SqliteDb's damage report).
//
// One thread: a store's connection is opened without SQLite's own locking
// (SQLITE_OPEN_NOMUTEX), so the connection and everything over it (the
// StoreLibrary, its tables and its texts) must only be used by the thread
// that opened it.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "base/status.h"
#include "database/library_sink.h"
#include "database/sqlite_util.h"

namespace sorvane {

// The user's cache folder for working stores.
QString DefaultCacheFolder();

// The store of `source_path`, built with `read` when it is missing or stale.
// `cache_folder` empty: DefaultCacheFolder(). Fails with `read`'s failure.
StatusOr<std::shared_ptr<SqliteDb>> OpenCachedStore(
    const QString& source_path, const QString& cache_folder,
    const std::function<Status(LibrarySink&)>& read);

// A store built in memory with `read`, stamped with nothing.
StatusOr<std::shared_ptr<SqliteDb>> BuildStoreInMemory(
    const std::function<Status(LibrarySink&)>& read);

}  // namespace sorvane
