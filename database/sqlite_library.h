// The SQLite library format: the three tables as any SQLite tool can write
// them.
//   "données" ("référence" TEXT, "numart" TEXT, "contenu" TEXT)
//   "dico" ("mot" TEXT, "liste" BLOB)
//   "paramètres" ("nbarticles" TEXT)
// Rowid order is the stored order. A BLOB liste is the key bytes, each byte
// the Windows-1252 character of that byte; a TEXT liste is its characters.
#pragma once

#include <QString>

#include "base/status.h"
#include "database/article_database.h"
#include "database/library_sink.h"

namespace sorvane {

// True when the file starts with the SQLite header.
bool LooksLikeSqlite(const QByteArray& head);

// Reads the library at `path` (opened read-only) into `sink`. Fails when
// the file is not an SQLite database, is damaged, holds none of the three
// tables, or lacks a field of a table it holds. A missing table feeds no rows.
Status ReadSqliteLibrary(const QString& path, LibrarySink& sink);

}  // namespace sorvane
