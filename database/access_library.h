// The Access 2000 (Jet 4) library format, read with libmdb.
//
// libmdb's usual value calls convert through C strings and cut values at
// U+0000, which almost every posting-list key holds; so every value is read
// here from its raw bytes: TEXT inline, MEMO and OLE through the 12-byte
// long-value header (inline data, one long-value row, or a chain of rows),
// text as Jet 4 Unicode (UTF-16LE, or the compressed form that starts with
// FF FE). OLE bytes are the value's bytes, each the Windows-1252 character of
// that byte. libmdb has no index cursor: rows come in stored order.
#pragma once

#include <QByteArray>
#include <QString>

#include "base/status.h"
#include "database/library_sink.h"

namespace sorvane {

// True when the file starts with the header of a Jet 4 (or later) database.
bool LooksLikeAccess(const QByteArray& head);

// Reads the library at `path` (opened read-only) into `sink`. Fails when the
// file cannot be read as a Jet database, holds none of the three tables,
// lacks a field of a table it holds, or a value cannot be read whole.
Status ReadAccessLibrary(const QString& path, LibrarySink& sink);

// ReadAccessLibrary without the child process, for tests and fuzzing only:
// libmdb trusts the file's structure, so a damaged file can crash this
// process.
Status ReadAccessLibraryInProcess(const QString& path, LibrarySink& sink);

// Jet 4 text bytes as characters (exposed for tests).
//   "FF FE 41 42" == "AB"     "41 00 E9 00" == "Aé"
//   "FF FE 41 00 01 4E" == "A" + U+4E01 (a 0 byte switches to two-byte units)
QString DecodeJetText(const QByteArray& bytes);

}  // namespace sorvane
