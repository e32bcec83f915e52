/*
 * Empties and swaps key sets while keeping their bitmap blocks allocated, so a cleared set refills
 * without allocating them again.
 */
#include "engine/growing_key_set.h"

#include <utility>

#include "base/win1252.h"

namespace sorvane {

GrowingKeySet::GrowingKeySet() : byte_(Win1252ByteTable()), others_(0) {}

void GrowingKeySet::ClearKeysOf(const PostingList& all) {
  bool others = false;
  for (const QChar* key = all.constData(); key != all.constData() + all.size(); key += kKeyLength) {
    const int64_t bit = ArticleBit(key);
    if (bit < 0) {
      others = true;
      continue;
    }
    if (blocks_.empty()) continue;
    const std::unique_ptr<uint64_t[]>& block = blocks_[size_t(bit >> kBlockBits)];
    // Number 300 is bit 44 of word 4 in its block.
    if (block) block[(bit & ((1 << kBlockBits) - 1)) >> 6] &= ~(uint64_t(1) << (bit & 63));
  }
  // The list covers the whole set, so others_ can be emptied outright.
  if (others) others_.Reset(0);
}

void GrowingKeySet::Swap(GrowingKeySet& other) {
  blocks_.swap(other.blocks_);
  std::swap(others_, other.others_);
}

}  // namespace sorvane
