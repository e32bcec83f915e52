/*
 * Splits the work in two: Of() sorts the must-occur lists by length, keeps the first to walk and
 * turns the others into sets, and Next() tests the walked keys against those sets, resuming at at_
 * on each call.
 */
#include "engine/candidate_stream.h"

#include <algorithm>

#include "engine/result_assembly.h"

namespace sorvane {

std::optional<CandidateStream> CandidateStream::Of(std::vector<PostingList>& must_occur,
                                                   const std::vector<PostingList>& must_not,
                                                   RunControl& run) {
  const int n = int(must_occur.size());
  SortListsByLength(must_occur, 0, n - 1);
  CandidateStream stream;
  // A list without a key leaves no answer: the others need not be read.
  const bool none = std::any_of(must_occur.begin(), must_occur.end(),
                                [](const PostingList& list) { return KeyCount(list) == 0; });
  // first_ is still empty here, so Next() returns false at once; nullopt is kept for a stopped
  // run.
  if (none) return stream;
  stream.first_ = WholeKeys(must_occur[0]);
  for (int i = 1; i < n; ++i) {
    std::optional<KeySet> set = KeySet::Of(must_occur[i], run);
    if (!set) return std::nullopt;
    stream.must_.push_back(std::move(*set));
  }
  for (const PostingList& list : must_not) {
    // An empty must-not list excludes nothing, so no set is built for it.
    if (KeyCount(list) == 0) continue;
    std::optional<KeySet> set = KeySet::Of(list, run);
    if (!set) return std::nullopt;
    stream.must_not_.push_back(std::move(*set));
  }
  return stream;
}

bool CandidateStream::Next(QStringView& key, RunControl& run) {
  int passed_over = 0;
  while (at_ < first_.size()) {
    const QStringView candidate = QStringView(first_).mid(at_, kKeyLength);
    // Advanced before the test, so a key given out already lies behind at_, and KeysLeft() adds
    // one to count it.
    at_ += kKeyLength;
    const auto holds = [&](const KeySet& set) { return set.Contains(candidate); };
    if (std::all_of(must_.begin(), must_.end(), holds) &&
        std::none_of(must_not_.begin(), must_not_.end(), holds)) {
      key = candidate;
      return true;
    }
    if (++passed_over == KeySet::kKeysPerYield) {
      passed_over = 0;
      if (!run.YieldAndCheck()) return false;
    }
  }
  return false;
}

}  // namespace sorvane
