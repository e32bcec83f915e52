// KeySet: a set of four-character article keys for the presence tests of
// the list operations. Each key is packed into one 64-bit integer (its four
// code units), so a lookup is one hash probe and never a scan of list text;
// building the set of a list and testing n keys are both linear.
#pragma once

#include <QChar>
#include <QString>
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

class KeySet {
 public:
  // An empty set with room for `expected_keys` without growing.
  explicit KeySet(int expected_keys);
  // The set of the whole keys of `list` (a trailing piece is not a key).
  static KeySet Of(const QString& list, int extra_room = 0);

  // Adds `key`; returns false when it was already present.
  bool Insert(uint64_t key);
  bool Contains(uint64_t key) const;

 private:
  static uint64_t Slot(uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return key;
  }
  void Grow();

  // Open addressing with linear probing; 0 marks a free slot, so the key
  // whose four characters are all U+0000 is kept aside in has_zero_.
  std::vector<uint64_t> slots_;
  uint64_t mask_ = 0;
  int size_ = 0;
  bool has_zero_ = false;
};

}  // namespace sorvane
