// Reading RTF sources of 190 KB to 760 KB that switch code page before
// every letter: each \ansicpgN a number not seen before (nearly all of them
// unknown, read as Windows-1252), or the same few real code pages in turn.
// The time per byte must stay flat as the source grows.
#include <benchmark/benchmark.h>

#include <map>

#include "text/rtf_reader.h"

namespace sorvane {
namespace {

enum class Switches { kDistinct, kFewInTurn };

const QByteArray& SourceOf(Switches kind, qsizetype size) {
  static std::map<std::pair<Switches, qsizetype>, QByteArray> cache;
  auto [it, fresh] = cache.try_emplace({kind, size});
  if (!fresh) return it->second;
  static constexpr int kFew[] = {1250, 1251, 1253, 1255, 1258, 932};
  QByteArray& source = it->second;
  source = "{\\rtf1\\ansi ";
  for (int n = 0; source.size() < size; ++n) {
    const int code_page = kind == Switches::kDistinct ? 10000 + n : kFew[n % std::size(kFew)];
    source += "\\ansicpg" + QByteArray::number(code_page) + " \\'e0";
  }
  source += '}';
  return source;
}

void BM_CodePageSwitches(benchmark::State& state, Switches kind) {
  const QByteArray& source = SourceOf(kind, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(RtfDisplayedText(QByteArrayView(source)).size());
  state.counters["per_byte"] =
      benchmark::Counter(double(source.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

void SourceSizes(benchmark::internal::Benchmark* b) {
  b->Arg(190'000)->Arg(380'000)->Arg(760'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_CodePageSwitches, distinct, Switches::kDistinct)->Apply(SourceSizes);
BENCHMARK_CAPTURE(BM_CodePageSwitches, few_in_turn, Switches::kFewInTurn)->Apply(SourceSizes);

}  // namespace
}  // namespace sorvane

BENCHMARK_MAIN();
