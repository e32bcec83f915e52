// The dictionaries of a working store (text_index_writer.h): the rows of
// dictionaries, each the zstd dictionary that one kind of text is
// compressed with. Read by the first read of a compressed text of its kind,
// never when the store opens.
#pragma once

#include <QString>
#include <memory>

#include "database/compressed_blob.h"
#include "database/sqlite_util.h"

namespace sorvane {

// The names of the rows: the contenus of données, the folded texts.
inline constexpr char16_t kContenuDictionary[] = u"contenus";
inline constexpr char16_t kFoldedDictionary[] = u"textes";

// The dictionary named `name`, its seal checked; nothing when its row is
// missing or damaged.
std::unique_ptr<Decompressor> ReadStoreDictionary(SqliteDb& db, const char16_t* name);

}  // namespace sorvane
