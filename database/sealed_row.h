// Sealed rows: the rule every row of the working store follows, so that
// damage SQLite cannot see is seen when the row is read.
//
// - A blob is sealed (sealed_blob.h) with its check seeded by the row's
//   other values (its key, its flags, its counts): a blob read under another
//   key, or beside a changed flag or count, fails its check as damaged bytes
//   do.
// - Index keys cannot carry a check (it would change their order): a row's
//   keys are sealed together, with its id, in a column of their own that the
//   index also holds after the id (so that the order stays keys, then id),
//   so that a walk reads it at no extra cost.
// - A list is validated as it is decoded (text_index_format.h).
// Any failure is damage: the store is discarded and built again (SqliteDb's
// damage report).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace sorvane {

// The seed of a row made of its values (key, flags, counts).
std::uint64_t RowSeed(std::initializer_list<std::int64_t> values);
// A text key (a name) as a row value.
std::int64_t NameValue(QStringView name);

// A blob as sealed_blob.h keeps it, its check seeded with `row`.
QByteArray SealRowBlob(QByteArrayView payload, std::uint64_t row);
// The bytes of a blob sealed with `row`, or std::nullopt: damage.
std::optional<QByteArrayView> OpenRowBlob(QByteArrayView sealed, std::uint64_t row);

// The seal of a row's two index keys and its id, as stored beside them: 32
// bits of their XXH3-64 (a damaged row passes with a chance of one in four
// billion), so that it takes 4 bytes in the row and in the index.
std::int64_t KeysSeal(std::int64_t id, QByteArrayView key1, QByteArrayView key2);

}  // namespace sorvane
