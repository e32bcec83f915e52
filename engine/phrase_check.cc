// TEMPORARY stand-in, to be replaced by the real phrase check: keeps the
// candidates as they are, cut to the answer limit, so that the search run
// can be built and tested end to end before it lands.
#include "engine/phrase_check.h"

#include <algorithm>

namespace sorvane {

std::optional<PostingList> CheckPhrases(const PostingList& answers, const QStringList& /*chaineet*/,
                                        const QStringList& /*chainenon*/, int answer_limit,
                                        Table& /*donnees*/, SearchWindow& window,
                                        RunControl& /*run*/) {
  const qsizetype keys = std::min<qsizetype>(KeyCount(answers), std::max(answer_limit, 1));
  PostingList kept = answers.left(keys * kKeyLength);
  ShowAnswerCount(window, kept);
  return kept;
}

}  // namespace sorvane
