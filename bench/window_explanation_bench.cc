// The search window while a line is typed on the synthetic library of
// 50,000 articles (--articles=N for another size): 40-character lines
// (library words, some with a typo, a word beginning now and then) typed
// one key at a time, a key every 40 ms or every 200 ms (so that the
// explanation follows after each key), while a 1 ms heartbeat timer
// measures how long the event loop is kept from it. The longest stall is
// what the slowest keystroke waits for at most.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <random>

#include "base/settings_store.h"
#include "bench_options_support.h"
#include "database/article_database.h"
#include "engine/run_control.h"
#include "typing_library_support.h"
#include "window/frm_sorvane.h"

namespace sorvane {
namespace {

int kArticles = 50000;

const TypingLibrary& Bench() { return SyntheticTypingLibrary(kArticles); }

QString FortyCharacterLine(std::mt19937& random) {
  const QStringList& words = Bench().words;
  QString line;
  while (line.size() < 40) {
    QString word = words[random() % words.size()];
    const unsigned kind = random() % 5;
    if (kind == 0 && word.size() > 3) word.remove(qsizetype(random() % word.size()), 1);
    if (kind == 1 && word.size() > 5) word = word.left(4) + u'*';
    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
  }
  return line.left(40);
}

// Types `line` key by key, `key_interval_ms` apart, into Combo1, and gives
// the longest gap between two heartbeats in milliseconds.
double TypeAndMeasure(FrmSorvane& window, const QString& line, int key_interval_ms) {
  QLineEdit* edit = window.findChild<QComboBox*>(QStringLiteral("Combo1"))->lineEdit();
  edit->clear();
  QElapsedTimer clock;
  clock.start();
  qint64 last_beat = 0;
  double longest = 0;
  QTimer heartbeat;
  heartbeat.setTimerType(Qt::PreciseTimer);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, (now - last_beat) / 1e6);
    last_beat = now;
  });
  heartbeat.start(1);
  QEventLoop loop;
  int typed = 0;
  QTimer typist;
  QObject::connect(&typist, &QTimer::timeout, [&] {
    if (typed == line.size()) {
      // The explanation of the whole line has its turn before the end.
      QTimer::singleShot(300, &loop, &QEventLoop::quit);
      typist.stop();
      return;
    }
    const QString key = line.mid(typed++, 1);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(edit, &release);
  });
  typist.start(key_interval_ms);
  last_beat = clock.nsecsElapsed();
  loop.exec();
  return longest;
}

void Typing(benchmark::State& state, int key_interval_ms, int lines) {
  QTemporaryDir dir;
  IniSettingsStore settings(dir.filePath("TALVENA.ini"));
  RunControl run;
  StdExitEnd end;
  FrmSorvane window(*Bench().library, settings, run, end, dir.filePath("select.tmp"));
  window.show();
  // The first turn of the event loop reads the dictionary for the
  // suggestions: a stall of its own, once, before any typing.
  QEventLoop settle;
  QTimer::singleShot(0, &settle, &QEventLoop::quit);
  QElapsedTimer first_turn;
  first_turn.start();
  settle.exec();
  state.counters["first_turn_ms"] = first_turn.nsecsElapsed() / 1e6;

  std::mt19937 random(3);
  std::vector<double> stalls;
  for (auto _ : state) {
    for (int i = 0; i < lines; ++i) {
      stalls.push_back(TypeAndMeasure(window, FortyCharacterLine(random), key_interval_ms));
    }
  }
  std::sort(stalls.begin(), stalls.end());
  state.counters["longest_stall_ms"] = stalls.back();
  state.counters["median_line_stall_ms"] = stalls[stalls.size() / 2];
}

void BM_TypingFast(benchmark::State& s) { Typing(s, 40, 10); }
void BM_TypingWithPauses(benchmark::State& s) { Typing(s, 200, 5); }

BENCHMARK(BM_TypingFast)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypingWithPauses)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace sorvane

int main(int argc, char** argv) {
  sorvane::kArticles = sorvane::TakeArticlesOption(argc, argv, sorvane::kArticles);
  return sorvane::RunWidgetBenchmarks(argc, argv);
}
