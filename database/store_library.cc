/*
 * Checks an open store's recorded shape, then sets its tables and texts over one shared
 * connection.
 */
#include "database/store_library.h"

#include "base/run_time_error.h"

namespace sorvane {
namespace {

// The shape of the store `db`, checked against the rows its tables hold.
StoreShape CheckedShape(SqliteDb& db) {
  const std::optional<StoreInfo> info = ReadStoreInfo(db);
  if (!info) throw RunTimeError(db.Damage());
  const struct {
    const char* sql;
    std::int64_t rows;
  } counts[] = {
      {"SELECT count(*) FROM donnees", info->shape.articles},
      {"SELECT count(*) FROM dico", info->shape.words},
      {"SELECT count(*) FROM parametres", info->shape.parameters},
  };
  // A missing table, a failed read and a wrong count end alike: with 300 words recorded and 299
  // rows in dico, the store is reported damaged.
  for (const auto& count : counts) {
    SqliteStatement read;
    if (!read.Prepare(db.get(), count.sql).ok() || read.Step() != SQLITE_ROW ||
        read.Int(0) != count.rows) {
      throw RunTimeError(db.Damage());
    }
  }
  return info->shape;
}

}  // namespace

// Relies on the fields' declaration order: db_ is set before CheckedShape reads it, and shape_
// before the tables take their row counts.
StoreLibrary::StoreLibrary(std::shared_ptr<SqliteDb> db)
    : db_(std::move(db)),
      shape_(CheckedShape(*db_)),
      donnees_(db_, StoreTableKind::kDonnees, shape_.articles),
      dico_(db_, StoreTableKind::kDico, shape_.words),
      parametres_(db_, StoreTableKind::kParametres, shape_.parameters),
      texts_(db_, shape_.articles) {
  dico_.SelectIndex(u"primarykey");
}

void StoreLibrary::Close() {
  parametres_.Close();
  donnees_.Close();
  dico_.Close();
  texts_.Close();
  // Last, because SQLite cannot fully close a connection while statements on it remain.
  db_->Close();
}

}  // namespace sorvane
