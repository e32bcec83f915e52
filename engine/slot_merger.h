// SlotMerger: one slot of the dictionary lookup, into which the lists of
// the matching dictionary words are merged one after another. Each Merge()
// gives exactly what slot = MergeLists(slot, list) gives, with the same
// walk and the same yields, but the slot's keys stay indexed between
// merges: a merge costs the length of the shorter of the two lists instead
// of rebuilding the presence of the whole slot every time. The slot is
// indexed only when a second non-empty list meets it. A word beginning
// such as "con*" merges hundreds of lists into one slot.
#pragma once

#include "engine/key_index.h"
#include "engine/posting_list.h"
#include "engine/run_control.h"

namespace sorvane {

class SlotMerger {
 public:
  SlotMerger() : keys_(0) {}

  // slot := MergeLists(slot, list). Returns run.running() afterwards; when
  // it is false the slot holds the partial result and must not be used.
  bool Merge(const PostingList& list, RunControl& run);

  // The same as Merge(list, run), for a list whose every key the slot
  // already holds (the caller merged this very list before): the walk and
  // its yields are the same, but no key is looked up.
  bool MergeHeld(const PostingList& list, RunControl& run);

  const PostingList& slot() const { return slot_; }
  PostingList Take() { return std::move(slot_); }

 private:
  // Appends the keys of `walked` that the slot lacks, yielding before each.
  bool AppendNew(const PostingList& walked, RunControl& run);
  // Fills keys_ with the slot's keys unless it holds them already.
  void IndexSlot();

  PostingList slot_;
  KeyIndex keys_;  // every key of slot_ once indexed_
  bool indexed_ = false;
};

}  // namespace sorvane
