// GrowingKeySet: a set of four-character keys that grows key by key, for the
// unions of the dictionary lookup (slot_merger.h). An article key (a letter
// A..K and three number bytes, each a Windows-1252 character) is one bit of
// a bitmap over (category, number), in blocks of 65,536 numbers allocated
// when first touched: a library's numbers lie close together, so the set of
// a whole library fits in a block or two per category and stays in the
// processor's cache, with no hashing and no probe chain. Any other key
// ("a\0\0\1", a number character that no byte gives) goes to a hash table
// beside it. The bitmap is bounded: 11 x 256 blocks of 8 KiB at most.
#pragma once

#include <QChar>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/key_index.h"
#include "engine/number_spans.h"
#include "engine/posting_list.h"

namespace sorvane {

class GrowingKeySet {
 public:
  GrowingKeySet();
  GrowingKeySet(const GrowingKeySet&) = delete;
  GrowingKeySet& operator=(const GrowingKeySet&) = delete;

  // Adds the key starting at `key`; true when it was not in the set.
  // REQUIRES: four readable characters at `key`.
  bool Insert(const QChar* key) {
    const int64_t bit = ArticleBit(key);
    if (bit < 0) return others_.Insert(PackKey(key)).added;
    // Without a branch on the bit: whether a key is new is a toss-up in a
    // union, and a mispredicted branch costs more than the rest.
    uint64_t& word = Word(bit);
    const uint64_t mask = uint64_t(1) << (bit & 63);
    const uint64_t before = word;
    word = before | mask;
    return (before & mask) == 0;
  }

  // Empties the set, given a list that holds every key in it (and maybe
  // more): only the bits of those keys are cleared, so emptying costs the
  // list's length and not the bitmap's.
  // REQUIRES: `all` holds whole keys.
  void ClearKeysOf(const PostingList& all);

  // Swaps the contents of two sets.
  void Swap(GrowingKeySet& other);

 private:
  static constexpr int kBlockBits = 16;
  static constexpr int kWordsPerBlock = (1 << kBlockBits) / 64;
  static constexpr int kBlocks = 11 << (24 - kBlockBits);

  // (category << 24 | number) of an article key, or -1 for any other key.
  int64_t ArticleBit(const QChar* key) const {
    return ArticleNumberOf(reinterpret_cast<const char16_t*>(key), byte_);
  }
  uint64_t& Word(int64_t bit) {
    if (blocks_.empty()) blocks_.resize(kBlocks);  // a set that never holds an article key has none
    std::unique_ptr<uint64_t[]>& block = blocks_[size_t(bit >> kBlockBits)];
    if (!block) block.reset(new uint64_t[kWordsPerBlock]());
    return block[(bit & ((1 << kBlockBits) - 1)) >> 6];
  }

  const int16_t* byte_;  // Windows-1252 byte of each character, -1 for none
  std::vector<std::unique_ptr<uint64_t[]>> blocks_;  // none, or kBlocks null until touched
  KeyIndex others_;
};

}  // namespace sorvane
