#include "database/store_dictionary.h"

#include "database/sealed_row.h"

namespace sorvane {

std::unique_ptr<Decompressor> ReadStoreDictionary(SqliteDb& db, const char16_t* name) {
  SqliteStatement read;
  if (!read.Prepare(db.get(), "SELECT bytes FROM dictionaries WHERE name = ?1").ok())
    return nullptr;
  const QString row_name = QString::fromUtf16(name);
  read.BindText(1, row_name);
  if (read.Step() != SQLITE_ROW) return nullptr;
  const std::optional<QByteArrayView> bytes =
      OpenRowBlob(read.BlobView(0), RowSeed({NameValue(row_name)}));
  if (!bytes) return nullptr;
  auto dictionary = std::make_unique<Decompressor>(*bytes);
  if (!dictionary->ok()) return nullptr;
  return dictionary;
}

}  // namespace sorvane
