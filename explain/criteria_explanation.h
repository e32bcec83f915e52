// The explanation of a criteria line before it is searched: how the line is
// read, what each of its terms finds, and how many answers the search will
// give. It runs the search's own parser, dictionary lookup and result
// assembly on the caller's thread, in slices: after each slice of work it
// hands what it knows so far to a pause, where a window shows it and handles
// its events, and goes on unless the pause says to abandon. It never writes
// the result file and never records or saves the history.
//
// A line finishes unless its work passes a bound (kExplanationWorkLimit):
// a line whose lookups or assembly take longer cannot be explained in a
// bounded time, and is shown "incomplet" with what was counted.
//
// Phrases are counted as the phrase check would find them, from the word
// positions of the library's text index where those answer exactly, else
// on the texts, each read once, while the update has read less than
// kExplanationTextBytes of them; past it, or without a text index, their
// counts and the answers are upper bounds. The texts read depend on the
// line and the library alone, not on the time the work takes: the window
// and sorvane-query --explain, which both explain with these constants,
// give the same figures.
//   "garantie vise*"  each word with its article count, vise* with the
//                     dictionary words it covers, then the answer count
//   "retracation"     no article, and the suggestion "rétractation"
//   "clause \"vice caché\""  the phrase's articles and the answers, exactly
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "engine/article_library.h"
#include "explain/word_suggestions.h"

namespace sorvane {

// The longest one slice of an explanation holds its caller's thread: work
// for kExplanationSliceWork, the rest for showing what it knows and for the
// window's events.
inline constexpr std::chrono::milliseconds kExplanationSlice{20};
inline constexpr std::chrono::milliseconds kExplanationSliceWork{10};
static_assert(kExplanationSliceWork < kExplanationSlice);
// The work past which an explanation stops unfinished ("incomplet").
inline constexpr std::chrono::milliseconds kExplanationWorkLimit{3000};
// The folded text an explanation may read to verify its phrases, in bytes:
// the whole text of the synthetic library of 200,000 articles (221 MB,
// about 0.33 s of reading), so that a line of short-word phrases ("de la",
// "le co") whose search takes less than 300 ms there, reading the word
// positions in one go, is counted exactly here in slices
// (bench/criteria_explanation_bench). Past it, the counts that need
// another text are upper bounds.
inline constexpr std::int64_t kExplanationTextBytes = std::int64_t(256) << 20;
// What one reading of a phrase's word positions may cost, in texts it would
// spare (ArticleTexts::Candidates): its lists of some 100 KB as stored take
// about 5 ms (bench/criteria_explanation_bench, 200,000 articles), so that
// the reading and a slice's work stay within kExplanationSlice; a short
// piece that ends very many words, as "de" in "de la", takes up to 20 ms
// there, the longest slice of an explanation.
inline constexpr double kExplanationPositionTexts = 400;

struct ExplanationRequest {
  QString line;                // Combo1's text as typed
  QString chosen_categories;   // the pressed buttons' letters, in button order
  int answer_limit_index = 0;  // nombre's selected index, -1 when none
  bool plurals = true;         // gestiondespluriels
};

struct TermExplanation {
  enum class Kind {
    kWord,            // a must-occur dictionary word
    kBeginning,       // a must-occur word beginning ("vise*")
    kExclusion,       // a must-not dictionary word
    kPhrase,          // must be in the article texts
    kExcludedPhrase,  // must not be in the article texts
    kDropped,         // plays no part in the search
  };
  Kind kind = Kind::kWord;
  // As the parser left it: "vise*" for a beginning, the word after "-" for
  // an exclusion, a phrase without its quotes; a lone sign as typed ("+",
  // "-", "*", "-*").
  QString text;
  // Articles of the chosen categories that hold the term: words,
  // beginnings, exclusions, phrases; none when the budget ran out first, or
  // for a phrase of a library without a text index.
  std::optional<int> articles;
  bool at_most = false;      // phrases: articles is an upper bound
  int dictionary_words = 0;  // beginnings: the dictionary words merged
  // Why a term plays no part, or why a term typed without quotes is checked
  // as a phrase.
  enum class Reason { kNone, kTooShort, kNumber, kSeveralWords, kCoveredByLater, kLoneSign };
  Reason reason = Reason::kNone;
  QString covered_by;  // kCoveredByLater: the later word that covers this one
  // Words to try, lower case: for a word that no article holds, close
  // dictionary words; for one of few articles, much more frequent words one
  // edit away; for a beginning of few articles, close beginnings ("vice*").
  QStringList suggestions;
};

struct CriteriaExplanation {
  bool empty_line = false;   // nothing to search
  bool no_category = false;  // the search would only record the line
  std::vector<TermExplanation> terms;
  // The answers the search finds before it applies its limit; none until
  // they are counted (never with no category).
  std::optional<int> answers;
  bool at_most = false;  // phrases not all verified: answers is an upper bound
  int answer_limit = 0;  // AnswerLimit of nombre's index
  // The search keeps only the first answer_limit: said of an exact total only.
  bool cut_by_limit = false;
  bool complete = true;      // false: in progress, abandoned, or past the work bound
  bool in_progress = false;  // handed to a pause: more is to come
  bool abandoned = false;    // the pause said to stop
};

class CriteriaExplainer {
 public:
  // Called after each slice of work with the explanation so far (every
  // term, the counts known, in_progress set); false abandons it. The pause
  // may handle a window's events but must leave the library's tables alone.
  using Pause = std::function<bool(const CriteriaExplanation& so_far)>;

  // `library` and `clock` must outlive the explainer. The work of the
  // slices, and of the dictionary's reading for the suggestions, is read on
  // `clock`; `text_bytes` is the folded text one explanation may read.
  explicit CriteriaExplainer(ArticleLibrary& library,
                             std::chrono::milliseconds work_limit = kExplanationWorkLimit,
                             const Clock& clock = SteadyClock(),
                             std::chrono::milliseconds slice_work = kExplanationSliceWork,
                             std::int64_t text_bytes = kExplanationTextBytes);

  // The explanation of `request`, pausing after each slice of work (not at
  // all without a pause). Moves the cursors of dico and données (as a
  // search does) and leaves données with the index it had.
  CriteriaExplanation Explain(const ExplanationRequest& request, const Pause& pause = {});

  // Reads the dictionary for the suggestions ahead of the first need, whole
  // or for about `slice` from where the last call stopped (true once it is
  // all read); it is read on first need otherwise.
  void PrepareSuggestions() { suggestions_.Prepare(); }
  bool PrepareSuggestionsFor(std::chrono::nanoseconds slice) {
    return suggestions_.PrepareFor(slice);
  }
  // Reads ahead all that the first updates would read once: the dictionary
  // as above, then, a step per call, what the phrases' word positions need
  // (ArticleTexts::PrepareCandidates), the walk of each category and that
  // of the whole table in stored order. True once all is read.
  bool PrepareFor(std::chrono::nanoseconds slice);
  WordSuggestions& suggestions() { return suggestions_; }

 private:
  ArticleLibrary& library_;
  std::chrono::milliseconds work_limit_;
  const Clock& clock_;
  std::chrono::milliseconds slice_work_;
  std::int64_t text_bytes_;
  WordSuggestions suggestions_;
  bool texts_prepared_ = false;
  // The walks PrepareFor() has read: the categories', then the whole
  // table's (kCategoryCount + 1).
  int walks_read_ = 0;
  // Reads what the word positions need once, unless done already.
  void PrepareTexts();
};

}  // namespace sorvane
