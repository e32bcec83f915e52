/*
 * Cuts a phrase into its runs of token characters, noting which run edges the phrase itself
 * settles and how far each run lies from the first.
 */
#include "text/phrase_runs.h"

#include "text/text_tokens.h"

namespace sorvane {

PhraseRuns RunsOfPhrase(QStringView phrase) {
  PhraseRuns result;
  const qsizetype n = phrase.size();
  bool separators_one_space = true;
  bool leading = false;
  std::uint32_t offset = 0;
  qsizetype i = 0;
  while (i < n) {
    const qsizetype gap_from = i;
    while (i < n && !IsTokenUnit(phrase[i].unicode())) ++i;
    const bool gap = i > gap_from;
    if (i == n) {
      // Characters after the last run (or a phrase without runs).
      if (!result.runs.empty()) result.runs.back().ends_token = true;
      result.exact = false;
      return result;
    }
    if (result.runs.empty()) {
      leading = gap;
    } else {
      const bool one_space = i == gap_from + 1 && phrase[gap_from] == u' ';
      separators_one_space = separators_one_space && one_space;
      // Any separator but a lone space counts 2: "a b  c", with two spaces before c, gives offsets
      // 0, 1 and 3.
      offset += one_space ? 1 : 2;
      result.runs.back().ends_token = true;
    }
    const qsizetype from = i;
    while (i < n && IsTokenUnit(phrase[i].unicode())) ++i;
    PhraseRun run;
    AppendUtf8(phrase.mid(from, i - from), run.utf8);
    // False only when the run opens the phrase, where a longer token could hold it.
    run.begins_token = gap;
    run.offset = offset;
    result.runs.push_back(std::move(run));
  }
  // An empty phrase skips the loop and is not exact.
  result.exact = !result.runs.empty() && !leading && separators_one_space;
  return result;
}

}  // namespace sorvane
