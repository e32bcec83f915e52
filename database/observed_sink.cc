#include "database/observed_sink.h"

#include "database/sqlite_util.h"

namespace sorvane {

qint64 CountSqliteLibraryRows(const QString& path) {
  SqliteDb db;
  if (!db.Open(SqliteFileUri(path, QStringLiteral("mode=ro")), SQLITE_OPEN_READONLY).ok()) return 0;
  qint64 rows = 0;
  // A missing table counts nothing; the reader itself decides what it means.
  for (const char* sql : {"SELECT count(*) FROM \"données\"", "SELECT count(*) FROM dico",
                          "SELECT count(*) FROM \"paramètres\""}) {
    SqliteStatement count;
    if (count.Prepare(db.get(), sql).ok() && count.Step() == SQLITE_ROW) rows += count.Int(0);
  }
  return rows;
}

}  // namespace sorvane
