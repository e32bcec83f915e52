// Parsing one criteria line of 128 KiB, 256 KiB and 1 MiB characters, of
// four kinds: distinct words ("mot mot ..."), word beginnings ("mot* ..."),
// one-letter beginnings ("x* y* ...", each too short for the dictionary, so
// each a phrase) and phrases ("\"mot mot\" ..."). Distinct words are the hard case for the
// removal of repeated words: none is removed, so each must be checked
// against all the others. "per_char" is the time divided by the length.
#include <benchmark/benchmark.h>

#include <map>
#include <random>

#include "engine/query_parser.h"

namespace sorvane {
namespace {

enum class LineKind { kWords, kBeginnings, kOneLetterBeginnings, kPhrases };

// Letters only, 4 to 9 of them, so that every word is eligible.
QString RandomWord(std::mt19937& random) {
  QString word;
  const int length = 4 + int(random() % 6);
  for (int i = 0; i < length; ++i) word += QChar(char16_t(u'a' + random() % 26));
  return word;
}

const QString& LineOf(LineKind kind, qsizetype length) {
  static std::map<std::pair<LineKind, qsizetype>, QString> cache;
  auto [it, fresh] = cache.try_emplace({kind, length});
  if (!fresh) return it->second;
  std::mt19937 random{unsigned(length)};
  QString& line = it->second;
  while (line.size() < length) {
    if (!line.isEmpty()) line += u' ';
    switch (kind) {
      case LineKind::kWords:
        line += RandomWord(random);
        break;
      case LineKind::kBeginnings:
        line += RandomWord(random) + u'*';
        break;
      case LineKind::kOneLetterBeginnings:
        line += QChar(char16_t(u'a' + random() % 26)) + u'*';
        break;
      case LineKind::kPhrases:
        line += u'"' + RandomWord(random) + u' ' + RandomWord(random) + u'"';
        break;
    }
  }
  return line;
}

void BM_ParseQueryLine(benchmark::State& state, LineKind kind) {
  const QString& line = LineOf(kind, state.range(0));
  for (auto _ : state) {
    TermLists lists;
    ParseQueryLine(line, lists);
    benchmark::DoNotOptimize(lists.motet.size());
  }
  state.counters["per_char"] =
      benchmark::Counter(double(line.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}

// Lines of 128 KiB, 256 KiB and 1 MiB.
void LineLengths(benchmark::internal::Benchmark* b) {
  b->Arg(128 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_ParseQueryLine, words, LineKind::kWords)->Apply(LineLengths);
BENCHMARK_CAPTURE(BM_ParseQueryLine, beginnings, LineKind::kBeginnings)->Apply(LineLengths);
BENCHMARK_CAPTURE(BM_ParseQueryLine, one_letter_beginnings, LineKind::kOneLetterBeginnings)
    ->Apply(LineLengths);
BENCHMARK_CAPTURE(BM_ParseQueryLine, phrases, LineKind::kPhrases)->Apply(LineLengths);

}  // namespace
}  // namespace sorvane

BENCHMARK_MAIN();
