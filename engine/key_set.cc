#include "engine/key_set.h"

#include <algorithm>

#include "base/win1252.h"

namespace sorvane {

std::optional<KeySet> KeySet::Of(const PostingList& list, RunControl& run) {
  KeySet set;
  const int count = KeyCount(list);
  const auto* keys = reinterpret_cast<const char16_t*>(list.constData());
  const std::int16_t* byte = Win1252ByteTable();
  // The spans are found first, then the bits set, each key's number read
  // twice rather than kept: a list of a million keys would otherwise fill
  // megabytes of fresh memory.
  for (int from = 0; from < count && set.by_bits_; from += kKeysPerYield) {
    if (from > 0 && !run.YieldAndCheck()) return std::nullopt;
    const int to = std::min(count, from + kKeysPerYield);
    for (int j = from; j < to; ++j) {
      const std::int64_t number = ArticleNumberOf(keys + kKeyLength * j, byte);
      if (number < 0) {
        set.by_bits_ = false;
        break;
      }
      set.bits_.Cover(std::uint32_t(number));
    }
  }
  if (set.bits_.Bits() > NumberSpans::MostBitsFor(count)) set.by_bits_ = false;

  if (set.by_bits_) {
    set.bits_.Allocate();
    for (int j = 0; j < count; ++j) {
      set.bits_.Set(set.bits_.Bit(std::uint32_t(ArticleNumberOf(keys + kKeyLength * j, byte))));
    }
    return set;
  }
  set.hashed_.Reset(count);
  for (int j = 0; j < count; ++j) {
    if (j % kKeysPerYield == kKeysPerYield - 1 && !run.YieldAndCheck()) return std::nullopt;
    set.hashed_.Insert(PackKey(list.constData() + kKeyLength * j));
  }
  return set;
}

bool KeySet::Contains(QStringView key) const {
  if (!by_bits_) return hashed_.Find(PackKey(key.data())) >= 0;
  const std::int64_t number =
      ArticleNumberOf(reinterpret_cast<const char16_t*>(key.data()), Win1252ByteTable());
  // Every key of the set is an article key: another one is not in it.
  if (number < 0) return false;
  const std::int64_t bit = bits_.Bit(std::uint32_t(number));
  return bit >= 0 && bits_.Test(bit);
}

}  // namespace sorvane
