#include "engine/slot_merger.h"

#include <utility>

namespace sorvane {

bool SlotMerger::AppendNew(const PostingList& walked, RunControl& run) {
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
  keys_.Reset(KeyCount(whole));
  for (const QChar* key = whole.constData(); key != whole.constData() + whole.size();
       key += kKeyLength) {
    keys_.Insert(PackKey(key));
  }
  if (walked.isEmpty()) return run.running();
  return AppendNew(walked, run) && run.running();
}

}  // namespace sorvane
