// The compact form of a dico list kept by the working store: a list is a
// text of four-character keys (a category letter, then a number in three
// characters), and a library's lists hold runs of keys of one letter with
// growing numbers, so each run is kept as its letter, its length, its first
// number and the steps between its numbers, seven bits a byte (the way
// text_index_format.h writes numbers). Expanding gives back the very same
// text, key for key; any text of keys can be kept so, though only a shorter
// form is worth keeping.
//
//   run:  letter byte, varint (keys - 1), varint first number,
//         then (keys - 1) varints (step - 1)
// A number is the key's three characters as Windows-1252 bytes, high byte
// first (0 to 0xFFFFFF).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace sorvane {

// The compact form of `keys` (Windows-1252 bytes, four a key), when it is
// shorter than they are; nothing otherwise or when their size is not a
// whole number of keys.
std::optional<QByteArray> CompactKeyList(QByteArrayView keys);

// The text of the keys `compact` holds, or nothing when it breaks the form:
// a number or a length that runs past the end, a number beyond 0xFFFFFF, a
// run of no key. Damage, for the caller to report.
std::optional<QString> ExpandKeyList(QByteArrayView compact);

}  // namespace sorvane
