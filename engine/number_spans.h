// Article keys as numbers, and one bit per number of each category's span.
// A library's article keys are its categories' numbers, mostly close
// together: when every key of a list is an article key (a letter A..K and
// three Windows-1252 number bytes) and each category's numbers span little
// more than the keys, one bit per number of those spans replaces a hash
// table too big for the cache, with no hashing and no probe chain. The list
// operations (key_presence.cc) and the sets of keys tested one at a time
// (key_set.h) share it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/categories.h"

namespace sorvane {

// The key at `key` as (category 0..10) << 24 | number, or -1 when it is no
// article key. `byte` is Win1252ByteTable(). REQUIRES: four readable units.
inline std::int64_t ArticleNumberOf(const char16_t* key, const std::int16_t* byte) {
  const unsigned category = unsigned(key[0]) - u'A';
  if (category >= unsigned(kCategoryCount)) return -1;
  const int b2 = byte[key[1]], b1 = byte[key[2]], b0 = byte[key[3]];
  if ((b2 | b1 | b0) < 0) return -1;
  return std::int64_t(category) << 24 | b2 << 16 | b1 << 8 | b0;
}

// One span of numbers per category, laid end to end in one bitmap: the
// spans are first covered key by key, then allocated, then the bits used.
class NumberSpans {
 public:
  // The spans may hold this many bits per key, plus a little: beyond that a
  // hash table takes less memory than the bits.
  static constexpr std::int64_t kBitsPerKey = 32;
  static constexpr std::int64_t kSpareBits = 1 << 16;
  static constexpr std::int64_t MostBitsFor(std::int64_t keys) {
    return kBitsPerKey * keys + kSpareBits;
  }

  // Widens the span of the number's category to cover it.
  // REQUIRES: `number` is an ArticleNumberOf, not -1.
  void Cover(std::uint32_t number) {
    const int c = int(number >> 24);
    const std::uint32_t n = number & 0xFFFFFF;
    low_[c] = std::min(low_[c], n);
    high_[c] = std::max(high_[c], n);
  }
  // The bits the spans cover.
  std::int64_t Bits() const {
    std::int64_t bits = 0;
    for (int c = 0; c < kCategoryCount; ++c) bits += Span(c);
    return bits;
  }
  // The bitmap of the spans, every bit clear; the spans stay as covered.
  void Allocate() {
    std::int64_t at = 0;
    for (int c = 0; c < kCategoryCount; ++c) {
      start_[c] = at;
      at += Span(c);
    }
    words_.assign(std::size_t((at + 63) / 64), 0);
  }
  // The bit of `number`, or -1 when it is outside the spans.
  std::int64_t Bit(std::uint32_t number) const {
    const int c = int(number >> 24);
    const std::uint32_t n = number & 0xFFFFFF;
    if (n < low_[c] || n > high_[c]) return -1;
    return start_[c] + (n - low_[c]);
  }
  bool Test(std::int64_t bit) const { return (words_[std::size_t(bit >> 6)] >> (bit & 63)) & 1; }
  void Set(std::int64_t bit) { words_[std::size_t(bit >> 6)] |= std::uint64_t(1) << (bit & 63); }

 private:
  // The numbers category `c` spans; none before it is covered.
  std::int64_t Span(int c) const {
    return low_[c] <= high_[c] ? std::int64_t(high_[c]) - low_[c] + 1 : 0;
  }

  std::uint32_t low_[kCategoryCount] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                        0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                        0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  std::uint32_t high_[kCategoryCount] = {};
  std::int64_t start_[kCategoryCount] = {};
  std::vector<std::uint64_t> words_;
};

}  // namespace sorvane
