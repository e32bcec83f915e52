// KeyIndex: the distinct four-character article keys of a list, each with a
// dense number (0, 1, 2 ... in order of first insertion), for the presence
// tests of the list operations. Each key is packed into one 64-bit integer
// (its four code units), so a lookup is one hash probe and never a scan of
// list text.
#pragma once

#include <QChar>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sorvane {

// The four code units of the key starting at `key`, as one integer. Two keys
// pack equal exactly when their four characters are equal.
// REQUIRES: four readable characters at `key`.
inline uint64_t PackKey(const QChar* key) {
  uint64_t packed;
  static_assert(sizeof(packed) == 4 * sizeof(QChar));
  std::memcpy(&packed, key, sizeof(packed));
  return packed;
}

// A well-spread hash of a packed key: its low bits (table slots) and its
// high bits (partitions, key_presence.cc) both depend on the whole key.
inline uint64_t MixKey(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  key *= 0xc4ceb9fe1a85ec53ULL;
  key ^= key >> 33;
  return key;
}

class KeyIndex {
 public:
  // An empty index with room for `expected_keys` without growing.
  explicit KeyIndex(int expected_keys) { Reset(expected_keys); }

  // Empties the index and makes room for `expected_keys`, reusing memory.
  void Reset(int expected_keys);

  int size() const { return size_; }

  // The number of `key`, added as size() when it is new.
  struct Entry {
    int id;
    bool added;
  };
  Entry Insert(uint64_t key) {
    if (key == 0) {
      if (zero_id_ < 0) return {zero_id_ = size_++, true};
      return {zero_id_, false};
    }
    if (2 * uint64_t(size_ + 1) > keys_.size()) Grow();
    for (uint64_t i = MixKey(key) & mask_;; i = (i + 1) & mask_) {
      if (keys_[i] == key) return {ids_[i], false};
      if (keys_[i] == 0) {
        keys_[i] = key;
        ids_[i] = size_;
        return {size_++, true};
      }
    }
  }

  // The number of `key`, or -1 when it is not in the index.
  int Find(uint64_t key) const {
    if (key == 0) return zero_id_;
    for (uint64_t i = MixKey(key) & mask_;; i = (i + 1) & mask_) {
      if (keys_[i] == key) return ids_[i];
      if (keys_[i] == 0) return -1;
    }
  }

 private:
  void Grow();

  // Open addressing with linear probing; 0 marks a free slot, so the key
  // whose four characters are all U+0000 is kept aside in zero_id_.
  std::vector<uint64_t> keys_;
  std::vector<int> ids_;
  uint64_t mask_ = 0;
  int size_ = 0;
  int zero_id_ = -1;
};

}  // namespace sorvane
