#include "explain/criteria_explanation.h"

#include <utility>

#include "engine/categories.h"
#include "engine/dictionary_lookup.h"
#include "engine/query_parser.h"
#include "engine/result_assembly.h"
#include "engine/run_control.h"
#include "engine/search_command.h"
#include "engine/search_window_interface.h"
#include "explain/criteria_edit.h"
#include "explain/phrase_counts.h"
#include "explain/sliced_run.h"
#include "text/term_splitter.h"
#include "text/text_normalisation.h"

namespace sorvane {
namespace {

using Kind = TermExplanation::Kind;
using Reason = TermExplanation::Reason;

// A word or a beginning of at most this many articles gets words to try,
// each with this many times its articles at least (one at least).
constexpr int kFewArticles = 5;
constexpr int kManyMoreArticles = 3;
constexpr int kShownSuggestions = 3;
// Close beginnings counted for a beginning of few articles, by the most
// articles in all categories.
constexpr int kBeginningsCounted = 6;
// About the most one reading of a phrase's positions takes (kExplanationPositionTexts).
constexpr std::chrono::milliseconds kPositionsReading{5};

// What the lookups and the assembly read of a window, from the request; the
// run's effects on a window (counts, progress bar) go nowhere.
class RequestWindow : public SearchWindow {
 public:
  explicit RequestWindow(const ExplanationRequest& request) : request_(request) {}

  QString CriteriaText() const override { return request_.line; }
  bool CategoryPressed(int button) const override {
    return request_.chosen_categories.contains(CategoryLetter(button));
  }
  int AnswerLimitIndex() const override { return request_.answer_limit_index; }
  bool PluralsTicked() const override { return request_.plurals; }
  void SetSearchCaption(const QString&) override {}
  void SetBusyPointer(bool) override {}
  void ShowCount(const QString&) override {}
  void SetProgressVisible(bool) override {}
  void SetProgressMaximum(int) override {}
  void SetProgressValue(int) override {}
  void RecordHistoryLine(const QString&, const QString&) override {}
  void SaveHistory() override {}
  void EndProgram() override {}

