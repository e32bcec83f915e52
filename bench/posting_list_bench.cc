// The four list operations on random lists of n = 10,000 to 1,000,000 keys,
// each three ways: bare (no check between keys), with a run that has no
// yield hook, and with a no-op hook (the cost of the window's callback
// without the window). "per_key" is the time divided by n: both lists have
// n keys, except in the *ShortLong cases, where one has n / 100. Then the
// slot of a word beginning, into which thousands of lists are merged.
// Steadiest figures on a shared machine:
//   posting_list_bench --benchmark_repetitions=10
//     --benchmark_enable_random_interleaving=true
//     --benchmark_report_aggregates_only=true --benchmark_min_time=0.1
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "base/win1252.h"
#include "engine/posting_list.h"
#include "engine/posting_list_walks.h"
#include "engine/run_control.h"
#include "engine/slot_merger.h"

namespace sorvane {
namespace {

QString KeyOf(uint32_t code) {
  // code: letter index (0..10) above a 24-bit article number.
  const uint32_t n = code & 0xFFFFFF;
  QString key(QChar(char16_t(u'A' + (code >> 24))));
  key += Win1252Char(uchar(n >> 16));
  key += Win1252Char(uchar(n >> 8));
  key += Win1252Char(uchar(n));
  return key;
}

// Two lists of n distinct keys each, in random order, sharing about a third
// of their keys, like the lists of two words that often meet. Their numbers
// are spread over the whole range, or, as a library's are, drawn from
// about two and a half times as many articles as the lists hold.
struct Lists {
  PostingList a, b;
};

enum class Numbers { kSpread, kLibrary };

const Lists& ListsOf(int n, Numbers numbers = Numbers::kSpread) {
  static std::map<std::pair<int, Numbers>, Lists> cache;
  auto [it, fresh] = cache.try_emplace({n, numbers});
  if (!fresh) return it->second;
  std::mt19937 random(n);
  const uint32_t top = numbers == Numbers::kSpread ? 0xFFFFFF : uint32_t(n / 4);
  std::uniform_int_distribution<uint32_t> letter(0, 10), number(0, top);
  std::vector<uint32_t> pool;
  pool.reserve(2 * n + n / 4);
  while (pool.size() < size_t(2 * n)) {
    for (size_t i = pool.size(); i < size_t(2 * n) + n / 8; ++i)
      pool.push_back(letter(random) << 24 | number(random));
    std::sort(pool.begin(), pool.end());
    pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
  }
  pool.resize(2 * n);
  std::shuffle(pool.begin(), pool.end(), random);
  std::vector<uint32_t> b(pool.begin() + n - n / 3, pool.begin() + 2 * n - n / 3);
  std::shuffle(b.begin(), b.end(), random);
  Lists& lists = it->second;
  lists.a.reserve(4 * n);
  lists.b.reserve(4 * n);
  for (int j = 0; j < n; ++j) lists.a += KeyOf(pool[j]);
  for (int j = 0; j < n; ++j) lists.b += KeyOf(b[j]);
  return lists;
}

enum class Check { kBare, kNoHook, kNoOpHook };

// The bare walk against the operation itself, which yields between keys.
template <typename Bare, typename Operation>
void Run(benchmark::State& state, Check check, Bare bare, Operation operation) {
  const int n = int(state.range(0));
  const Lists& lists = ListsOf(n);
  RunControl run;
  run.set_running(true);
  if (check == Check::kNoOpHook) run.set_yield_hook([] {});
  for (auto _ : state) {
    PostingList result =
        check == Check::kBare ? bare(lists.a, lists.b) : operation(lists.a, lists.b, run);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_key"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const QString kSomeLetters = QStringLiteral("ACEK");

#define SORVANE_LIST_BENCH(name, bare_expr, operation_expr)               \
  void name(benchmark::State& state, Check check) {                       \
    Run(                                                                  \
        state, check,                                                     \
        [](const PostingList& a, const PostingList& b) {                  \
          const auto c = [] { return true; };                             \
          return bare_expr;                                               \
        },                                                                \
        [](const PostingList& a, const PostingList& b, RunControl& run) { \
          return operation_expr;                                          \
        });                                                               \
  }                                                                       \
  BENCHMARK_CAPTURE(name, bare, Check::kBare)->Apply(Sizes);              \
  BENCHMARK_CAPTURE(name, no_hook, Check::kNoHook)->Apply(Sizes);         \
  BENCHMARK_CAPTURE(name, noop_hook, Check::kNoOpHook)->Apply(Sizes)

// The machine is shared: with --benchmark_repetitions, "min" is the figure
// least disturbed by other work.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
  b->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

SORVANE_LIST_BENCH(Filter, ((void)b, walks::FilterByCategory(a, kSomeLetters, c)),
                   ((void)b, FilterByCategory(a, kSomeLetters, run)));
SORVANE_LIST_BENCH(Merge, walks::MergeLists(a, b, c), MergeLists(a, b, run));
SORVANE_LIST_BENCH(Intersect, walks::IntersectLists(a, b, c), IntersectLists(a, b, run));
SORVANE_LIST_BENCH(Subtract, walks::SubtractList(a, b, c), SubtractList(a, b, run));

// A rare word against a common one: one key in a hundred of the long list
// (per_key still counts the long list's keys).
PostingList Short(const PostingList& list) { return list.left(list.size() / 100 / 4 * 4); }
SORVANE_LIST_BENCH(IntersectShortLong, walks::IntersectLists(Short(a), b, c),
                   IntersectLists(Short(a), b, run));
SORVANE_LIST_BENCH(MergeShortLong, walks::MergeLists(Short(a), b, c), MergeLists(Short(a), b, run));

// The same operations on lists of a library's numbers, which the presence
// test answers through a bitmap of the numbers rather than a hash table.
template <typename Operation>
void OnLibraryNumbers(benchmark::State& state, Operation operation) {
  const int n = int(state.range(0));
  const Lists& lists = ListsOf(n, Numbers::kLibrary);
  RunControl run;
  run.set_running(true);
  for (auto _ : state) benchmark::DoNotOptimize(operation(lists.a, lists.b, run));
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_key"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void IntersectLibrary(benchmark::State& s) { OnLibraryNumbers(s, IntersectLists); }
void SubtractLibrary(benchmark::State& s) { OnLibraryNumbers(s, SubtractList); }
void MergeLibrary(benchmark::State& s) { OnLibraryNumbers(s, MergeLists); }
BENCHMARK(IntersectLibrary)->Apply(Sizes);
BENCHMARK(SubtractLibrary)->Apply(Sizes);
BENCHMARK(MergeLibrary)->Apply(Sizes);

// A word beginning's slot: the lists of 5,000 words of a library of
// `articles` articles, one per category in turn, with Zipf sizes (word w is
// in articles / 2 / (w + 1) of them, at least one), each in article order,
// merged one after another as the dictionary walk merges them. per_key
// counts the keys of all the lists.
void SlotOfABeginning(benchmark::State& state) {
  const int articles = int(state.range(0));
  std::mt19937 random(20261225);
  std::vector<PostingList> lists;
  qsizetype keys = 0;
  for (int w = 0; w < 5000; ++w) {
    std::vector<uint32_t> codes(std::max(1, articles / 2 / (w + 1)));
    for (uint32_t& code : codes) {
      const uint32_t article = random() % uint32_t(articles);
      code = (article % 11) << 24 | (1 + article / 11);
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    PostingList list;
    for (uint32_t code : codes) list += KeyOf(code);
    keys += KeyCount(list);
    lists.push_back(list);
  }
  RunControl run;
  run.set_running(true);
  for (auto _ : state) {
    SlotMerger slot;
    for (const PostingList& list : lists) slot.Merge(list, run);
    benchmark::DoNotOptimize(slot.slot());
  }
  state.counters["keys"] = double(keys);
  state.counters["per_key"] = benchmark::Counter(
      double(keys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(SlotOfABeginning)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvane

BENCHMARK_MAIN();
