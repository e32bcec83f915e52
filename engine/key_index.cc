#include "engine/key_index.h"

namespace sorvane {

void KeyIndex::Reset(int expected_keys) {
  // Load stays at or below one quarter: most lookups of an absent key end
  // at their first slot, which keeps the probe loop predictable.
  uint64_t capacity = 16;
  while (capacity < 4 * uint64_t(expected_keys > 0 ? expected_keys : 0)) capacity *= 2;
  keys_.assign(capacity, 0);
  ids_.resize(capacity);
  mask_ = capacity - 1;
  size_ = 0;
  zero_id_ = -1;
}

void KeyIndex::Grow() {
  std::vector<uint64_t> old_keys;
  std::vector<int> old_ids;
  old_keys.swap(keys_);
  old_ids.swap(ids_);
  const int size = size_, zero_id = zero_id_;
  Reset(int(old_keys.size()));
  for (size_t i = 0; i < old_keys.size(); ++i) {
    if (old_keys[i] == 0) continue;
    for (uint64_t s = MixKey(old_keys[i]) & mask_;; s = (s + 1) & mask_) {
      if (keys_[s] == 0) {
        keys_[s] = old_keys[i];
        ids_[s] = old_ids[i];
        break;
      }
    }
  }
  size_ = size;
  zero_id_ = zero_id;
}

}  // namespace sorvane
