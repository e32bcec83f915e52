// The host's answer list on a large search: reading a result file of
// 200,000 answers and showing it (the list, the first answer's title and
// text, painted), and scrolling that list a page at a time. The library is
// the builder's synthetic one of 200,000 articles (--articles=N), held in
// memory; the answers are its articles in category order.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <memory>

#include "base/settings_store.h"
#include "bench_options_support.h"
#include "engine/article_key.h"
#include "tools/library_builder/synthetic_library.h"
#include "tools/talvena_host/host_window.h"
#include "typing_library_support.h"

namespace sorvane {
namespace {

int g_articles = 200000;

struct HostBench {
  QTemporaryDir dir;
  QString select_path = dir.filePath(QStringLiteral("select.tmp"));
  IniSettingsStore store{dir.filePath(QStringLiteral("TALVENA.ini"))};
  std::unique_ptr<HostWindow> window;
  int answers = 0;
  double window_seconds = 0;  // the window made and shown on the library
};

// One window on the synthetic library and a result file holding each of
// its articles once, built on first use.
HostBench& Bench() {
  static HostBench* bench = [] {
    auto* made = new HostBench;
    const LibraryRows rows = SyntheticLibraryRows(g_articles, 20261222);
    QByteArray bytes = "garantie\r\nvice*\r\n";
    for (const ArticleRow& row : *rows.donnees) {
      bytes += (row.reference + row.numart).toLatin1() + "\r\n";
      ++made->answers;
    }
    QFile file(made->select_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    file.close();
    std::unique_ptr<ArticleLibrary> library = OpenLibraryFromRows(rows);
    QElapsedTimer opening;
    opening.start();
    made->window =
        std::make_unique<HostWindow>(HostFolders{made->dir.path(), made->dir.path()}, made->store,
                                     StatusOr<std::unique_ptr<ArticleLibrary>>(std::move(library)));
    made->window->set_terminal_echo(false);
    made->window->resize(980, 640);
    made->window->show();
    QApplication::processEvents();
    made->window_seconds = opening.nsecsElapsed() / 1e9;
    return made;
  }();
  return *bench;
}

void BM_OpenLargeResultFile(benchmark::State& state) {
  HostBench& bench = Bench();
  for (auto _ : state) {
    bench.window->ShowResult(ReadSelectFile(bench.select_path));
    QApplication::processEvents();  // laid out and painted
  }
  state.counters["answers"] = bench.answers;
  state.counters["window_open_s"] = bench.window_seconds;
}

void BM_ScrollLargeAnswerListAPage(benchmark::State& state) {
  HostBench& bench = Bench();
  bench.window->ShowResult(ReadSelectFile(bench.select_path));
  QScrollBar* bar =
      bench.window->findChild<QListView*>(QStringLiteral("reponses"))->verticalScrollBar();
  bar->setValue(0);
  QApplication::processEvents();
  for (auto _ : state) {
    if (bar->value() >= bar->maximum()) bar->setValue(0);
    bar->setValue(bar->value() + bar->pageStep());
    QApplication::processEvents();  // the new titles read, the rows painted
  }
}

BENCHMARK(BM_OpenLargeResultFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollLargeAnswerListAPage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvane

int main(int argc, char** argv) {
  sorvane::g_articles = sorvane::TakeArticlesOption(argc, argv, 200000);
  return sorvane::RunWidgetBenchmarks(argc, argv);
}
