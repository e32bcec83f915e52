// Checked pages: the working store's own SQLite VFS, a thin layer over the
// system's default one (sqlite3_vfs_find(nullptr)), so that damage anywhere
// in a store's file is seen the first time SQLite reads the page that holds
// it: the b-trees of the tables and of the indexes, their interior pages,
// the schema and the freelist as well as the rows.
//
// - Every page of a main database file opened through it ends with
//   kPageCheckSize reserved bytes (ReservePageChecks) holding the XXH3-64 of
//   the rest of the page, seeded with the page's number, little-endian. The
//   check is written when SQLite writes the page and verified when it reads
//   it; a page that fails, a page cut short, or a file whose header does not
//   reserve the check (a store of older code) reads as SQLITE_IOERR_DATA,
//   which every read of the store takes for damage. A page copied onto
//   another one fails too: the seed is its number.
// - Pages are never mapped (xFetch gives none), so that every read goes
//   through the check.
// - The temporary files SQLite makes for a connection (a sort too large for
//   memory, a transient table) go into the folder the VFS was named for,
//   never the system's temporary folder; they are deleted on close (on
//   Unix at once), so that none is left behind.
// Other files (journals) pass through unchecked. Portable: only SQLite's
// VFS interface and the default VFS below it.
#pragma once

#include <sqlite3.h>

#include <QString>

#include "base/status.h"

namespace sorvane {

// The bytes at the end of every checked page.
inline constexpr int kPageCheckSize = 8;

// The name (for sqlite3_open_v2, or "vfs=" in a URI) of the checking VFS
// whose temporary files go into `temporary_folder`, registered with SQLite
// the first time that folder is asked for. Thread-safe.
QString PageCheckVfsName(const QString& temporary_folder);

// Makes the new, still empty database `db` reserve the check at the end of
// each of its pages. Before its first write; after its page size is set or
// before, either way.
Status ReservePageChecks(sqlite3* db);

}  // namespace sorvane
