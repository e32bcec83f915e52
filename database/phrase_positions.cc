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

// The texts where the one word of each run lies at its run's offset from
// the first run's. The lists are copied: `list` keeps one at a time.
PositionAnswer SideBySide(const PhraseRuns& phrase, const std::vector<RunLists>& runs,
                          std::uint32_t largest_id,
                          const std::function<QByteArrayView(std::uint32_t)>& list,
                          const std::function<void()>& damaged) {
  std::vector<QByteArray> bytes;
  std::vector<PositionCursor> cursors;
  std::vector<std::uint32_t> offsets;
  for (const RunLists& run : runs) bytes.push_back(list(run.ranks[0]).toByteArray());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    cursors.emplace_back(bytes[r], largest_id);
    offsets.push_back(runs[r].run->offset);
  }
  PositionAnswer answer{{}, phrase.exact};
  const auto next = [&](PositionCursor& cursor) {
    if (cursor.Next()) return true;
    if (cursor.damaged()) damaged();
    return false;
  };
  for (PositionCursor& cursor : cursors) {
    if (!next(cursor)) return answer;
  }
  for (;;) {
    std::uint32_t id = 0;
    for (const PositionCursor& cursor : cursors) id = std::max(id, cursor.id());
    bool all_there = true;
    for (PositionCursor& cursor : cursors) {
      while (cursor.id() < id) {
        if (!next(cursor)) return answer;
      }
      all_there = all_there && cursor.id() == id;
    }
    if (!all_there) continue;
    // A position of the first run's text with every other run at its offset.
    for (std::uint32_t base : cursors[0].positions()) {
      if (base < offsets[0]) continue;
      const std::uint32_t first = base - offsets[0];
      bool aligned = true;
      for (std::size_t r = 1; r < cursors.size() && aligned; ++r) {
        const auto& positions = cursors[r].positions();
        aligned = std::binary_search(positions.begin(), positions.end(), first + offsets[r]);
      }
      if (aligned) {
        answer.ids.push_back(id);
        break;
      }
    }
    for (PositionCursor& cursor : cursors) {
      if (!next(cursor)) return answer;
    }
  }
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

  // Every run one word, all within the budget: their lists are walked side
  // by side, text by text, keeping nothing but the answers.
  double all_bytes = 0;
  bool one_word_each = runs.size() > 1;
  for (const RunLists& run : runs) {
    all_bytes += run.bytes;
    one_word_each = one_word_each && run.ranks.size() == 1;
  }
  if (one_word_each && all_bytes <= byte_budget) {
    return SideBySide(phrase, runs, largest_id, list, damaged);
  }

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
