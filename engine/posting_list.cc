/*
 * Runs each list walk with the run's YieldAndCheck as its check, after cutting the arguments to
 * the whole keys that the walks require.
 */
#include "engine/posting_list.h"

#include "engine/posting_list_walks.h"
#include "engine/run_control.h"

namespace sorvane {
namespace {

// Holds the run by reference, so the returned check must not outlive it.
auto YieldOf(RunControl& run) {
  return [&run] { return run.YieldAndCheck(); };
}

}  // namespace

PostingList WholeKeys(const QString& list) {
  // For 10 characters, 10 % 4 = 2 are dropped and 8 stay, which is two keys.
  const qsizetype whole = list.size() - list.size() % kKeyLength;
  return whole == list.size() ? list : list.left(whole);
}

PostingList FilterByCategory(const PostingList& list, const QString& letters, RunControl& run) {
  return walks::FilterByCategory(WholeKeys(list), letters, YieldOf(run));
}

PostingList MergeLists(const PostingList& a, const PostingList& b, RunControl& run) {
  return walks::MergeLists(WholeKeys(a), WholeKeys(b), YieldOf(run));
}

PostingList IntersectLists(const PostingList& a, const PostingList& b, RunControl& run) {
  return walks::IntersectLists(WholeKeys(a), WholeKeys(b), YieldOf(run));
}

PostingList SubtractList(const PostingList& a, const PostingList& b, RunControl& run) {
  return walks::SubtractList(WholeKeys(a), WholeKeys(b), YieldOf(run));
}

}  // namespace sorvane
