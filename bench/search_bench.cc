// Complete searches, from the criteria line to the result file, on the
// synthetic library of 50,000 articles, held in memory.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "database/article_database.h"
#include "engine/headless_search_window.h"
#include "engine/run_control.h"
#include "engine/search_command.h"
#include "tests/support/forwarding_library.h"
#include "tools/library_builder/synthetic_library.h"

namespace sorvane {
namespace {

// The library and the words the searches use, picked from its dictionary:
// the three words whose lists come nearest to a fifth of the articles (a
// common word, not one in every article), and the three-letter beginning
// shared by the most words.
// The search closes the library when it ends; the benchmark keeps it open
// for the next iteration.
struct BenchLibrary {
  std::unique_ptr<KeptOpenLibrary> library;
  QStringList common_words;
  QString beginning;
};

constexpr int kArticles = 50000;

const BenchLibrary& Bench() {
  static const BenchLibrary bench = [] {
    const LibraryRows rows = SyntheticLibraryRows(kArticles, 20261222);
    std::vector<std::pair<qsizetype, QString>> by_distance;
    QHash<QString, int> beginnings;
    for (const WordRow& row : *rows.dico) {
      if (row.mot.size() < 3 || row.mot.back().isDigit()) continue;
      const qsizetype keys = row.liste.value_or(QString()).size() / kKeyLength;
      by_distance.push_back({std::abs(keys - kArticles / 5), row.mot});
      ++beginnings[row.mot.left(3)];
    }
    std::sort(by_distance.begin(), by_distance.end());
    BenchLibrary result;
    for (int i = 0; i < 3; ++i) result.common_words << by_distance[i].second.toLower();
    const auto most =
        std::max_element(beginnings.keyValueBegin(), beginnings.keyValueEnd(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    result.beginning = most->first.toLower() + u'*';
    result.library = std::make_unique<KeptOpenLibrary>(OpenLibraryFromRows(rows));
    return result;
  }();
  return bench;
}

// A line of /proc/self/status, in KiB ("VmHWM" is the peak resident size).
long StatusKiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field))
      return line.mid(qstrlen(field) + 1).trimmed().split(' ')[0].toLong();
  }
  return -1;
}

// Makes the peak resident size start again from the current one.
void ResetPeakMemory() {
  malloc_trim(0);
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void Search(benchmark::State& state, const QString& line, const QString& categories) {
  ArticleLibrary& library = *Bench().library;
  QTemporaryDir dir;
  const QString path = dir.filePath("select.tmp");
  int answers = 0;
  ResetPeakMemory();
  const long resident_before = StatusKiB("VmRSS:");
  for (auto _ : state) {
    HeadlessSearchWindow window;
    window.set_criteria(line);
    window.set_pressed_categories(categories);
    RunControl run;
    SearchCommand(library, window, run, path).Run();
    if (!window.ended()) state.SkipWithError("the search did not end");
    answers = window.counts().isEmpty() ? 0 : window.counts().last().toInt();
  }
  state.SetLabel(line.toStdString());
  state.counters["answers"] = answers;
  // The peak resident size while searching, and how much of it the
  // searches added to the library already in memory.
  const long peak = StatusKiB("VmHWM:");
  state.counters["peak_MiB"] = double(peak) / 1024;
  state.counters["search_MiB"] = double(peak - resident_before) / 1024;
}

const QString kAll = QStringLiteral("ABCDEFGHIJK");
const QString kThree = QStringLiteral("ACJ");

QString CommonWord() { return Bench().common_words[0]; }

void BM_OneCommonWord(benchmark::State& s) { Search(s, CommonWord(), kAll); }
void BM_OneCommonWordThreeCategories(benchmark::State& s) { Search(s, CommonWord(), kThree); }
void BM_ThreeWords(benchmark::State& s) { Search(s, Bench().common_words.join(u' '), kAll); }
void BM_WordBeginning3Letters(benchmark::State& s) { Search(s, Bench().beginning, kAll); }
void BM_ExclusionOnlyAllCategories(benchmark::State& s) { Search(s, "-" + CommonWord(), kAll); }
void BM_ExclusionOnlyThreeCategories(benchmark::State& s) { Search(s, "-" + CommonWord(), kThree); }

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
