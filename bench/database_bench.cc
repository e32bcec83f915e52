// The article database: building the working store from a 50,000-article
// synthetic SQLite library and from the 50,000-word Access fixture, opening
// a library whose store is current, and dictionary seeks with a 20-entry
// walk. Each benchmark reports the peak resident memory of the process since
// it started (getrusage after a reset of the peak) and the largest peak of
// a child so far: the Access reader runs in a child, and the benchmark
// builds the synthetic library in one after the Access benchmark.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <random>

#include "database/article_database.h"
#include "database/source_identity.h"
#include "tools/library_builder/synthetic_library.h"
#include "window/build_progress.h"

namespace sorvane {
namespace {

constexpr int kArticles = 50000;

QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  return dir;
}

// The synthetic library, written by a child process so that its rows never
// count in this process's memory.
const QString& SyntheticLibrary() {
  static const QString path = [] {
    const QString file = Scratch().filePath("synthetic.dat");
    const pid_t child = fork();
    if (child == 0) {
      const Status s = WriteSqliteLibrary(file, SyntheticLibraryRows(kArticles, 1));
      _exit(s.ok() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return file;
  }();
  return path;
}

const QString& AccessLibrary() {
  static const QString path = [] {
    const QString file = Scratch().filePath("big.mdb");
    QProcess gunzip;
    gunzip.setStandardOutputFile(file);
    gunzip.start("gzip", {"-dc", SORVANE_FIXTURES_DIR "/access/big.mdb.gz"});
    gunzip.waitForFinished(-1);
    return file;
  }();
  return path;
}

// Resets the process's peak resident size, which getrusage reports.
void ResetPeak() {
  QFile clear("/proc/self/clear_refs");
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void ReportMemory(benchmark::State& state) {
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  state.counters["peak_MB"] = double(self.ru_maxrss) / 1024;
  state.counters["child_peak_MB"] = double(children.ru_maxrss) / 1024;
}

void BuildStore(benchmark::State& state, const QString& source,
                const RowsReadObserver& observer = {}) {
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString cache = Scratch().filePath(QStringLiteral("cache-build-%1").arg(round++));
    state.ResumeTiming();
    auto library = OpenArticleDatabase(source, {.cache_folder = cache, .on_rows_read = observer});
    if (!library.ok()) {
      state.SkipWithError(library.status().message().toStdString().c_str());
      return;
    }
    state.counters["dico_words"] = double(library.value()->dico().RecordCount());
    state.counters["articles"] = double(library.value()->donnees().RecordCount());
    state.PauseTiming();
    library.value().reset();
    qint64 store_bytes = 0;
    for (const QFileInfo& file : QDir(cache).entryInfoList(QDir::Files)) store_bytes += file.size();
    state.counters["store_MB"] = double(store_bytes) / (1 << 20);
    QDir(cache).removeRecursively();
    state.ResumeTiming();
  }
}

void BM_BuildStoreFromAccessFixture(benchmark::State& state) {
  const QString& source = AccessLibrary();
  ResetPeak();
  BuildStore(state, source);
  ReportMemory(state);
}
BENCHMARK(BM_BuildStoreFromAccessFixture)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildStoreFromSyntheticSqlite(benchmark::State& state) {
  const QString& source = SyntheticLibrary();
  state.counters["source_MB"] = double(QFile(source).size()) / (1 << 20);
  ResetPeak();
  BuildStore(state, source);
  ReportMemory(state);
}
BENCHMARK(BM_BuildStoreFromSyntheticSqlite)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same build watched as the program watches it, by the progress
// window's observer (its rows counted first), with a threshold that is
// never reached: what the watching costs.
void BM_BuildStoreFromSyntheticSqliteWatched(benchmark::State& state) {
  const QString& source = SyntheticLibrary();
  BuildProgress progress(std::chrono::hours(1));
  ResetPeak();
  BuildStore(state, source, progress.Observer());
  ReportMemory(state);
}
BENCHMARK(BM_BuildStoreFromSyntheticSqliteWatched)->Unit(benchmark::kMillisecond)->Iterations(2);

// Opening a library whose store is current, and its three tables.
void BM_OpenWithCurrentStore(benchmark::State& state) {
  const QString cache = Scratch().filePath("cache-current");
  const QString& source = SyntheticLibrary();
  if (!OpenArticleDatabase(source, {cache}).ok()) {
    state.SkipWithError("cannot build the store");
    return;
  }
  ResetPeak();
  for (auto _ : state) {
    auto library = OpenArticleDatabase(source, {cache});
    benchmark::DoNotOptimize(library.ok());
  }
  ReportMemory(state);
}
BENCHMARK(BM_OpenWithCurrentStore)->Unit(benchmark::kMillisecond);

// What every opening pays to know the source unchanged: a stat and the
// content fingerprint (part of BM_OpenWithCurrentStore).
void BM_SourceIdentity(benchmark::State& state) {
  const QString& source = SyntheticLibrary();
  state.counters["source_MB"] = double(QFile(source).size()) / (1 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(SourceIdentity(source).size());
}
BENCHMARK(BM_SourceIdentity)->Unit(benchmark::kMicrosecond);

// A seek greater-or-equal on a word beginning, then a walk of 20 entries
// reading mot and liste: the pattern of a dictionary lookup.
void BM_SeekAndWalk20(benchmark::State& state) {
  const QString cache = Scratch().filePath("cache-current");
  auto library = OpenArticleDatabase(SyntheticLibrary(), {cache});
  if (!library.ok()) {
    state.SkipWithError("cannot open the library");
    return;
  }
  Table& dico = library.value()->dico();
  std::vector<QString> keys;
  for (dico.MoveFirst(); !dico.Eof(); dico.MoveNext()) {
    if (keys.size() < 100000 && dico.GetBookmark() % 3 == 0)
      keys.push_back(dico.Text(u"mot").left(4));
  }
  std::shuffle(keys.begin(), keys.end(), std::mt19937(4));
  ResetPeak();
  size_t next = 0;
  qsizetype characters = 0;
  for (auto _ : state) {
    dico.Seek(SeekComparison::kGreaterOrEqual, keys[next++ % keys.size()]);
    for (int i = 0; i < 20 && !dico.Eof(); ++i) {
      characters += dico.Text(u"mot").size() + dico.List(u"liste").size();
      dico.MoveNext();
    }
  }
  benchmark::DoNotOptimize(characters);
  state.SetItemsProcessed(state.iterations());
  ReportMemory(state);
}
BENCHMARK(BM_SeekAndWalk20);

}  // namespace
}  // namespace sorvane

BENCHMARK_MAIN();
