/*
 * Maps records to numeric slots and checks the index's binary lists of refs and walk keys before
 * they are used. A slot joins a category and a six-digit number, so sorting by slot groups the
 * refs by category. The readers return nothing at the first broken rule, leaving the caller to
 * report it.
 */
#include "database/text_index_format.h"

#include <algorithm>
#include <cstring>

#include "engine/article_key.h"
#include "engine/posting_list.h"

namespace sorvane {
namespace {

constexpr int kCategories = 11;

}  // namespace

// Gives -1 for an unknown category or a numart that is not six ASCII digits. Leading zeros count
// for nothing: "001203" gives number 1203.
std::int32_t SlotOfRecord(QStringView reference, QStringView numart) {
  const int k = CategoryIndexOfCode(reference);
  if (k == 0 || numart.size() != 6) return -1;
  int number = 0;
  for (QChar c : numart) {
    if (c < u'0' || c > u'9') return -1;
    number = number * 10 + (c.unicode() - u'0');
  }
  return SlotOf(k, number);
}

bool IsSlot(std::uint32_t slot) {
  return slot >= std::uint32_t(SlotOf(1, 0)) && slot < std::uint32_t(SlotOf(kCategories + 1, 0));
}

// Returns the number of pairs, 0 for an empty list. The size is tested before any pair is read:
// with `largest_id` 3, four pairs are refused at once.
std::optional<std::size_t> CheckRefs(QByteArrayView bytes, std::uint32_t largest_id) {
  constexpr qsizetype kPair = sizeof(SlotRef);
  static_assert(kPair == 2 * sizeof(std::uint32_t));
  if (bytes.size() % kPair != 0 || bytes.size() / kPair > qsizetype(largest_id)) {
    return std::nullopt;
  }
  const auto count = std::size_t(bytes.size() / kPair);
  // Strictly increasing slots are all valid when the first and the last are.
  if (count > 0 && (!IsSlot(RefAt(bytes, 0).first) || !IsSlot(RefAt(bytes, count - 1).first))) {
    return std::nullopt;
  }
  std::uint32_t last_slot = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto [slot, id] = RefAt(bytes, i);
    if (slot <= last_slot || id == 0 || id > largest_id) return std::nullopt;
    last_slot = slot;
  }
  return count;
}

std::optional<std::vector<SlotRef>> ReadRefs(QByteArrayView bytes, std::uint32_t largest_id) {
  const std::optional<std::size_t> count = CheckRefs(bytes, largest_id);
  if (!count) return std::nullopt;
  std::vector<SlotRef> refs(*count);
  for (std::size_t i = 0; i < *count; ++i) refs[i] = RefAt(bytes, i);
  return refs;
}

// Copies the pairs as they lie in memory, so their byte order is the machine's.
QByteArray RefsBytes(const std::vector<SlotRef>& refs) {
  return QByteArray(reinterpret_cast<const char*>(refs.data()),
                    qsizetype(refs.size() * sizeof(SlotRef)));
}

std::optional<QString> ReadWalkKeys(QByteArrayView bytes, int category, std::int64_t records) {
  constexpr qsizetype kKeyBytes = kKeyLength * qsizetype(sizeof(QChar));
  if (bytes.size() % kKeyBytes != 0 || bytes.size() / kKeyBytes > records) return std::nullopt;
  // Copies the characters, so the result stays valid after the row behind `bytes` is released.
  QString keys(reinterpret_cast<const QChar*>(bytes.data()),
               bytes.size() / qsizetype(sizeof(QChar)));
  // Category 3 expects keys starting with C; category 0 accepts every key that decodes.
  const QChar letter = category == 0 ? QChar() : QChar(u'A' + category - 1);
  for (qsizetype at = 0; at < keys.size(); at += kKeyLength) {
    const QStringView key = QStringView(keys).mid(at, kKeyLength);
    if (!DecodeArticleKey(key) || (category != 0 && key[0] != letter)) return std::nullopt;
  }
  return keys;
}

}  // namespace sorvane
