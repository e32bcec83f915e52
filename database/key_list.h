// The compact form of a dico list kept by the working store. A list is a
// text of four-character keys (a category letter, then a number in three
// characters) in the stored order of the articles, which mixes the
// categories; within one letter the numbers grow. So the list is kept as
// the letter of each key (four bits, by its rank among the list's letters)
// and, letter by letter, its numbers as steps, seven bits a byte (as
// text_index_format.h writes numbers). Expanding gives back the very same
// text, key for key. A list of more than 16 letters, or whose numbers do
// not grow within a letter, is not kept so.
//
//   varint keys, byte letters (1..16), the letters,
//   for each letter the bytes of its numbers (varint),
//   the rank of each key's letter, four bits each, low ones first (the
//   last byte's high bits 0 when the keys are odd),
//   for each letter its numbers: the first, then (step - 1) each.
// A number is the key's three characters as Windows-1252 bytes, high byte
// first (0 to 0xFFFFFF).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace sorvane {

// The compact form of `keys` (Windows-1252 bytes, four a key), when it can
// hold them and is shorter; nothing otherwise.
std::optional<QByteArray> CompactKeyList(QByteArrayView keys);

// The text of the keys `compact` holds, or nothing when it breaks the form
// (a count, a rank or a number that runs past its part, a number beyond
// 0xFFFFFF, bytes left over): damage, for the caller to report.
std::optional<QString> ExpandKeyList(QByteArrayView compact);

}  // namespace sorvane
