// A folded phrase as the word positions see it: its runs of token units
// (text/text_tokens.h) and what lies between them.
//
// A text holds the phrase exactly when it holds its runs at the right
// positions with the right characters between them and around them. The
// positions tell, of a token, its characters and whether exactly one space
// comes before it; so, for a run of the phrase:
//   - a run that something comes before in the phrase (a separator, or
//     non-token characters leading the phrase) must begin a token; else it
//     may begin inside one (the phrase begins inside a word): it is matched
//     as the end of a token;
//   - likewise a run followed by anything must end a token, else it is
//     matched as the beginning of one;
//   - a run with something on both sides is a whole token, and a run with
//     nothing on either side (the phrase is one run) lies anywhere inside a
//     token.
// Run i + 1 lies `step` positions after run i: 1 when the phrase separates
// them by exactly one space, 2 otherwise.
//
// The positions answer a phrase exactly when every separator is one space
// and the phrase begins and ends with a run: then a token ending in the
// first run, the single spaces, the whole middle tokens and a token
// beginning with the last run, in consecutive positions, are the phrase's
// characters one for one, and any occurrence of the phrase is such a
// sequence. Otherwise they only narrow the candidates: step 2 does not say
// which characters separate two tokens, and a token beginning with a run
// does not say what comes before it; those phrases are verified on their
// texts. A phrase with no run at all gets nothing from the positions.
//   "de rétr"   runs de (end of a token) @0, rétr (beginning) @1: exact
//   "clause"    one run, inside a token: exact
//   "l'état"    runs l (end) @0, état (beginning) @2: verified
//   "abus."     run abus, a whole-token end: verified
#pragma once

#include <QStringView>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvane {

struct PhraseRun {
  std::string utf8;
  bool begins_token = false;  // must be the beginning of a token
  bool ends_token = false;    // must be the end of a token
  std::uint32_t offset = 0;   // its position minus the first run's
};

struct PhraseRuns {
  std::vector<PhraseRun> runs;
  bool exact = false;  // found by the positions alone, see above
};

// REQUIRES: folded_phrase is case-folded (text/phrase_match.h).
PhraseRuns RunsOfPhrase(QStringView folded_phrase);

}  // namespace sorvane
