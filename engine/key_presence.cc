#include "engine/key_presence.h"

#include <algorithm>
#include <memory>

#include "base/win1252.h"
#include "engine/categories.h"
#include "engine/key_index.h"
#include "engine/number_spans.h"

namespace sorvane {
namespace {

// A hash table of more than kOneTableKeys keys is split by hash into
// partitions of at most about kKeysPerPartition keys, each table small
// enough to stay in the processor's cache. One table of a million keys
// would not: each probe would miss the cache, and big lists would cost
// several times more per key than small ones. Up to kOneTableKeys, one
// table that spills a little out of that cache still costs less than the
// partitioning.
constexpr int kKeysPerPartition = 1 << 13;
constexpr int kOneTableKeys = 1 << 14;

// 0 for one table; else at least 16 partitions, so that the counters of
// consecutive keys seldom coincide (an increment of the counter just
// incremented waits for it).
int PartitionBits(int table_keys) {
  if (table_keys <= kOneTableKeys) return 0;
  int bits = 4;
  while (bits < 12 && (table_keys >> bits) > kKeysPerPartition) ++bits;
  return bits;
}

// The keys of a list, read in place as packed integers.
struct ListKeys {
  const QChar* data;
  int count;
  int size() const { return count; }
  uint64_t operator[](int j) const { return PackKey(data + kKeyLength * j); }
};

// A run of packed keys (one partition of a list).
struct KeyRun {
  const uint64_t* keys;
  int count;
  int size() const { return count; }
  uint64_t operator[](int j) const { return keys[j]; }
};

// The keys of a list grouped by partition (the top `bits` bits of their
// hash), each group in list order, with the position each key had when
// asked for.
struct Partitions {
  std::vector<int> start;            // group p is [start[p], start[p + 1])
  std::unique_ptr<uint64_t[]> keys;  // left uninitialised: every slot is written
  std::unique_ptr<int[]> positions;
  KeyRun Group(int p) const { return {keys.get() + start[p], start[p + 1] - start[p]}; }
};

Partitions Partition(const ListKeys& list, int bits, bool with_positions) {
  const std::unique_ptr<uint16_t[]> groups(new uint16_t[list.size()]);
  Partitions parts;
  parts.start.assign((1 << bits) + 1, 0);
  for (int j = 0; j < list.size(); ++j) {
    groups[j] = uint16_t(MixKey(list[j]) >> (64 - bits));
    ++parts.start[groups[j] + 1];
  }
  for (size_t p = 1; p < parts.start.size(); ++p) parts.start[p] += parts.start[p - 1];
  std::vector<int> next(parts.start.begin(), parts.start.end() - 1);
  parts.keys.reset(new uint64_t[list.size()]);
  if (with_positions) parts.positions.reset(new int[list.size()]);
  for (int j = 0; j < list.size(); ++j) {
    const int at = next[groups[j]]++;
    parts.keys[at] = list[j];
    if (with_positions) parts.positions[at] = j;
  }
  return parts;
}

// Working memory reused from one partition to the next.
struct Scratch {
  KeyIndex index{0};
  std::vector<int> ids;
  std::vector<uint8_t> found;
};

// Flags the keys of `walked` against `other`, calling mark(i, flag) for
// each key i of walked. The hash table holds the smaller side (always the
// walked keys for a union) and the other side is streamed past it, so a
// short list against a long one costs one sequential read of the long one.
template <bool kUnion, typename Walked, typename Other, typename Mark>
void FlagKeys(const Walked& walked, const Other& other, Scratch& s, Mark mark) {
  if (kUnion || walked.size() <= other.size()) {
    // Number the distinct walked keys; ids[i] < 0 marks a repeat of an
    // earlier key (-1 - its number).
    s.index.Reset(walked.size());
    s.ids.resize(walked.size());
    for (int i = 0; i < walked.size(); ++i) {
      const KeyIndex::Entry e = s.index.Insert(walked[i]);
      s.ids[i] = e.added ? e.id : -1 - e.id;
    }
    s.found.assign(s.index.size(), 0);
    for (int k = 0; k < other.size(); ++k) {
      const int id = s.index.Find(other[k]);
      if (id >= 0) s.found[id] = 1;
    }
    for (int i = 0; i < walked.size(); ++i) {
      const int id = s.ids[i];
      if (kUnion) {
        mark(i, id >= 0 && !s.found[id]);
      } else {
        mark(i, s.found[id >= 0 ? id : -1 - id] != 0);
      }
    }
  } else {
    s.index.Reset(other.size());
    for (int k = 0; k < other.size(); ++k) s.index.Insert(other[k]);
    for (int i = 0; i < walked.size(); ++i) mark(i, s.index.Find(walked[i]) >= 0);
  }
}

// Reads the keys of `list` into `out` as ArticleNumberOf, the spans
// growing to cover them when `cover`; false when a key is no article key
// or, looked at every few thousand keys and at the end, the spans hold more
// than `max_bits`.
bool ReadNumbers(const PostingList& list, std::vector<uint32_t>& out, NumberSpans& spans,
                 bool cover, int64_t max_bits) {
  const int16_t* byte = Win1252ByteTable();
  const int count = KeyCount(list);
  out.resize(count);
  uint32_t* const keys = out.data();  // read once, not after every store
  const char16_t* key = reinterpret_cast<const char16_t*>(list.constData());
  for (int j = 0; j < count; ++j, key += kKeyLength) {
    const int64_t number = ArticleNumberOf(key, byte);
    if (number < 0) return false;
    keys[j] = uint32_t(number);
    if (cover) {
      spans.Cover(uint32_t(number));
      if ((j & 4095) == 4095 && spans.Bits() > max_bits) return false;
    }
  }
  return !cover || spans.Bits() <= max_bits;
}

// The flags by the bitmap, or false (flags untouched) when the lists are not
// both article keys or their numbers are too spread out.
template <bool kUnion>
bool DenseFlags(const PostingList& walked_list, const PostingList& other_list,
                std::vector<uint8_t>& flags) {
  // The spans may hold so many bits per key of both lists.
  const int64_t max_bits =
      NumberSpans::MostBitsFor(int64_t(KeyCount(walked_list)) + KeyCount(other_list));
  NumberSpans bits;
  std::vector<uint32_t> walked, other;
  // A union sets the walked keys as they are met: its spans cover them too.
  if (!ReadNumbers(other_list, other, bits, true, max_bits) ||
      !ReadNumbers(walked_list, walked, bits, kUnion, max_bits)) {
    return false;
  }
  bits.Allocate();
  for (uint32_t k : other) bits.Set(bits.Bit(k));
  for (size_t i = 0; i < walked.size(); ++i) {
    const int64_t bit = bits.Bit(walked[i]);
    if (kUnion) {
      flags[i] = !bits.Test(bit);
      bits.Set(bit);
    } else {
      flags[i] = bit >= 0 && bits.Test(bit);
    }
  }
  return true;
}

template <bool kUnion>
std::vector<uint8_t> Flags(const PostingList& walked_list, const PostingList& other_list) {
  const ListKeys walked{walked_list.constData(), KeyCount(walked_list)};
  const ListKeys other{other_list.constData(), KeyCount(other_list)};
  std::vector<uint8_t> flags(walked.size());
  // Short lists cost no more through one small table than through the
  // bitmap, which reads both lists twice.
  if (int64_t(walked.size()) + other.size() > kOneTableKeys &&
      DenseFlags<kUnion>(walked_list, other_list, flags)) {
    return flags;
  }
  const int table_keys = kUnion ? walked.size() : std::min(walked.size(), other.size());
  Scratch scratch;
  const int bits = PartitionBits(table_keys);
  if (bits == 0) {
    FlagKeys<kUnion>(walked, other, scratch, [&](int i, bool flag) { flags[i] = flag; });
    return flags;
  }
  const Partitions w = Partition(walked, bits, true), o = Partition(other, bits, false);
  for (int p = 0; p < (1 << bits); ++p) {
    const int* positions = w.positions.get() + w.start[p];
    FlagKeys<kUnion>(w.Group(p), o.Group(p), scratch,
                     [&](int i, bool flag) { flags[positions[i]] = flag; });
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
