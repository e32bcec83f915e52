// The explanation of a criteria line before it is searched: how the line is
// read, what each of its terms finds, and how many answers the search will
// give. It runs the search's own parser, dictionary lookup and result
// assembly, on the caller's thread, and stops when its time budget is
// spent, keeping what it has. It never writes the result file, never
// records or saves the history and never yields to the window.
//   "garantie vise*"  each word with its article count, vise* with the
//                     dictionary words it covers, then the answer count
//   "retracation"     no article, and the suggestion "rétractation"
//   "clause \"vice caché\""  at most N answers: the phrase is checked at the search
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

#include "engine/article_library.h"
#include "explain/word_suggestions.h"

namespace sorvane {

struct ExplanationRequest {
  QString line;               // Combo1's text as typed
  QString chosen_categories;  // the pressed buttons' letters, in button order
  int answer_limit_index = 0; // nombre's selected index, -1 when none
  bool plurals = true;        // gestiondespluriels
};

struct TermExplanation {
  enum class Kind {
    kWord,            // a must-occur dictionary word
    kBeginning,       // a must-occur word beginning ("vise*")
    kExclusion,       // a must-not dictionary word
    kPhrase,          // checked in the article texts at the search
    kExcludedPhrase,  // must not be in the article texts
    kDropped,         // plays no part in the search
  };
  Kind kind = Kind::kWord;
  // As the parser left it: "vise*" for a beginning, the word after "-" for
  // an exclusion, a phrase without its quotes; a lone sign as typed ("+",
  // "-", "*", "-*").
  QString text;
  // Articles of the chosen categories: words, beginnings, exclusions; none
  // when the budget ran out first.
  std::optional<int> articles;
  int dictionary_words = 0;  // beginnings: the dictionary words merged
  // Why a term plays no part, or why a term typed without quotes is checked
  // as a phrase.
  enum class Reason { kNone, kTooShort, kNumber, kSeveralWords, kCoveredByLater, kLoneSign };
  Reason reason = Reason::kNone;
  QString covered_by;       // kCoveredByLater: the later word that covers this one
  // Words to try, lower case: for a word that no article holds, close
  // dictionary words; for one of few articles, much more frequent words one
  // edit away; for a beginning of few articles, close beginnings ("vice*").
  QStringList suggestions;
};

struct CriteriaExplanation {
  bool empty_line = false;   // nothing to search
  bool no_category = false;  // the search would only record the line
  std::vector<TermExplanation> terms;
  // The answers the search finds before its phrase check; none when the
  // budget ran out first (or no category).
  std::optional<int> answers;
  bool at_most = false;  // phrases still to check: answers is an upper bound
  int answer_limit = 0;  // AnswerLimit of nombre's index
  bool cut_by_limit = false;  // the search keeps only the first answer_limit
  bool complete = true;       // false: the budget ran out
};

class CriteriaExplainer {
 public:
  static constexpr std::chrono::milliseconds kDefaultBudget{20};

  // `library` must outlive the explainer.
  explicit CriteriaExplainer(ArticleLibrary& library,
                             std::chrono::milliseconds budget = kDefaultBudget);

  // The explanation of `request`. Moves the cursors of dico and données
  // (as a search does) and leaves données with the index it had.
  CriteriaExplanation Explain(const ExplanationRequest& request);

  // Reads the dictionary for the suggestions ahead of the first need, whole
  // or for about `slice` from where the last call stopped (true once it is
  // all read); it is read on first need otherwise.
  void PrepareSuggestions() { suggestions_.Prepare(); }
  bool PrepareSuggestionsFor(std::chrono::nanoseconds slice) {
    return suggestions_.PrepareFor(slice);
  }
  WordSuggestions& suggestions() { return suggestions_; }

 private:
  ArticleLibrary& library_;
  std::chrono::milliseconds budget_;
  WordSuggestions suggestions_;
};

}  // namespace sorvane