 private:
  const ExplanationRequest& request_;
};

TermExplanation Term(Kind kind, const QString& text) {
  TermExplanation term;
  term.kind = kind;
  term.text = text;
  return term;
}

// Why a word may not be looked up in the dictionary: "12" and "2ème" read
// as numbers, "a" and "de" are too short.
Reason IneligibleReason(QStringView word) {
  const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  if (!word.isEmpty() && (digit(word.front()) || digit(word.back()))) return Reason::kNumber;
  return word.size() < 3 ? Reason::kTooShort : Reason::kNumber;
}

// Why a term typed without quotes became a phrase: its first word that the
// dictionary may not hold, or else its several words.
Reason TermPhraseReason(const QString& term) {
  const QStringList words = TermSplitter(term);
  if (words.isEmpty()) return Reason::kTooShort;
  for (const QString& word : words) {
    if (!EligibleWord(word)) return IneligibleReason(word);
  }
  return Reason::kSeveralWords;
}

// The must-words that the parser's duplicate removal took out of motet:
// the eligible words of the phrases and terms, in the order the parser
// appends them, that motet no longer holds.
std::vector<TermExplanation> CoveredWords(const TermLists& lists) {
  QStringList appended;
  for (const QStringList* base : {&lists.chaineetbase, &lists.motetbase}) {
    for (const QString& term : *base) {
      for (const QString& word : TermSplitter(term)) {
        if (EligibleWord(word)) appended << word;
      }
    }
  }
  std::vector<TermExplanation> covered;
  qsizetype kept = 0;
  for (const QString& word : appended) {
    if (kept < lists.motet.size() && lists.motet[kept] == word) {
      ++kept;
      continue;
    }
    TermExplanation term = Term(Kind::kDropped, word);
    term.reason = Reason::kCoveredByLater;
    // The later entry that took it out; when the same word was typed twice,
    // the copy matched above as kept is that entry.
    for (qsizetype k = 0; k < lists.motet.size(); ++k) {
      const qsizetype at = (kept + k) % lists.motet.size();
      if (word.startsWith(lists.motet[at], Qt::CaseInsensitive)) {
        term.covered_by = lists.motet[at];
        break;
      }
    }
    covered.push_back(term);
  }
  return covered;
}

// The terms of `line` that leave the parser an empty phrase ("+", "-", "*",
// "-*"), as typed, in line order: those that would be required, or those
// that would be excluded.
QStringList LoneSigns(const QString& line, bool excluded) {
  QStringList signs;
  for (const QString& term : UnquotedTerms(line)) {
    if ((term[0] == u'-') != excluded) continue;
    QStringView rest = QStringView(term).mid(term[0] == u'-' || term[0] == u'+' ? 1 : 0);
    if (rest.endsWith(u'*')) rest.chop(1);
    if (rest.isEmpty()) signs << term;
  }
  return signs;
}

// The phrases of `phrases`, the first `quoted` of them typed between quotes,
// the others made of terms; an empty one comes from a lone sign, shown as
// the next of `signs` (`sign` when they run out).
void AddPhrases(const QStringList& phrases, qsizetype quoted, Kind kind, const QString& sign,
                const QStringList& signs, std::vector<TermExplanation>& terms) {
  qsizetype lone = 0;
  for (qsizetype i = 0; i < phrases.size(); ++i) {
    TermExplanation term = Term(kind, phrases[i]);
    if (phrases[i].isEmpty()) {
      term.kind = Kind::kDropped;
      term.text = lone < signs.size() ? signs[lone++] : sign;
      term.reason = Reason::kLoneSign;
    } else if (i >= quoted) {
      term.reason = TermPhraseReason(phrases[i]);
    }
    terms.push_back(term);
  }
}

bool HasPhraseToCheck(const TermLists& lists) {
  for (const QStringList* phrases : {&lists.chaineet, &lists.chainenon}) {
    for (const QString& phrase : *phrases) {
      if (!phrase.isEmpty()) return true;
    }
  }
  return false;
}

// Restores the current index of a table on leaving.
class IndexKept {
 public:
  explicit IndexKept(Table& table) : table_(table), index_(table.CurrentIndex()) {}
  ~IndexKept() {
    if (table_.CurrentIndex() != index_) table_.SelectIndex(index_);
  }
  IndexKept(const IndexKept&) = delete;
  IndexKept& operator=(const IndexKept&) = delete;

