#include "engine/key_set.h"

namespace sorvane {

void KeySet::Reset(int expected_keys) {
  // Load stays at or below one half: short probe runs.
  uint64_t capacity = 16;
  while (capacity < 2 * uint64_t(expected_keys > 0 ? expected_keys : 0)) capacity *= 2;
  slots_.assign(capacity, 0);
  mask_ = capacity - 1;
  size_ = 0;
  has_zero_ = false;
}

void KeySet::Grow() {
  std::vector<uint64_t> old;
  old.swap(slots_);
  const bool had_zero = has_zero_;
  Reset(int(old.size()));
  has_zero_ = had_zero;
  for (uint64_t key : old)
    if (key != 0) Insert(key);
}

}  // namespace sorvane
