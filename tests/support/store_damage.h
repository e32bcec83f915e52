// Damage done to a working store behind SQLite's back, for the campaign
// test and the store-damage fuzz target: a small library whose every table
// and every row of the text index the searches read, the searches and their
// answers, and the damages (bytes flipped, blobs cut or emptied, values and
// counts changed, lists made invalid and sealed again, rows removed, tables
// dropped), each applied through SQL to an open store.
#pragma once

#include <sqlite3.h>

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "database/article_database.h"
#include "engine/article_library.h"

namespace sorvane::testing {

// Articles of every category whose texts hold the searched words and
// phrases, the dictionary of their words and the counts of the categories.
LibraryRows DamageLibraryRows();

// The answers of every search over `library` (each its result file's bytes,
// written in `scratch`), then every record read through the three tables.
// Throws RunTimeError when a search or a read does. The library stays open.
QStringList AllAnswers(ArticleLibrary& library, const QString& scratch);
// The answers of the searches alone, as a run of the program gives them.
QStringList SearchAnswers(ArticleLibrary& library, const QString& scratch);

// A column of the store, by table.
struct StoreColumn {
  const char* table;
  const char* column;
  bool blob;  // else an integer (or the text of store_info)
};
const std::vector<StoreColumn>& StoreColumns();

enum class DamageKind {
  kFlipBit,      // a blob: one bit of one byte
  kCut,          // a blob: cut short
  kEmpty,        // a blob: no bytes
  kNoise,        // a blob: a run of bytes overwritten
  kChangeValue,  // an integer: another value (+1, -1, a bit, 2^62)
  kBadList,      // a list of walks, positions, vocabulary or dico made invalid, then sealed again
  kRemoveRow,
  kDropTable,
};
inline constexpr DamageKind kAllDamageKinds[] = {
    DamageKind::kFlipBit,     DamageKind::kCut,     DamageKind::kEmpty,     DamageKind::kNoise,
    DamageKind::kChangeValue, DamageKind::kBadList, DamageKind::kRemoveRow, DamageKind::kDropTable};
const char* DamageName(DamageKind kind);

// Applies `kind` to `column` of the store `db`, on a row and at a place
// chosen by `seed`. False when it does not apply to the column or changed
// nothing.
bool DamageStore(sqlite3* db, const StoreColumn& column, DamageKind kind, std::uint32_t seed);

// The damages an input of the store-damage fuzz target stands for, applied
// to `db`: 4 bytes each, at most 6: the column, the kind, and a seed that
// picks the row and the place. A kind byte of 0xFF instead replaces a list
// of walks or positions, or a dico list in its compact form, with the rest
// of the input, sealed again. A damage that seals again (that one, or an
// invalid list sealed again) is applied only first and alone: two of them
// on one row can make a valid list again, of another library, which no
// reader can tell from a real one. False when the store may so hold
// another valid library and is not to be compared with a fresh one.
bool ApplyDamageInput(sqlite3* db, QByteArrayView input);

}  // namespace sorvane::testing
