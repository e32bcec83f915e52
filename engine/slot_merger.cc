#include "engine/slot_merger.h"

#include <utility>

namespace sorvane {

void SlotMerger::IndexSlot() {
  if (indexed_) return;
  keys_.Reset(KeyCount(slot_));
  for (const QChar* key = slot_.constData(); key != slot_.constData() + slot_.size();
       key += kKeyLength) {
    keys_.Insert(PackKey(key));
  }
  indexed_ = true;
}

bool SlotMerger::AppendNew(const PostingList& walked, RunControl& run) {
  IndexSlot();
  const QChar* key = walked.constData();
  const QChar* end = key + walked.size();
  for (; key != end; key += kKeyLength) {
    if (!run.YieldAndCheck()) return false;
    if (keys_.Insert(PackKey(key)).added) slot_.append(key, kKeyLength);
  }
  return true;
}

bool SlotMerger::Merge(const PostingList& list, RunControl& run) {
  const PostingList whole = WholeKeys(list);
  // The longer list is the base of the union (the merged list when both
  // have the same length); the shorter one is walked.
  if (slot_.size() > whole.size()) {
    return whole.isEmpty() ? run.running() : AppendNew(whole, run) && run.running();
  }
  PostingList walked = std::exchange(slot_, whole);
  // The new base is indexed only once a list is walked against it: a slot
  // that only ever receives one list (or lists merged into nothing) builds
  // no table at all.
  indexed_ = false;
  if (walked.isEmpty()) return run.running();
  return AppendNew(walked, run) && run.running();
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
