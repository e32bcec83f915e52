#include "engine/key_set.h"

#include <algorithm>

#include "base/win1252.h"
#include "engine/categories.h"

namespace sorvane {
namespace {

// The spans may hold this many bits per key, plus a little: beyond that a
// hash table takes less memory than the bits.
constexpr std::int64_t kBitsPerKey = 32;
constexpr std::int64_t kSpareBits = 1 << 16;

}  // namespace

std::optional<std::uint32_t> KeySet::Number(const QChar* key) {
  const int category = key[0].unicode() - u'A';
  if (unsigned(category) >= unsigned(kCategoryCount)) return std::nullopt;
  const std::int16_t* byte = Win1252ByteTable();
  const int b1 = byte[key[1].unicode()], b2 = byte[key[2].unicode()], b3 = byte[key[3].unicode()];
  if ((b1 | b2 | b3) < 0) return std::nullopt;
  return std::uint32_t(category) << 24 | std::uint32_t(b1) << 16 | std::uint32_t(b2) << 8 |
         std::uint32_t(b3);
}

std::optional<KeySet> KeySet::Of(const PostingList& list, RunControl& run) {
  KeySet set;
  const int count = KeyCount(list);
  const auto* keys = reinterpret_cast<const char16_t*>(list.constData());
  const std::int16_t* byte = Win1252ByteTable();
  const auto number_of = [byte](const char16_t* key) {
    return std::uint32_t(byte[key[1]]) << 16 | std::uint32_t(byte[key[2]]) << 8 |
           std::uint32_t(byte[key[3]]);
  };
  // The spans are found first, then the bits set, each key's number read
  // twice rather than kept: a list of a million keys would otherwise fill
  // megabytes of fresh memory. The spans are kept in locals while read:
  // written through `set` they would be read back after every store.
  std::uint32_t low[kCategoryCount], high[kCategoryCount] = {};
  std::fill(std::begin(low), std::end(low), 0xFFFFFFFFu);
  for (int from = 0; from < count && set.by_bits_; from += kKeysPerYield) {
    if (from > 0 && !run.YieldAndCheck()) return std::nullopt;
    const int to = std::min(count, from + kKeysPerYield);
    for (int j = from; j < to; ++j) {
      const char16_t* key = keys + kKeyLength * j;
      const unsigned category = unsigned(key[0]) - u'A';
      if (category >= unsigned(kCategoryCount) ||
          (byte[key[1]] | byte[key[2]] | byte[key[3]]) < 0) {
        set.by_bits_ = false;
        break;
      }
      const std::uint32_t n = number_of(key);
      low[category] = std::min(low[category], n);
      high[category] = std::max(high[category], n);
    }
  }
  std::int64_t bits = 0;
  for (int c = 0; c < kCategoryCount; ++c) {
    set.low_[c] = low[c];
    set.high_[c] = high[c];
    set.start_[c] = bits;
    if (low[c] <= high[c]) bits += std::int64_t(high[c]) - low[c] + 1;
  }
  if (bits > kBitsPerKey * count + kSpareBits) set.by_bits_ = false;

  if (set.by_bits_) {
    set.words_.assign(std::size_t((bits + 63) / 64), 0);
    std::uint64_t* const words = set.words_.data();
    for (int j = 0; j < count; ++j) {
      const char16_t* key = keys + kKeyLength * j;
      const unsigned c = unsigned(key[0]) - u'A';
      const std::int64_t bit = set.start_[c] + (number_of(key) - low[c]);
      words[bit >> 6] |= std::uint64_t(1) << (bit & 63);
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

bool KeySet::TestBit(std::uint32_t number) const {
  const int c = int(number >> 24);
  const std::uint32_t n = number & 0xFFFFFF;
  if (n < low_[c] || n > high_[c]) return false;
  const std::int64_t bit = start_[c] + (n - low_[c]);
  return (words_[std::size_t(bit >> 6)] >> (bit & 63)) & 1;
}

bool KeySet::Contains(QStringView key) const {
  if (!by_bits_) return hashed_.Find(PackKey(key.data())) >= 0;
  const std::optional<std::uint32_t> number = Number(key.data());
  // Every key of the set is an article key: another one is not in it.
  return number && TestBit(*number);
}

}  // namespace sorvane
