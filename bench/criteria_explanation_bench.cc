// The explanation of criteria lines as they are typed, on the synthetic
// library of 50,000 articles held in memory (--articles=N for another
// size): one update for each of 1,000 lines drawn from the library's words
// (some with a typo, some word beginnings, some exclusions, no phrase), one
// for each of 300 lines with phrases cut from its texts, one for each of
// 200 lines of short-word phrases ("de la", "le co") beside the search of
// the same line, and the suggestions for absent words against the whole
// dictionary. Each run reports the median, the 99th percentile and the
// longest time in milliseconds; the updates also the longest slice between
// two pauses; the quality runs how often the typed word's own word is among
// the suggestions and first.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "bench_options_support.h"
#include "database/article_database.h"
#include "engine/headless_search_window.h"
#include "engine/run_control.h"
#include "engine/search_command.h"
#include "explain/criteria_explanation.h"
#include "explain/word_suggestions.h"
#include "tests/support/forwarding_library.h"
#include "typing_library_support.h"

namespace sorvane {
namespace {

using namespace std::chrono_literals;

int kArticles = 50000;
constexpr int kLines = 1000;

const TypingLibrary& Bench() { return SyntheticTypingLibrary(kArticles); }

// One typo: a letter replaced, dropped, doubled or swapped with the next.
QString WithTypo(QString word, std::mt19937& random) {
  const qsizetype at = qsizetype(random() % word.size());
  switch (random() % 4) {
    case 0:
      word[at] = QChar(char16_t(u'a' + random() % 26));
      break;
    case 1:
      if (word.size() > 3) word.remove(at, 1);
      break;
    case 2:
      word.insert(at, word[at]);
      break;
    default:
      if (at + 1 < word.size()) std::swap(word[at], word[at + 1]);
  }
  return word;
}

QStringList Lines(int count, unsigned seed) {
  const QStringList& words = Bench().words;
  std::mt19937 random(seed);
  QStringList lines;
  for (int i = 0; i < count; ++i) {
    QStringList terms;
    const int n = 1 + int(random() % 3);
    for (int t = 0; t < n; ++t) {
      QString word = words[random() % words.size()];
      const unsigned kind = random() % 20;
      if (kind < 5) {
        word = WithTypo(word, random);
      } else if (kind < 8 && word.size() > 4) {
        word = word.left(3 + random() % (word.size() - 3)) + u'*';
      } else if (kind < 10 && t > 0) {
        word = u'-' + word;
      }
      terms << word;
    }
    lines << terms.join(u' ');
  }
  return lines;
}

// Lines with one or two phrases of the library's texts, alone, with a
// word, or excluded.
QStringList PhraseLines(int count, unsigned seed) {
  const QStringList& words = Bench().words;
  const QStringList& phrases = Bench().phrases;
  std::mt19937 random(seed);
  QStringList lines;
  for (int i = 0; i < count; ++i) {
    const QString phrase = u'"' + phrases[random() % phrases.size()] + u'"';
    const QString word = words[random() % words.size()];
    switch (random() % 4) {
      case 0:
        lines << phrase;
        break;
      case 1:
        lines << word + u' ' + phrase;
        break;
      case 2:
        lines << word + QStringLiteral(" -") + phrase;
        break;
      default:
        lines << phrase + QStringLiteral(" \"") + phrases[random() % phrases.size()] + u'"';
    }
  }
  return lines;
}

// Phrases of short pieces of words around a space of the library's texts:
// the last two or three letters of a word and the first two or three of
// the next ("le co", "es de", "ent la"), alone, two together, one excluded,
// or three as in "de la" "le co" -"pa re", which open the list.
QStringList ShortPhraseLines(int count, unsigned seed) {
  const QStringList& phrases = Bench().phrases;
  std::mt19937 random(seed);
  const auto piece = [&] {
    for (;;) {
      const QStringList words = phrases[random() % phrases.size()].split(u' ');
      const qsizetype at = qsizetype(random() % (words.size() - 1));
      const QString left = words[at].right(2 + qsizetype(random() % 2));
      const QString right = words[at + 1].left(2 + qsizetype(random() % 2));
      if (left.size() >= 2 && right.size() >= 2) return u'"' + left + u' ' + right + u'"';
    }
  };
  QStringList lines{QStringLiteral("\"de la\""), QStringLiteral("\"le co\""),
                    QStringLiteral("\"pa re\""), QStringLiteral("\"de la\" \"le co\" -\"pa re\"")};
  while (lines.size() < count) {
    switch (random() % 4) {
      case 0:
        lines << piece();
        break;
      case 1:
        lines << piece() + u' ' + piece();
        break;
      case 2:
        lines << piece() + QStringLiteral(" -") + piece();
        break;
      default:
        lines << piece() + u' ' + piece() + QStringLiteral(" -") + piece();
    }
  }
  return lines;
}

void ReportTimes(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["max_ms"] = ms.back();
}

// Whether a figure of the explanation is only an upper bound.
bool AnyAtMost(const CriteriaExplanation& explanation) {
  if (explanation.at_most) return true;
  for (const TermExplanation& term : explanation.terms) {
    if (term.at_most) return true;
  }
  return false;
}

// The work of the search of `line` without a limit ("illimité"), to its
// result file, in milliseconds.
double SearchMilliseconds(const QString& line, const QString& categories) {
  static KeptOpenLibrary library(*Bench().library);
  static QTemporaryDir dir;
  HeadlessSearchWindow window;
  window.set_criteria(line);
  window.set_pressed_categories(categories);
  window.set_answer_limit_index(4);
  RunControl run;
  QElapsedTimer clock;
  clock.start();
  SearchCommand(library, window, run, dir.filePath("select.tmp")).Run();
  return clock.nsecsElapsed() / 1e6;
}

// Each line explained to its end as the window does it (suggestions
// prepared ahead), with a pause after each slice that only notes the time,
// so the whole work is seen: the window shows it kExplanationSlice at a
// time. `incomplete` counts the lines past the work bound, `over_150ms`
// those that would not be complete 300 ms after the last key (150 ms of
// them the pause before the update), `max_slice_ms` is the longest the work
// held the thread between two pauses (`max_slice_cpu_ms` in processor time,
// which a loaded machine does not stretch), `at_most` the share of lines whose
// total is only an upper bound, `max_prepare_step_ms` the longest step of
// the reading ahead (the window's idle steps). With `against_search`, each
// line is also searched without a limit: `any_at_most` is the share of
// lines with any figure an upper bound, `searched_within_300ms` the lines
// whose search took less than 300 ms, `at_most_within_300ms` how many of
// them the explanation left with an upper bound, `search_p50_ms` and
// `search_max_ms` the searches' times.
void Update(benchmark::State& state, const QStringList& lines, const QString& categories,
            bool against_search = false) {
  ArticleLibrary& library = *Bench().library;
  CriteriaExplainer explainer(library);
  // The reading ahead, in the steps the window takes while idle.
  double longest_step = 0;
  for (bool done = false; !done;) {
    QElapsedTimer step;
    step.start();
    done = explainer.PrepareFor(std::chrono::milliseconds(5));
    longest_step = std::max(longest_step, step.nsecsElapsed() / 1e6);
  }
  state.counters["max_prepare_step_ms"] = longest_step;
  std::vector<double> ms;
  double longest_slice = 0;
  double longest_slice_cpu = 0;
  int over = 0;
  int incomplete = 0;
  int at_most = 0;
  int any_at_most = 0;
  int searched_within = 0;
  int at_most_within = 0;
  std::vector<double> search_ms;
  for (auto _ : state) {
    for (const QString& line : lines) {
      ExplanationRequest request;
      request.line = line;
      request.chosen_categories = categories;
      QElapsedTimer clock;
      clock.start();
      qint64 slice_start = 0;
      std::clock_t slice_cpu_start = std::clock();
      const auto slice_ends = [&] {
        const qint64 now = clock.nsecsElapsed();
        longest_slice = std::max(longest_slice, (now - slice_start) / 1e6);
        slice_start = now;
        const std::clock_t cpu = std::clock();
        longest_slice_cpu =
            std::max(longest_slice_cpu, double(cpu - slice_cpu_start) * 1e3 / CLOCKS_PER_SEC);
        slice_cpu_start = cpu;
      };
      const CriteriaExplanation explanation =
          explainer.Explain(request, [&](const CriteriaExplanation&) {
            slice_ends();
            return true;
          });
      slice_ends();
      benchmark::DoNotOptimize(explanation.answers);
      ms.push_back(clock.nsecsElapsed() / 1e6);
      if (ms.back() > 150) ++over;
      if (!explanation.complete) ++incomplete;
      if (explanation.at_most) ++at_most;
      if (AnyAtMost(explanation)) ++any_at_most;
      if (!against_search) continue;
      search_ms.push_back(SearchMilliseconds(line, categories));
      if (search_ms.back() >= 300) continue;
      ++searched_within;
      if (AnyAtMost(explanation)) ++at_most_within;
    }
  }
  ReportTimes(state, ms);
  if (against_search) {
    state.counters["any_at_most"] = double(any_at_most) / double(ms.size());
    state.counters["searched_within_300ms"] = searched_within;
    state.counters["at_most_within_300ms"] = at_most_within;
    std::sort(search_ms.begin(), search_ms.end());
    state.counters["search_p50_ms"] = search_ms[search_ms.size() / 2];
    state.counters["search_max_ms"] = search_ms.back();
  }
  state.counters["max_slice_ms"] = longest_slice;
  state.counters["max_slice_cpu_ms"] = longest_slice_cpu;
  state.counters["over_150ms"] = over;
  state.counters["incomplete"] = incomplete;
  state.counters["at_most"] = double(at_most) / double(ms.size());
}

void BM_UpdateAllCategories(benchmark::State& s) {
  Update(s, Lines(kLines, 7), QStringLiteral("ABCDEFGHIJK"));
}
void BM_UpdateThreeCategories(benchmark::State& s) {
  Update(s, Lines(kLines, 7), QStringLiteral("ACJ"));
}
void BM_UpdatePhrasesAllCategories(benchmark::State& s) {
  Update(s, PhraseLines(300, 9), QStringLiteral("ABCDEFGHIJK"));
}
void BM_UpdatePhrasesThreeCategories(benchmark::State& s) {
  Update(s, PhraseLines(300, 9), QStringLiteral("ACJ"));
}
void BM_UpdateShortPhrasesAllCategories(benchmark::State& s) {
  Update(s, ShortPhraseLines(200, 5), QStringLiteral("ABCDEFGHIJK"), true);
}
void BM_UpdateShortPhrasesThreeCategories(benchmark::State& s) {
  Update(s, ShortPhraseLines(200, 5), QStringLiteral("ACJ"), true);
}

// The one walk of the dictionary the suggestions need, done once per window.
void BM_SuggestionsPrepare(benchmark::State& state) {
  Bench();  // the library is built before the clock starts
  for (auto _ : state) {
    WordSuggestions suggestions(Bench().library->dico());
    suggestions.Prepare();
  }
}

// Words with a typo that the dictionary does not hold.
void Suggest(benchmark::State& state, const QString& categories) {
  WordSuggestions suggestions(Bench().library->dico());
  suggestions.Prepare();
  const QStringList& words = Bench().words;
  std::mt19937 random(11);
  QStringList absent;
  while (absent.size() < 300) {
    const QString typo = WithTypo(words[random() % words.size()], random);
    if (!words.contains(typo)) absent << typo;
  }
  std::vector<double> ms;
  int found = 0;
  for (auto _ : state) {
    for (const QString& word : absent) {
      QElapsedTimer clock;
      clock.start();
      const QStringList close = suggestions.Suggest(word, categories);
      ms.push_back(clock.nsecsElapsed() / 1e6);
      found += close.isEmpty() ? 0 : 1;
    }
  }
  ReportTimes(state, ms);
  state.counters["with_suggestion"] = double(found) / double(ms.size());
}

// Typos of `edits` random edits (a letter replaced, dropped, added or
// swapped with the next) of words with articles, that no dictionary word
// is: is the word itself among the suggestions, and first?
void SuggestionQuality(benchmark::State& state) {
  const int edits = int(state.range(0));
  WordSuggestions suggestions(Bench().library->dico());
  suggestions.Prepare();
  const QStringList& words = Bench().words;
  QSet<QString> forms;
  for (const QString& word : words) forms.insert(SuggestionForm(word));
  std::mt19937 random(17 + edits);
  const auto edit = [&](QString word) {
    const qsizetype at = qsizetype(random() % word.size());
    const QChar letter(char16_t(u'a' + random() % 26));
    switch (random() % 4) {
      case 0:
        word[at] = letter;
        break;
      case 1:
        word.remove(at, 1);
        break;
      case 2:
        word.insert(at, letter);
        break;
      default:
        if (at + 1 < word.size()) std::swap(word[at], word[at + 1]);
    }
    return word;
  };
  std::vector<std::pair<QString, QString>> typos;  // typo, word
  while (typos.size() < 1000) {
    const QString& word = words[random() % words.size()];
    QString typo = word;
    for (int e = 0; e < edits; ++e) typo = edit(typo);
    if (typo.size() < 3 || forms.contains(SuggestionForm(typo))) continue;
    typos.push_back({typo, word});
  }
  int among = 0, first = 0;
  for (auto _ : state) {
    for (const auto& [typo, word] : typos) {
      const QStringList close = suggestions.Suggest(typo, QStringLiteral("ABCDEFGHIJK"));
      const QString form = SuggestionForm(word);
      for (qsizetype i = 0; i < close.size(); ++i) {
        if (SuggestionForm(close[i]) != form) continue;
        ++among;
        if (i == 0) ++first;
        break;
      }
    }
  }
  state.counters["among"] = double(among) / double(typos.size() * state.iterations());
  state.counters["first"] = double(first) / double(typos.size() * state.iterations());
}

// The close beginnings of beginnings of three to six letters of the
// library's words, one walk of the dictionary copy each.
void BM_CloseBeginnings(benchmark::State& state) {
  WordSuggestions suggestions(Bench().library->dico());
  suggestions.Prepare();
  const QStringList& words = Bench().words;
  std::mt19937 random(13);
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      const QString& word = words[random() % words.size()];
      const QString beginning = word.left(3 + random() % 4);
      QElapsedTimer clock;
      clock.start();
      benchmark::DoNotOptimize(suggestions.CloseBeginnings(beginning, 6));
      ms.push_back(clock.nsecsElapsed() / 1e6);
    }
  }
  ReportTimes(state, ms);
}

void BM_SuggestAllCategories(benchmark::State& s) { Suggest(s, QStringLiteral("ABCDEFGHIJK")); }
void BM_SuggestThreeCategories(benchmark::State& s) { Suggest(s, QStringLiteral("ACJ")); }

BENCHMARK(BM_UpdateAllCategories)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UpdateThreeCategories)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UpdatePhrasesAllCategories)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UpdatePhrasesThreeCategories)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UpdateShortPhrasesAllCategories)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UpdateShortPhrasesThreeCategories)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SuggestionsPrepare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SuggestAllCategories)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SuggestThreeCategories)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CloseBeginnings)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SuggestionQuality)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace sorvane

int main(int argc, char** argv) {
  sorvane::kArticles = sorvane::TakeArticlesOption(argc, argv, sorvane::kArticles);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
