#include "engine/slot_merger.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace sorvane {

void SlotMerger::IndexSlot() {
  if (indexed_) return;
  for (const QChar* key = slot_.constData(); key != slot_.constData() + slot_.size();
       key += kKeyLength) {
    keys_.Insert(key);
  }
  indexed_ = true;
}

void SlotMerger::Reserve(qsizetype more) {
  const qsizetype needed = slot_.size() + more;
  if (needed > slot_.capacity()) slot_.reserve(std::max(needed, slot_.capacity() * 3 / 2));
}

bool SlotMerger::AppendNew(const PostingList& walked, GrowingKeySet& keys, RunControl& run) {
  // The slot takes room for every walked key and is cut to what was
  // written, so that appending a key is a copy of eight bytes.
  const qsizetype kept = slot_.size();
  Reserve(walked.size());
  slot_.resize(kept + walked.size());
  QChar* out = slot_.data() + kept;
  const QChar* key = walked.constData();
  const QChar* end = key + walked.size();
  bool running = true;
  for (; key != end; key += kKeyLength) {
    if (!run.YieldAndCheck()) {
      running = false;
      break;
    }
    // Every key is copied and only a new one kept, so that nothing
    // branches on whether it is new (the slot has room for all of them).
    std::memcpy(static_cast<void*>(out), key, kKeyLength * sizeof(QChar));
    out += keys.Insert(key) ? kKeyLength : 0;
  }
  slot_.truncate(out - slot_.constData());
  return running;
}

bool SlotMerger::Merge(const PostingList& list, RunControl& run) {
  const PostingList whole = WholeKeys(list);
  // The longer list is the base of the union (the merged list when both
  // have the same length); the shorter one is walked.
  if (slot_.size() > whole.size()) {
    if (whole.isEmpty()) return run.running();
    IndexSlot();
    return AppendNew(whole, keys_, run) && run.running();
  }
  PostingList walked = std::exchange(slot_, whole);
  if (walked.isEmpty()) {
    // The new base is indexed only once a list is walked against it: a slot
    // that only ever receives one list (or lists merged into nothing)
    // builds no set at all. The old slot was empty, and so is keys_.
    indexed_ = false;
    return run.running();
  }
  // The new slot's keys go into the empty set; the old slot's set, which
  // holds exactly the keys of `walked`, is emptied by them afterwards.
  GrowingKeySet& keys = indexed_ ? scratch_ : keys_;
  for (const QChar* key = whole.constData(); key != whole.constData() + whole.size();
       key += kKeyLength) {
    keys.Insert(key);
  }
  if (!AppendNew(walked, keys, run)) return false;
  if (indexed_) {
    keys_.ClearKeysOf(walked);
    keys_.Swap(scratch_);
  }
  indexed_ = true;
  return run.running();
}

bool SlotMerger::MergeHeld(const PostingList& list, RunControl& run) {
  const int keys = KeyCount(list);
  // A list as long as the slot becomes the base of the union: its order
  // then wins, so that merge is run in full.
  if (slot_.size() <= qsizetype(keys) * kKeyLength) return Merge(list, run);
  for (int i = 0; i < keys; ++i) {
    if (!run.YieldAndCheck()) return false;
  }
  return run.running();
}

}  // namespace sorvane
