// The price of the search window's yield: an intersection of two long
// article lists walked with no yield, with the window's rate-limited yield,
// and with events processed at every key.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "base/settings_store.h"
#include "database/article_database.h"
#include "engine/article_key.h"
#include "engine/posting_list.h"
#include "engine/run_control.h"
#include "typing_library_support.h"
#include "window/frm_sorvane.h"

namespace {

using sorvane::PostingList;

// Keys of category A, article numbers from `first` by `step`.
PostingList Keys(int count, int first, int step) {
  PostingList list;
  for (int i = 0; i < count; ++i) {
    list += *sorvane::MakeArticleKey(u"CO", sorvane::ArticleNumberText(first + i * step));
  }
  return list;
}

constexpr int kKeys = 100000;

void Intersect(benchmark::State& state, sorvane::RunControl& run) {
  const PostingList a = Keys(kKeys, 0, 2);
  const PostingList b = Keys(kKeys, 1, 1);
  run.set_running(true);
  for (auto _ : state) benchmark::DoNotOptimize(sorvane::IntersectLists(a, b, run));
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_IntersectNoYield(benchmark::State& state) {
  sorvane::RunControl run;
  Intersect(state, run);
}

void BM_IntersectWindowYield(benchmark::State& state) {
  QTemporaryDir dir;
  sorvane::IniSettingsStore settings(dir.filePath("TALVENA.ini"));
  auto library = sorvane::OpenLibraryFromRows({});
  sorvane::RunControl run;
  sorvane::StdExitEnd end;
  sorvane::FrmSorvane window(*library, settings, run, end, dir.filePath("select.tmp"));
  window.show();
  Intersect(state, run);
}

void BM_IntersectEventsAtEveryKey(benchmark::State& state) {
  sorvane::RunControl run;
  QWidget window;
  window.show();
  run.set_yield_hook([] { QCoreApplication::processEvents(); });
  Intersect(state, run);
}

BENCHMARK(BM_IntersectNoYield)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectWindowYield)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectEventsAtEveryKey)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return sorvane::RunWidgetBenchmarks(argc, argv); }
