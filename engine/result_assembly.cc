#include "engine/result_assembly.h"

#include <algorithm>
#include <limits>

#include "engine/article_key.h"

namespace sorvane {
namespace {

// Shows and hides the progress bar around a walk, however the walk ends.
class ProgressShown {
 public:
  ProgressShown(SearchWindow& window, int maximum) : window_(window), maximum_(maximum) {
    window_.SetProgressVisible(true);
    window_.SetProgressMaximum(maximum);
    window_.SetProgressValue(0);
  }
  ~ProgressShown() { window_.SetProgressVisible(false); }
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;

  // The bar's value follows the record counter while it stays below the
  // maximum, so a maximum of 0 (or one smaller than the walk) is never passed.
  // The counter is wider than the bar: a walk longer than an int's range
  // stays at the maximum instead of overflowing.
  void Advance() {
    if (++counter_ < maximum_) window_.SetProgressValue(int(counter_));
  }

 private:
  SearchWindow& window_;
  const int maximum_;
  std::int64_t counter_ = 0;
};

int ClampToInt(std::int64_t n) {
  return int(std::clamp<std::int64_t>(n, 0, std::numeric_limits<int>::max()));
}

// The walk of `records` records whose keys are known already: the same
// yields, checks and progress as a walk that reads each record.
bool WalkKnownRecords(std::int64_t records, ProgressShown& progress, RunControl& run) {
  for (std::int64_t i = 0; i < records; ++i) {
    if (!run.YieldAndCheck()) return false;
    progress.Advance();
  }
  return true;
}

// Walks données from its first record in its current order.
std::optional<PostingList> CollectWholeTable(Table& donnees, ArticleTexts* texts,
                                             SearchWindow& window, RunControl& run) {
  if (texts) {
    const WalkedKeys walked = texts->CategoryKeys(
        0, donnees.CurrentIndex().isEmpty() ? WalkOrder::kStored : WalkOrder::kPrimaryKey);
    ProgressShown progress(window, ClampToInt(donnees.RecordCount()));
    if (!WalkKnownRecords(walked.records, progress, run)) return std::nullopt;
    ShowAnswerCount(window, walked.keys);
    return walked.keys;
  }
  PostingList answers;
  const int maximum = ClampToInt(donnees.RecordCount());
  ProgressShown progress(window, maximum);
  for (donnees.MoveFirst(); !donnees.Eof();) {
    if (!run.YieldAndCheck()) return std::nullopt;
    if (const auto key = MakeArticleKey(donnees.Text(u"référence"), donnees.Text(u"numart"))) {
      answers += *key;
    }
    donnees.MoveNext();
    progress.Advance();
  }
  ShowAnswerCount(window, answers);
  return answers;
}

// Walks each category whose button is pressed through primarykey. Each
// button is read when the walk reaches it, so a button changed during the
// walk of an earlier category counts.
std::optional<PostingList> CollectByCategory(ArticleLibrary& library, SearchWindow& window,
                                             RunControl& run) {
  long long maximum = 0;
  for (int k = 1; k <= kCategoryCount; ++k) {
    if (window.CategoryPressed(k)) {
      maximum += CategoryArticleCount(library.parametres(), CategoryCode(k));
    }
  }
  PostingList answers;
  ProgressShown progress(window, ClampToInt(maximum));
  Table& donnees = library.donnees();
  ArticleTexts* texts = library.texts();
  for (int k = 1; k <= kCategoryCount; ++k) {
    if (!window.CategoryPressed(k)) continue;
    const QString code = CategoryCode(k);
    if (!donnees.SelectIndex(u"primarykey")) break;  // a table that did not open
    if (texts) {
      const WalkedKeys walked = texts->CategoryKeys(k, WalkOrder::kPrimaryKey);
      if (!WalkKnownRecords(walked.records, progress, run)) return std::nullopt;
      answers += walked.keys;
      continue;
    }
    donnees.Seek(SeekComparison::kGreaterOrEqual, code);
    if (donnees.NoMatch()) continue;
    while (!donnees.Eof() && donnees.Text(u"référence") == code) {
      if (!run.YieldAndCheck()) return std::nullopt;
      if (const auto key = MakeArticleKey(code, donnees.Text(u"numart"))) answers += *key;
      donnees.MoveNext();
      progress.Advance();
    }
  }
  ShowAnswerCount(window, answers);
  return answers;
}

}  // namespace

void SortListsByLength(std::vector<PostingList>& lists, int low, int high) {
  if (low >= high) return;
  std::stable_sort(lists.begin() + low, lists.begin() + high + 1,
                   [](const PostingList& a, const PostingList& b) { return a.size() < b.size(); });
}

int CategoryArticleCount(Table& parametres, QStringView code) {
  const int k = CategoryIndexOfCode(code);
  if (k == 0 || parametres.Eof()) return 0;
  const QString counts = parametres.Text(u"nbarticles");
  bool ok = false;
  const int count = QStringView(counts).mid(6 * (k - 1), 6).trimmed().toInt(&ok, 10);
  return ok && count > 0 ? count : 0;
}

std::optional<PostingList> CollectAllArticles(const QString& chosen_categories,
                                              ArticleLibrary& library, SearchWindow& window,
                                              RunControl& run) {
  if (chosen_categories.size() == kCategoryCount) {
    return CollectWholeTable(library.donnees(), library.texts(), window, run);
  }
  return CollectByCategory(library, window, run);
}

std::optional<PostingList> AssembleAnswers(std::vector<PostingList>& must_occur,
                                           const std::vector<PostingList>& must_not,
                                           bool has_phrases, const QString& chosen_categories,
                                           ArticleLibrary& library, SearchWindow& window,
                                           RunControl& run) {
  const int n = int(must_occur.size());
  PostingList result;
  if (n >= 1) {
    SortListsByLength(must_occur, 0, n - 1);
    result = must_occur[0];
    for (int i = 1; i < n; ++i) {
      result = IntersectLists(result, must_occur[i], run);
      if (!run.running()) return std::nullopt;
    }
    ShowAnswerCount(window, result);
  }

  PostingList exclusion;
  if (!must_not.empty()) {
    exclusion = must_not[0];
    for (size_t i = 1; i < must_not.size(); ++i) {
      exclusion = MergeLists(exclusion, must_not[i], run);
      if (!run.running()) return std::nullopt;
    }
  }

  if (!result.isEmpty()) {
    PostingList answers = SubtractList(result, exclusion, run);
    if (!run.running()) return std::nullopt;
    ShowAnswerCount(window, answers);
    return answers;
  }
  // Exclusions alone start from every article, also when their words are in
  // no article: -xyzzy excludes nothing and so gives every article.
  if (n == 0 && (!must_not.empty() || has_phrases)) {
    std::optional<PostingList> answers =
        CollectAllArticles(chosen_categories, library, window, run);
    if (!answers) return std::nullopt;
    if (!exclusion.isEmpty()) {
      *answers = SubtractList(*answers, exclusion, run);
      if (!run.running()) return std::nullopt;
      ShowAnswerCount(window, *answers);
    }
    return answers;
  }
  return PostingList();
}

}  // namespace sorvane
