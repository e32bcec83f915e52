#include "database/phrase_positions.h"

#include <algorithm>
#include <iterator>

namespace sorvane {
namespace {

struct RunLists {
  const PhraseRun* run;
  std::vector<std::uint32_t> ranks;
  double bytes = 0;
};

// (id, position of the first run) pairs, as one number each.
std::uint64_t Pair(std::uint32_t id, std::uint32_t base) {
  return (std::uint64_t(id) << 32) | base;
}

}  // namespace

std::optional<PositionAnswer> FindByPositions(
    const PhraseRuns& phrase, const WordVocabulary& vocabulary, std::uint32_t largest_id,
    double byte_budget, const std::function<QByteArrayView(std::uint32_t)>& list,
    const std::function<void()>& damaged) {
  if (phrase.runs.empty()) return std::nullopt;
  std::vector<RunLists> runs;
  for (const PhraseRun& run : phrase.runs) {
    RunLists lists{&run, vocabulary.Matching(run)};
    for (std::uint32_t rank : lists.ranks) lists.bytes += vocabulary.list_size(rank);
    runs.push_back(std::move(lists));
  }
  std::stable_sort(runs.begin(), runs.end(),
                   [](const RunLists& a, const RunLists& b) { return a.bytes < b.bytes; });
  if (runs.front().bytes > byte_budget) return std::nullopt;

  // With one run only the texts matter: one pair a text.
  const bool single = phrase.runs.size() == 1;
  std::vector<std::uint64_t> pairs, found;
  std::vector<bool> left;  // by id: a text the runs read so far leave
  double spent = 0;
  bool every_run = true;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (r > 0 && spent + runs[r].bytes > byte_budget) {
      every_run = false;
      break;
    }
    spent += runs[r].bytes;
    const std::uint32_t offset = runs[r].run->offset;
    found.clear();
    for (std::uint32_t rank : runs[r].ranks) {
      std::uint32_t last_id = 0;
      const auto wants = [&](std::uint32_t id) { return r == 0 || left[id]; };
      const auto take = [&](std::uint32_t id, std::uint32_t position) {
        if (single) {
          if (id != last_id) found.push_back(Pair(id, 0));
          last_id = id;
        } else if (position >= offset) {
          found.push_back(Pair(id, position - offset));
        }
      };
      if (!DecodePositionList(list(rank), largest_id, wants, take)) damaged();
    }
    // One word's list comes in order already.
    if (runs[r].ranks.size() > 1) {
      std::sort(found.begin(), found.end());
      found.erase(std::unique(found.begin(), found.end()), found.end());
    }
    if (r == 0) {
      pairs.swap(found);
    } else {
      std::vector<std::uint64_t> both;
      std::set_intersection(pairs.begin(), pairs.end(), found.begin(), found.end(),
                            std::back_inserter(both));
      pairs.swap(both);
    }
    if (pairs.empty()) return PositionAnswer{{}, true};
    if (r + 1 < runs.size()) {
      left.assign(std::size_t(largest_id) + 1, false);
      for (std::uint64_t pair : pairs) left[pair >> 32] = true;
    }
  }
  PositionAnswer answer;
  answer.exact = phrase.exact && every_run;
  for (std::uint64_t pair : pairs) {
    const auto id = std::uint32_t(pair >> 32);
    if (answer.ids.empty() || answer.ids.back() != id) answer.ids.push_back(id);
  }
  return answer;
}

}  // namespace sorvane
