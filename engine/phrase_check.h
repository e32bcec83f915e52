// CheckPhrases: keeps the candidate articles whose displayed text holds
// every must-occur phrase and none of the must-not phrases, up to the
// answer limit. Read from données, each candidate costs one seek and one
// RTF read; read from the library's text index, one lookup, and a text
// only when the phrase's word positions leave the candidate possible
// without telling for sure.
#pragma once

#include <QStringList>
#include <optional>

#include "engine/article_texts.h"
#include "engine/candidate_stream.h"
#include "engine/posting_list.h"
#include "engine/run_control.h"
#include "engine/search_window_interface.h"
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

// The same check, with the same answers, yields and counts, reading the
// texts from `texts`: a candidate that the index (the word positions)
// rules out for a phrase is not read for it, nor one that the positions
// answer exactly. The index is consulted only once a few texts
// have been read and only when many more texts are still to be read, so
// that a limit filled by the first candidates costs no index reading. Also
// leaves données on primarykey.
std::optional<PostingList> CheckPhrases(const PostingList& answers, const QStringList& chaineet,
                                        const QStringList& chainenon, int answer_limit,
                                        Table& donnees, ArticleTexts& texts, SearchWindow& window,
                                        RunControl& run);

// The same check over the answers of a line with must-occur words as
// `candidates` gives them, one at a time: the answers and the final count
// are those of AssembleAnswers followed by the check above, but a check
// that meets its limit asks for no further candidate. Yields once per
// candidate (and while the stream passes over keys).
std::optional<PostingList> CheckPhrases(CandidateStream& candidates, const QStringList& chaineet,
                                        const QStringList& chainenon, int answer_limit,
                                        Table& donnees, ArticleTexts& texts, SearchWindow& window,
                                        RunControl& run);

}  // namespace sorvane
