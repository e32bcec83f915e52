// FindByPositions: the texts whose word positions hold a phrase's runs
// (text/phrase_runs.h) where the phrase puts them. The runs are read
// cheapest first (the bytes of the lists of the words each may be), each
// run's positions only for the texts the runs before it left, within a
// budget of bytes: a run whose lists would pass it is left unread, and the
// answer is then only a set of candidates.
#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "database/position_lists.h"
#include "text/phrase_runs.h"

namespace sorvane {

struct PositionAnswer {
  std::vector<std::uint32_t> ids;  // increasing
  // ids are exactly the texts holding the phrase: the phrase is one the
  // positions answer exactly and every run was read, or no text is left.
  bool exact = false;
};

// `list(rank)` gives a word's list, valid until the next call; `damaged()`
// reports a list that does not decode, and does not return. Nothing when
// the phrase has no run or its cheapest run alone passes `byte_budget`.
std::optional<PositionAnswer> FindByPositions(
    const PhraseRuns& phrase, const WordVocabulary& vocabulary, std::uint32_t largest_id,
    double byte_budget, const std::function<QByteArrayView(std::uint32_t)>& list,
    const std::function<void()>& damaged);

}  // namespace sorvane
