// KeySet: a set of four-character article keys for the presence tests of
// the list operations. Each key is packed into one 64-bit integer (its four
// code units), so a lookup is one hash probe and never a scan of list text.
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

// A well-spread hash of a packed key: all of its bits depend on all of the
// key's, so both its low bits (table slots) and its high bits (partitions,
// key_presence.cc) can be used.
inline uint64_t MixKey(uint64_t key) {
  key ^= key >> 31;
  key *= 0x9e3779b97f4a7c15ULL;
  key ^= key >> 29;
  return key;
}

class KeySet {
 public:
  // An empty set with room for `expected_keys` without growing.
  explicit KeySet(int expected_keys) { Reset(expected_keys); }

  // Empties the set and makes room for `expected_keys`, reusing its memory.
  void Reset(int expected_keys);

  // Adds `key`; returns false when it was already present.
  bool Insert(uint64_t key) {
    if (key == 0) {
      const bool added = !has_zero_;
      has_zero_ = true;
      return added;
    }
    if (2 * uint64_t(size_ + 1) > slots_.size()) Grow();
    for (uint64_t i = MixKey(key) & mask_;; i = (i + 1) & mask_) {
      if (slots_[i] == key) return false;
      if (slots_[i] == 0) {
        slots_[i] = key;
        ++size_;
        return true;
      }
    }
  }

  bool Contains(uint64_t key) const {
    if (key == 0) return has_zero_;
    for (uint64_t i = MixKey(key) & mask_;; i = (i + 1) & mask_) {
      if (slots_[i] == key) return true;
      if (slots_[i] == 0) return false;
    }
  }

 private:
  void Grow();

  // Open addressing with linear probing; 0 marks a free slot, so the key
  // whose four characters are all U+0000 is kept aside in has_zero_.
  std::vector<uint64_t> slots_;
  uint64_t mask_ = 0;
  int size_ = 0;
  bool has_zero_ = false;
};

}  // namespace sorvane
