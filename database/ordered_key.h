// The words of dico as the working store keeps them in its rows and its
// index: each code unit in one, two or three bytes, so that a French word
// takes a little more than one byte a character instead of UTF-16's two,
// and SQLite's bytewise BLOB comparison still orders the keys code unit by
// code unit (a text before every longer text it begins), as UTF-16
// big-endian does (sort_key.h):
//
//   unit 0x0000..0x007F   one byte, the unit
//   unit 0x0080..0x407F   0x80 + (u - 0x80) / 256, then (u - 0x80) % 256
//   unit 0x4080..0xFFFF   0xC0, then u - 0x4080 in two bytes, high first
//
// The first byte tells the length and the lengths grow with the unit, so no
// code is the beginning of another and the order of the bytes is the order
// of the units.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace sorvane {

QByteArray OrderedKeyBytes(QStringView text);
// The inverse; bytes that end inside a unit's code, or a first byte beyond
// 0xC0, end the text there.
QString FromOrderedKeyBytes(QByteArrayView bytes);

}  // namespace sorvane
