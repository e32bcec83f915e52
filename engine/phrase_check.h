// CheckPhrases: keeps the candidate articles whose displayed text holds
// every must-occur phrase and none of the must-not phrases, up to the
// answer limit. Each candidate costs one seek in données and one RTF read.
#pragma once

#include <QStringList>
#include <optional>

#include "engine/posting_list.h"
#include "engine/run_control.h"
#include "engine/search_window.h"
#include "engine/table.h"

namespace sorvane {

// Walks `answers` key by key, yielding before each; returns the kept keys
// in candidate order (at most max(answer_limit, 1) of them), or nothing
// when the run was stopped. Keys without a record are dropped uncounted.
// Empty phrases are ignored. Shows the kept count after every kept key and
// once at the end. Leaves données on its index primarykey.
std::optional<PostingList> CheckPhrases(const PostingList& answers, const QStringList& chaineet,
                                        const QStringList& chainenon, int answer_limit,
                                        Table& donnees, SearchWindow& window, RunControl& run);

}  // namespace sorvane
