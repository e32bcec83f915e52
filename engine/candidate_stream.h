// CandidateStream: the answer list that AssembleAnswers gives a line with
// must-occur words, one key at a time, for a phrase check that stops at its
// answer limit: the keys of the shortest must-occur list, in its order and
// with its repeats, that every other must-occur list holds and no must-not
// list does. Only the keys asked for are examined, so a check that meets
// its limit early never walks the rest of the lists; the other lists are
// read once each, into sets (key_set.h), before the first key.
#pragma once

#include <QStringView>
#include <optional>
#include <vector>

#include "engine/key_set.h"
#include "engine/posting_list.h"
#include "engine/run_control.h"

namespace sorvane {

class CandidateStream {
 public:
  // The stream of `must_occur` (one list per motet entry, reordered here
  // by length as AssembleAnswers orders them) and `must_not` (one per motnon
  // entry). Yields while it reads the lists; nothing when the run was
  // stopped. REQUIRES: !must_occur.empty().
  static std::optional<CandidateStream> Of(std::vector<PostingList>& must_occur,
                                           const std::vector<PostingList>& must_not,
                                           RunControl& run);

  // Sets `key` to the next answer; false after the last one, or when the
  // run was stopped (run.running() is then false). Yields once per
  // KeySet::kKeysPerYield keys passed over.
  bool Next(QStringView& key, RunControl& run);

  // The keys of the shortest list from the one last given on: at least the
  // answers that are still to come, that one included.
  qsizetype KeysLeft() const { return (first_.size() - at_) / kKeyLength + (at_ > 0 ? 1 : 0); }

 private:
  CandidateStream() = default;

  PostingList first_;  // whole keys only
  std::vector<KeySet> must_, must_not_;
  qsizetype at_ = 0;  // characters of first_ examined
};

}  // namespace sorvane
