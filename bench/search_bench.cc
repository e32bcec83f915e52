// Complete searches, from the criteria line to the result file, on a
// synthetic library of 50,000 articles held in memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QSet>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/article_key.h"

#include "database/article_database.h"
#include "engine/headless_search_window.h"
#include "engine/run_control.h"
#include "engine/search_command.h"

namespace sorvane {
namespace {

// A synthetic library: articles spread over the eleven categories, each
// indexed under about 60 words drawn from a Zipf-like vocabulary, with a few
// named words of known frequency.
std::unique_ptr<ArticleLibrary> SyntheticLibrary(int article_count) {
  std::mt19937 random(20261222);
  static const char* const kSyllables[] = {"ba", "con", "tra", "li", "de", "ga", "ran", "mo",
                                           "pri", "su", "ve", "ne", "ta", "ro", "lu", "mé",
                                           "ci", "po", "sa", "fè", "qui", "dro", "nu", "ré"};
  QStringList vocabulary = {"CONTRAT", "GARANTIE", "VICE", "RÉSILIATION", "CONSOMMATEUR",
                            "CONDITION", "CONFORMITÉ", "CONSEIL"};
  QSet<QString> seen(vocabulary.begin(), vocabulary.end());
  std::uniform_int_distribution<int> syllable(0, int(std::size(kSyllables)) - 1);
  std::uniform_int_distribution<int> length(2, 4);
  while (vocabulary.size() < 8000) {
    QString word;
    for (int n = length(random); n > 0; --n) word += QString::fromUtf8(kSyllables[syllable(random)]);
    word = word.toUpper();
    if (!seen.contains(word)) {
      seen.insert(word);
      vocabulary << word;
    }
  }
  // Word w is drawn with weight 1 / (w + 30): CONTRAT, GARANTIE and VICE are
  // each in about 30% of the articles, most words in a few dozen.
  std::vector<double> weights;
  for (qsizetype w = 0; w < vocabulary.size(); ++w) weights.push_back(1.0 / double(w + 30));
  std::discrete_distribution<int> draw(weights.begin(), weights.end());

  LibraryRows rows;
  rows.donnees->reserve(article_count);
  std::vector<QString> lists(vocabulary.size());
  std::vector<int> last_article(vocabulary.size(), -1);
  int counts[kCategoryCount] = {};
  std::uniform_int_distribution<int> category(1, kCategoryCount);
  for (int a = 0; a < article_count; ++a) {
    const int k = category(random);
    const QString numart = ArticleNumberText(++counts[k - 1]);
    rows.donnees->push_back({CategoryCode(k), numart, QString()});
    const QString key = *MakeArticleKey(CategoryCode(k), numart);
    for (int i = 0; i < 60; ++i) {
      const int w = draw(random);
      if (last_article[w] == a) continue;
      last_article[w] = a;
      lists[w] += key;
    }
  }
  for (qsizetype w = 0; w < vocabulary.size(); ++w) rows.dico->push_back({vocabulary[w], lists[w]});
  QString nbarticles;
  for (const int count : counts) nbarticles += ArticleNumberText(count);
  rows.parametres->push_back(nbarticles);
  return OpenLibraryFromRows(rows);
}

// The search closes the library when it ends; the benchmark keeps it open
// for the next iteration.
class KeptOpenLibrary : public ArticleLibrary {
 public:
  explicit KeptOpenLibrary(std::unique_ptr<ArticleLibrary> library) : library_(std::move(library)) {}
  Table& donnees() override { return library_->donnees(); }
  Table& dico() override { return library_->dico(); }
  Table& parametres() override { return library_->parametres(); }
  void Close() override {}

 private:
  std::unique_ptr<ArticleLibrary> library_;
};

ArticleLibrary& Library() {
  static KeptOpenLibrary library(SyntheticLibrary(50000));
  return library;
}

long PeakMemoryKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void Search(benchmark::State& state, const QString& line, const QString& categories) {
  ArticleLibrary& library = Library();
  QTemporaryDir dir;
  const QString path = dir.filePath("select.tmp");
  int answers = 0;
  for (auto _ : state) {
    HeadlessSearchWindow window;
    window.set_criteria(line);
    window.set_pressed_categories(categories);
    RunControl run;
    SearchCommand(library, window, run, path).Run();
    if (!window.ended()) state.SkipWithError("the search did not end");
    answers = window.counts().isEmpty() ? 0 : window.counts().last().toInt();
  }
  state.counters["answers"] = answers;
  state.counters["peak_KiB"] = double(PeakMemoryKiB());
}

const QString kAll = QStringLiteral("ABCDEFGHIJK");
const QString kThree = QStringLiteral("ACJ");

void BM_OneCommonWord(benchmark::State& s) { Search(s, "contrat", kAll); }
void BM_OneCommonWordThreeCategories(benchmark::State& s) { Search(s, "contrat", kThree); }
void BM_ThreeWords(benchmark::State& s) { Search(s, "contrat garantie vice", kAll); }
void BM_WordBeginning3Letters(benchmark::State& s) { Search(s, "con*", kAll); }
void BM_ExclusionOnlyAllCategories(benchmark::State& s) { Search(s, "-garantie", kAll); }
void BM_ExclusionOnlyThreeCategories(benchmark::State& s) { Search(s, "-garantie", kThree); }

#define SEARCH_BENCHMARK(name) \
  BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)

SEARCH_BENCHMARK(BM_OneCommonWord);
SEARCH_BENCHMARK(BM_OneCommonWordThreeCategories);
SEARCH_BENCHMARK(BM_ThreeWords);
SEARCH_BENCHMARK(BM_WordBeginning3Letters);
SEARCH_BENCHMARK(BM_ExclusionOnlyAllCategories);
SEARCH_BENCHMARK(BM_ExclusionOnlyThreeCategories);

}  // namespace
}  // namespace sorvane

BENCHMARK_MAIN();