 private:
  Table& table_;
  const QString index_;
};

// The close beginnings of `entry` ("vise*") that hold at least `at_least`
// articles of the chosen categories, as `look_up` counts them: the most
// articles first, lower case with their '*'.
template <typename LookUp>
QStringList CloseBeginningsOf(WordSuggestions& suggestions, const QString& entry, int at_least,
                              LookUp& look_up, const WordSuggestions::GoOn& go_on) {
  std::vector<std::pair<int, QString>> counted;
  for (const QString& close :
       suggestions.CloseBeginnings(entry.chopped(1), kBeginningsCounted, go_on)) {
    const QString beginning = close.toLower() + u'*';
    TermExplanation scratch;
    look_up(beginning, scratch);
    if (scratch.articles && *scratch.articles >= at_least) {
      counted.push_back({-*scratch.articles, beginning});
    }
  }
  std::stable_sort(counted.begin(), counted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList beginnings;
  for (const auto& [minus_articles, beginning] : counted) {
    if (beginnings.size() < kShownSuggestions) beginnings << beginning;
  }
  return beginnings;
}

}  // namespace

CriteriaExplainer::CriteriaExplainer(ArticleLibrary& library, std::chrono::milliseconds work_limit,
                                     const Clock& clock, std::chrono::milliseconds slice_work,
                                     std::int64_t text_bytes)
    : library_(library),
      work_limit_(work_limit),
      clock_(clock),
      slice_work_(slice_work),
      text_bytes_(text_bytes),
      suggestions_(library.dico(), clock) {}

void CriteriaExplainer::PrepareTexts() {
  if (texts_prepared_) return;
  texts_prepared_ = true;
  if (ArticleTexts* texts = library_.texts()) texts->PrepareCandidates();
}

bool CriteriaExplainer::PrepareFor(std::chrono::nanoseconds slice) {
  if (!suggestions_.prepared()) {
    suggestions_.PrepareFor(slice);
    return false;  // the rest in a later slice
  }
  ArticleTexts* texts = library_.texts();
  if (!texts_prepared_ || !texts) {
    PrepareTexts();
    return !texts;
  }
  // The walk of one category a slice, for the assembly of the answers,
  // then the whole table in stored order for the phrases' counts.
  if (walks_read_ < kCategoryCount) {
    texts->CategoryKeys(++walks_read_, WalkOrder::kPrimaryKey);
    return false;
  }
  if (walks_read_ == kCategoryCount) {
    texts->CategoryKeys(0, WalkOrder::kStored);
    ++walks_read_;
  }
  return true;
}

CriteriaExplanation CriteriaExplainer::Explain(const ExplanationRequest& request,
                                               const Pause& pause) {
  CriteriaExplanation explanation;
  explanation.answer_limit = AnswerLimitForIndex(request.answer_limit_index);
  const QString line = TrimSpaces(request.line);
  if (line.isEmpty()) {
    explanation.empty_line = true;
    return explanation;
  }
  explanation.no_category = request.chosen_categories.isEmpty();

  TermLists lists;
  ParseQueryLine(line, lists);

  // Every term first, uncounted, so that what a pause shows holds them all.
  for (const QString& entry : lists.motet) {
    explanation.terms.push_back(Term(entry.endsWith(u'*') ? Kind::kBeginning : Kind::kWord, entry));
  }
  for (const QString& entry : lists.motnon) {
    explanation.terms.push_back(Term(Kind::kExclusion, entry));
  }
  AddPhrases(lists.chaineet, lists.chaineetbase.size(), Kind::kPhrase, QStringLiteral("+"),
             LoneSigns(line, false), explanation.terms);
  AddPhrases(lists.chainenon, lists.chainenonbase.size(), Kind::kExcludedPhrase,
             QStringLiteral("-"), LoneSigns(line, true), explanation.terms);
  for (TermExplanation& covered : CoveredWords(lists)) explanation.terms.push_back(covered);
  if (explanation.no_category) return explanation;  // the search would look nothing up
  // What the phrases' word positions read once per library is no work of
  // this update (the window reads it ahead).
  if (HasPhraseToCheck(lists)) PrepareTexts();

  SlicedRun slices(clock_, slice_work_, work_limit_, [&] {
    if (!pause) return true;
    CriteriaExplanation so_far = explanation;
    so_far.complete = false;
    so_far.in_progress = true;
    return pause(so_far);
  });
  const auto unfinished = [&] {
    explanation.complete = false;
    explanation.abandoned = slices.abandoned();
    return explanation;
  };
  RequestWindow window(request);
  IndexKept donnees_index(library_.donnees());

  // One lookup per entry, so that a pause shows the counts of the entries
  // looked up before it.
  const auto look_up = [&](const QString& entry, TermExplanation& term) {
    if (!slices.Left()) return std::optional<PostingList>();
    QStringList one{entry};
    const LookupScope scope{library_.dico(), request.chosen_categories, window, slices.run(),
                            &term.dictionary_words};
    std::optional<std::vector<PostingList>> found = LookUpWordList(one, scope);
    if (!found) return std::optional<PostingList>();
    term.articles = KeyCount(found->front());
    return std::optional<PostingList>(std::move(found->front()));
  };
  // The walks of the suggestions' copy of the dictionary pause too.
  const WordSuggestions::GoOn go_on = [&] { return slices.Left(); };
  // The dictionary for the suggestions, read a slice at a time if need be.
  const auto suggestions_ready = [&] {
    while (!suggestions_.PrepareFor(slices.SliceLeft())) {
      if (!slices.Left()) return false;
    }
    return slices.Left();
  };

  std::vector<PostingList> must_occur, must_not;
  for (qsizetype i = 0; i < lists.motet.size(); ++i) {
    const QString& entry = lists.motet[i];
    TermExplanation& term = explanation.terms[i];
    std::optional<PostingList> slot = look_up(entry, term);
    if (!slot) return unfinished();
    must_occur.push_back(std::move(*slot));
    if (*term.articles > kFewArticles) continue;
    if (!suggestions_ready()) return unfinished();
    const int at_least = std::max(1, *term.articles * kManyMoreArticles);
    if (term.kind == Kind::kWord) {
      // No article: any close word; a few: a much more frequent one at one edit.
      const int distance = *term.articles == 0 ? kSuggestionDistance : 1;
      QStringList words;
      for (const QString& word : suggestions_.Suggest(
               entry, request.chosen_categories, kShownSuggestions, at_least, distance, go_on)) {
        words << word.toLower();
      }
      term.suggestions = words;
    } else {
      term.suggestions = CloseBeginningsOf(suggestions_, entry, at_least, look_up, go_on);
    }
    if (!slices.Left()) return unfinished();
  }
  for (qsizetype i = 0; i < lists.motnon.size(); ++i) {
    std::optional<PostingList> slot =
        look_up(lists.motnon[i], explanation.terms[lists.motet.size() + i]);
    if (!slot) return unfinished();
    must_not.push_back(std::move(*slot));
  }

  if (!slices.Left()) return unfinished();
  const bool has_phrases = !lists.chaineet.isEmpty() || !lists.chainenon.isEmpty();
  const std::optional<PostingList> answers = AssembleAnswers(
      must_occur, must_not, has_phrases, request.chosen_categories, library_, window, slices.run());
  if (!answers) return unfinished();
  BoundedCount total{KeyCount(*answers), HasPhraseToCheck(lists)};
  ArticleTexts* texts = library_.texts();
  if (has_phrases && texts) {
    // The phrases as the check would find them: the answers it keeps (even
    // with empty phrases only, it drops the keys without a record), then
    // each phrase's articles in the chosen categories.
    LinePhrases phrases(lists.chaineet, lists.chainenon, *texts, text_bytes_);
    // Each reading of positions begins a slice when it would not fit in
    // what is left of one.
    const auto before_reading = [&] { return slices.LeftFor(kPositionsReading); };
    if (!phrases.AskPositions(kExplanationPositionTexts, before_reading)) return unfinished();
    // The answers' texts first: the total matters most.
    const std::optional<BoundedCount> kept = phrases.Kept(*answers, go_on);
    if (!kept) return unfinished();
    const auto counts = phrases.InCategories(request.chosen_categories, go_on);
    if (!counts) return unfinished();
    const size_t first_phrase = size_t(lists.motet.size() + lists.motnon.size());
    for (size_t entry = 0; entry < counts->size(); ++entry) {
      if (!(*counts)[entry]) continue;
      TermExplanation& term = explanation.terms[first_phrase + entry];
      term.articles = (*counts)[entry]->count;
      term.at_most = (*counts)[entry]->at_most;
    }
    total = *kept;
  }
  explanation.answers = total.count;
  explanation.at_most = total.at_most;
  // An upper bound says nothing of what the limit keeps.
  explanation.cut_by_limit =
      !explanation.at_most && *explanation.answers > std::max(explanation.answer_limit, 1);
  return explanation;
}

}  // namespace sorvane
