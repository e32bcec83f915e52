// The working store: the SQLite database the table handles run on, built
// once from a source. Keys are held as UTF-16 big-endian BLOBs (exact for
// every code unit, U+0000 included, and ordered bytewise), those of dico in
// the shorter code of ordered_key.h (the same order); dico carries the
// primary form of each word as its first index key.
//
//   donnees(id, reference, numart, seal)            index (reference, numart, id, seal)
//   contenus(id, form, contenu)                     one row per row of donnees
//   dico(id, pkey, mot, seal, liste_wide, liste)    index (pkey, mot, id, seal),
//                                                   and (liste_wide), the smallest,
//                                                   for counting its rows
//   parametres(id, nbarticles)
//   store_info(name, value)                         the stamp and the shape of the build
//   textes, dictionaries, walks, positions,         the text index (text_index_writer.h)
//   vocabulary
// id is the stored order of the source, from 1 without gaps. contenu and
// liste are stored texts (stored_text.h): contenu compressed after its
// article's folded text where that pays (store_dictionary.h), liste in its
// compact form (key_list.h) where that is shorter. contenu lives in a table of its
// own, under the id of its article, so that walks and seeks on données go
// through small rows (the index of données covers every column a walk
// reads); liste is kept last in its row so that reading the keys never
// loads it.
//
// Every row is sealed (sealed_row.h): each blob ends with its check, seeded
// with the row's id and flag (contenu: RowSeed({id, form}); liste:
// RowSeed({id, liste_wide}); nbarticles: RowSeed({id})); the keys of donnees and dico are sealed
// with their id in `seal` (KeysSeal). store_info holds a "seal" row, the check of all its other
// rows.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "base/status.h"
#include "database/library_sink.h"
#include "database/sqlite_util.h"
#include "text/rtf_reader.h"

namespace sorvane {

// Raised whenever the layout of the store or the order of its keys changes;
// a store of another version is rebuilt. The store keeps texts read by the
// RTF reader, so a new reader version is a new format too.
inline constexpr int kWorkingStoreLayout = 9;
inline constexpr int kWorkingStoreFormat = kWorkingStoreLayout * 1000 + kDisplayedTextVersion;

// What a store was built from: name -> value, compared whole on reopening.
using StoreStamp = std::map<QString, QString>;

// How many rows the tables of a store hold, as it was built: the bounds its
// reading checks what it reads against.
struct StoreShape {
  std::int64_t articles = 0;    // rows of donnees (and of contenus, textes)
  std::int64_t words = 0;       // rows of dico
  std::int64_t parameters = 0;  // rows of parametres
  bool operator==(const StoreShape&) const = default;
};

// What store_info holds.
struct StoreInfo {
  StoreStamp stamp;
  StoreShape shape;
};

// Builds the store into the freshly opened, empty `db`: `fill` feeds the
// rows, then the indexes and `stamp` are written in one transaction. Where
// SQLite keeps its temporary files (temp_store) is the caller's choice. On
// failure the store is left incomplete and must be thrown away;
// `store_at_fault` (when given) then tells whether writing the store failed,
// as opposed to `fill` itself.
Status BuildWorkingStore(SqliteDb& db, const std::function<Status(LibrarySink&)>& fill,
                         const StoreStamp& stamp, bool* store_at_fault = nullptr);

// What store_info holds; nothing when it cannot be read or its seal does
// not match.
std::optional<StoreInfo> ReadStoreInfo(SqliteDb& db);
// The stamp a store holds; empty when it has none or cannot be read.
StoreStamp ReadStoreStamp(SqliteDb& db);

}  // namespace sorvane
