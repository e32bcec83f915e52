// The dictionaries of a working store (text_index_writer.h), read by the
// first read of a compressed text of their kind, never when the store
// opens, and the opening of the texts compressed with them:
//   "textes"    the zstd dictionary of the folded texts;
//   "contenus"  the beginnings of some contenus, which come before an
//               article's folded text in the prefix its contenu is
//               compressed after (compressed_blob.h): the RTF's header and
//               tables, which the folded text lacks.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <memory>
#include <optional>

#include "database/compressed_blob.h"
#include "database/sqlite_util.h"

namespace sorvane {

inline constexpr char16_t kContenuDictionary[] = u"contenus";
inline constexpr char16_t kFoldedDictionary[] = u"textes";

// The bytes of the row `name`, its seal checked; nothing when the row is
// missing or damaged.
std::optional<QByteArray> ReadStoreDictionary(SqliteDb& db, const char16_t* name);

// The folded text of a row of textes of id `id`, form `form` and sealed
// bytes `sealed`: its bytes as they are searched, decompressed into
// `buffer` when they are compressed, with `dictionary` (read from `db` on
// first need); nothing when the row is damaged.
std::optional<QByteArrayView> OpenFoldedText(std::int64_t id, std::int64_t form,
                                             QByteArrayView sealed, SqliteDb& db,
                                             std::unique_ptr<Decompressor>& dictionary,
                                             QByteArray& buffer);

}  // namespace sorvane
