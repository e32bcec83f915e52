// The cache of working stores: one store per source file in the user's
// cache folder, named after the source's absolute path and stamped with
// what it was built from (path, the source's identity of
// source_identity.h, store format, Unicode version of the primary forms).
// A current store opens at once; otherwise it is built in a temporary file
// beside it and renamed into place, so a reader never sees a half-built
// store; one start builds it while the others wait (a lock file of the
// folder, kBuildLockName). When the folder cannot be written the store is
// built in memory. Before a build, the stores of sources that no longer
// exist are removed; at every opening, the temporary files of builds that
// died. What is not a regular file at the store's path is no store. A store
// found damaged is removed and built again (see SqliteDb's damage report).
//
// Only the user's own files are trusted: whoever can write a store can seal
// it again. A folder is used only when it belongs to the running user and
// no one else can write it (a folder of the user's that others can write is
// closed to them first); a store, the lock and every file of a build only
// when each is a regular file of the user that no one else can write.
// Anything else is passed over and never removed unless it is the user's;
// the store is then built in the next folder (the user's own cache folder
// under the home folder, when the default folder was passed over) or in
// memory, and the user is told once (on_notice).
//
// A wait for another start's build ends: while that build moves (its
// temporary files grow) the wait goes on; once nothing has moved for
// still_build_bound, this start stops waiting and builds its own copy.
//
// One thread: a store's connection is opened without SQLite's own locking
// (SQLITE_OPEN_NOMUTEX), so the connection and everything over it (the
// StoreLibrary, its tables and its texts) must only be used by the thread
// that opened it.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "base/status.h"
#include "database/library_sink.h"
#include "database/sqlite_util.h"

namespace sorvane {

// The lock file of the builds of a cache folder, inside it (mode 0600).
inline constexpr char kBuildLockName[] = ".build.lock";

// The user's cache folder for working stores, $XDG_CACHE_HOME/sorvane
// (~/.cache/sorvane), the same for every program that opens a library.
QString DefaultCacheFolder();

// The cache folder under the user's home, ~/.cache/sorvane whatever
// $XDG_CACHE_HOME says: where the store goes when DefaultCacheFolder() is
// not the user's alone.
QString HomeCacheFolder();

struct StoreCacheOptions {
  // Folder of the stores; empty: DefaultCacheFolder(), then
  // HomeCacheFolder() when the first is passed over.
  QString cache_folder = QString();
  // Told, once per opening, of the files and folders passed over because
  // they are not the user's alone, and of where the store is built instead.
  std::function<void(const QString& notice)> on_notice = {};
  // Called every few tens of milliseconds while this start waits for the
  // build of another.
  std::function<void()> on_waiting = {};
  // How long another start's build may go without moving before this start
  // stops waiting for it.
  std::chrono::milliseconds still_build_bound = std::chrono::seconds(10);
  // Built in memory whatever the folders (after a store that could not be
  // removed was found damaged).
  bool in_memory = false;
};

// The store of `source_path`, built with `read` when it is missing or stale.
// Fails with `read`'s failure, or with ChangedWhileReadMessage() when the
// source changed while it was read.
StatusOr<std::shared_ptr<SqliteDb>> OpenCachedStore(
    const QString& source_path, const StoreCacheOptions& options,
    const std::function<Status(LibrarySink&)>& read);

// A store built in memory with `read`, stamped with nothing.
StatusOr<std::shared_ptr<SqliteDb>> BuildStoreInMemory(
    const std::function<Status(LibrarySink&)>& read);

}  // namespace sorvane
