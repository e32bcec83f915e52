// The shared rules of the text index of the working store, for its writer
// and its reader: how a key names a record (its slot), how the numbers of
// the position lists are written, and how the refs and the walks are read.
// Every list is validated as it is read, against bounds that come from the
// library (its number of articles), never from the list: a list that breaks
// a rule is damage (nullopt).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sorvane {

// A key's seek in données looks for its category code and the six digits
// of ArticleNumberText of its number: the slot 1000000 * k + those digits
// as a number (k the category 1..11) names what it looks for.
inline std::int32_t SlotOf(int category, int six_digits) { return 1000000 * category + six_digits; }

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

// True when `slot` is one SlotOf gives.
bool IsSlot(std::uint32_t slot);

// A record a key's seek finds: (slot, id).
using SlotRef = std::pair<std::uint32_t, std::uint32_t>;
// The refs as stored (the pairs in the machine's order, one after the
// other), or nullopt unless the slots are valid and strictly increasing,
// every id is from 1 to `largest_id` and there are at most that many.
std::optional<std::vector<SlotRef>> ReadRefs(QByteArrayView bytes, std::uint32_t largest_id);
// The number of refs in `bytes` when ReadRefs would read them, without
// copying them; nothing otherwise. RefAt(bytes, i) then gives ref i.
std::optional<std::size_t> CheckRefs(QByteArrayView bytes, std::uint32_t largest_id);
inline SlotRef RefAt(QByteArrayView bytes, std::size_t i) {
  SlotRef ref;
  std::memcpy(&ref.first, bytes.data() + i * sizeof(SlotRef), sizeof(ref.first));
  std::memcpy(&ref.second, bytes.data() + i * sizeof(SlotRef) + sizeof(ref.first),
              sizeof(ref.second));
  return ref;
}
QByteArray RefsBytes(const std::vector<SlotRef>& refs);

// The keys of a walk (four characters each, in the machine's order), or
// nullopt unless every key can be decoded and, for a category's walk
// (`category` 1..11; 0: the whole table), is of that category, and there
// are at most `records` of them.
std::optional<QString> ReadWalkKeys(QByteArrayView bytes, int category, std::int64_t records);

}  // namespace sorvane
