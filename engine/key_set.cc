#include "engine/key_set.h"

#include "engine/posting_list.h"

namespace sorvane {
namespace {

// Load stays at or below one half: short probe runs, even for sets of
// adjacent article numbers.
uint64_t CapacityFor(int keys) {
  uint64_t capacity = 16;
  while (capacity < 2 * uint64_t(keys > 0 ? keys : 0)) capacity *= 2;
  return capacity;
}

}  // namespace

KeySet::KeySet(int expected_keys)
    : slots_(CapacityFor(expected_keys), 0), mask_(slots_.size() - 1) {}

KeySet KeySet::Of(const QString& list, int extra_room) {
  const int count = KeyCount(list);
  KeySet set(count + extra_room);
  const QChar* data = list.constData();
  for (int j = 0; j < count; ++j) set.Insert(PackKey(data + kKeyLength * j));
  return set;
}

bool KeySet::Insert(uint64_t key) {
  if (key == 0) {
    const bool added = !has_zero_;
    has_zero_ = true;
    return added;
  }
  if (2 * uint64_t(size_ + 1) > slots_.size()) Grow();
  for (uint64_t i = Slot(key) & mask_;; i = (i + 1) & mask_) {
    if (slots_[i] == key) return false;
    if (slots_[i] == 0) {
      slots_[i] = key;
      ++size_;
      return true;
    }
  }
}

bool KeySet::Contains(uint64_t key) const {
  if (key == 0) return has_zero_;
  for (uint64_t i = Slot(key) & mask_;; i = (i + 1) & mask_) {
    if (slots_[i] == key) return true;
    if (slots_[i] == 0) return false;
  }
}

void KeySet::Grow() {
  std::vector<uint64_t> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, 0);
  mask_ = slots_.size() - 1;
  size_ = 0;
  for (uint64_t key : old)
    if (key != 0) Insert(key);
}

}  // namespace sorvane
