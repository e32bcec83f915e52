#include "engine/key_presence.h"

#include "engine/key_set.h"

namespace sorvane {
namespace {

// A hash table of more than this many keys is split by hash into
// partitions of about this many keys, each table small enough to stay in
// the processor's cache (256 KB). One table of a million keys would not:
// each probe would miss the cache, and big lists would cost several times
// more per key than small ones.
constexpr int kKeysPerPartition = 1 << 14;

int PartitionBits(int table_keys) {
  int bits = 0;
  while (bits < 12 && (table_keys >> bits) > kKeysPerPartition) ++bits;
  return bits;
}

// The keys of a list grouped by partition (the top `bits` bits of their
// hash), each group in list order, with the position each key had when
// asked for.
struct Partitions {
  std::vector<int> start;  // group p is [start[p], start[p + 1])
  std::vector<uint64_t> keys;
  std::vector<int> positions;
};

Partitions Partition(const PostingList& list, int bits, bool with_positions) {
  const int count = KeyCount(list);
  const QChar* data = list.constData();
  std::vector<uint16_t> groups(count);
  Partitions parts;
  parts.start.assign((1 << bits) + 1, 0);
  for (int j = 0; j < count; ++j) {
    groups[j] = uint16_t(MixKey(PackKey(data + kKeyLength * j)) >> (64 - bits));
    ++parts.start[groups[j] + 1];
  }
  for (size_t p = 1; p < parts.start.size(); ++p) parts.start[p] += parts.start[p - 1];
  std::vector<int> next(parts.start.begin(), parts.start.end() - 1);
  parts.keys.resize(count);
  if (with_positions) parts.positions.resize(count);
  for (int j = 0; j < count; ++j) {
    const int at = next[groups[j]]++;
    parts.keys[at] = PackKey(data + kKeyLength * j);
    if (with_positions) parts.positions[at] = j;
  }
  return parts;
}

// Fills the set with `other`, then flags each key of `walked`: with
// kUnion, whether inserting it added it (so later repeats are not new);
// otherwise whether the set holds it.
template <bool kUnion>
std::vector<uint8_t> Flags(const PostingList& walked, const PostingList& other) {
  const int walked_count = KeyCount(walked), other_count = KeyCount(other);
  std::vector<uint8_t> flags(walked_count);
  const int bits = PartitionBits(other_count + (kUnion ? walked_count : 0));
  if (bits == 0) {
    KeySet set(other_count + (kUnion ? walked_count : 0));
    for (int j = 0; j < other_count; ++j) set.Insert(PackKey(other.constData() + kKeyLength * j));
    for (int j = 0; j < walked_count; ++j) {
      const uint64_t key = PackKey(walked.constData() + kKeyLength * j);
      flags[j] = kUnion ? set.Insert(key) : set.Contains(key);
    }
    return flags;
  }
  const Partitions o = Partition(other, bits, false), w = Partition(walked, bits, true);
  KeySet set(0);
  for (int p = 0; p < (1 << bits); ++p) {
    const int o_size = o.start[p + 1] - o.start[p], w_size = w.start[p + 1] - w.start[p];
    set.Reset(o_size + (kUnion ? w_size : 0));
    for (int i = o.start[p]; i < o.start[p + 1]; ++i) set.Insert(o.keys[i]);
    for (int i = w.start[p]; i < w.start[p + 1]; ++i)
      flags[w.positions[i]] = kUnion ? set.Insert(w.keys[i]) : set.Contains(w.keys[i]);
  }
  return flags;
}

}  // namespace

std::vector<uint8_t> PresentIn(const PostingList& walked, const PostingList& other) {
  return Flags<false>(walked, other);
}

std::vector<uint8_t> NewTo(const PostingList& walked, const PostingList& base) {
  return Flags<true>(walked, base);
}

}  // namespace sorvane
