// SlotMerger: one slot of the dictionary lookup, into which the lists of
// the matching dictionary words are merged one after another. Each Merge()
// gives exactly what slot = MergeLists(slot, list) gives, with the same
// walk and the same yields, but the slot's keys stay indexed between
// merges: a merge costs the length of the shorter of the two lists instead
// of rebuilding the presence of the whole slot every time, and a list that
// becomes the base (as long as the slot or longer) costs its own length.
// The slot is indexed only when a second non-empty list meets it. A word
// beginning such as "con*" merges thousands of lists into one slot, so the
// keys are held in a GrowingKeySet (a bitmap of the library's article numbers).
#pragma once

#include "engine/growing_key_set.h"
#include "engine/posting_list.h"
#include "engine/run_control.h"

namespace sorvane {

class SlotMerger {
 public:
  SlotMerger() = default;

  // slot := MergeLists(slot, list). Returns run.running() afterwards; when
  // it is false the slot holds the partial result, and neither the slot nor
  // the merger may be used again.
  bool Merge(const PostingList& list, RunControl& run);

  // The same as Merge(list, run), for a list whose every key the slot
  // already holds (the caller merged this very list before): the walk and
  // its yields are the same, but no key is looked up.
  bool MergeHeld(const PostingList& list, RunControl& run);

  const PostingList& slot() const { return slot_; }
  PostingList Take() { return std::move(slot_); }

 private:
  // Appends to the slot the keys of `walked` that `keys` lacks, adding them
  // to it, with a yield before each.
  bool AppendNew(const PostingList& walked, GrowingKeySet& keys, RunControl& run);
  // Fills keys_ with the slot's keys unless it holds them already.
  void IndexSlot();
  // Room in the slot for `more` characters, growing it by at least half.
  void Reserve(qsizetype more);

  PostingList slot_;
  GrowingKeySet keys_;     // every key of slot_ while indexed_, else empty
  GrowingKeySet scratch_;  // empty between merges
  bool indexed_ = false;
};

}  // namespace sorvane
