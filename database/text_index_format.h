// The shared rules of the text index of the working store, for its writer
// and its reader: how a key names a record (its slot), and how the numbers
// of the position lists are written.
#pragma once

#include <QStringView>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvane {

// A key's seek in données looks for its category code and the six digits
// of ArticleNumberText of its number: the slot 1000000 * k + those digits
// as a number (k the category 1..11) names what it looks for.
inline std::int32_t SlotOf(int category, int six_digits) {
  return 1000000 * category + six_digits;
}

// The slot of a record, or -1 when no seek of a key can find it (its
// référence is none of the codes, or numart is not six digits).
std::int32_t SlotOfRecord(QStringView reference, QStringView numart);

// Appends a number (a list's id or position, as its difference from the
// previous one), seven bits a byte, low bits first, the top bit telling
// that more follow.
inline void AppendId(std::string& bytes, std::uint32_t delta) {
  while (delta >= 0x80) {
    bytes.push_back(char(0x80 | (delta & 0x7F)));
    delta >>= 7;
  }
  bytes.push_back(char(delta));
}

}  // namespace sorvane
