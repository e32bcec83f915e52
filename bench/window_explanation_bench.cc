// The search window while a line is typed on the synthetic library of
// 50,000 articles (--articles=N for another size): 40-character lines
// (library words, some with a typo, a word beginning now and then, a phrase
// of the library's texts in one line of three) typed one key at a time, a
// key every 40 ms or every 200 ms (so that the explanation follows after
// each key), while a 1 ms heartbeat timer measures how long the event loop
// is kept from it. The longest stall is what the slowest keystroke waits
// for at most. `after_last_key_*` is how long after the last key the row
// shows the finished explanation of the whole line (150 ms of it the pause
// before an update begins). Run it under Xvfb (QT_QPA_PLATFORM=xcb) to
// measure the real window; offscreen otherwise.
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
#include <functional>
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

// Runs `on_event` whenever `watched` receives an event of `type`.
class EventWatch : public QObject {
 public:
  EventWatch(QObject* watched, QEvent::Type type, std::function<void()> on_event)
      : watched_(watched), type_(type), on_event_(std::move(on_event)) {
    watched_->installEventFilter(this);
  }
  ~EventWatch() override { watched_->removeEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == watched_ && event->type() == type_) on_event_();
    return false;
  }

 private:
  QObject* watched_;
  QEvent::Type type_;
  std::function<void()> on_event_;
};

const TypingLibrary& Bench() { return SyntheticTypingLibrary(kArticles); }

QString FortyCharacterLine(std::mt19937& random) {
  const QStringList& words = Bench().words;
  const QStringList& phrases = Bench().phrases;
  QString line;
  const bool with_phrase = random() % 3 == 0;
  while (line.size() < 40) {
    QString word = words[random() % words.size()];
    const unsigned kind = random() % 5;
    if (kind == 0 && word.size() > 3) word.remove(qsizetype(random() % word.size()), 1);
    if (kind == 1 && word.size() > 5) word = word.left(4) + u'*';
    if (with_phrase && line.size() < 20 && random() % 2 == 0) {
      word = u'"' + phrases[random() % phrases.size()] + u'"';
    }
    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
  }
  // The last key is not a space: it changes what the line means.
  return line.left(40).trimmed();
}

struct TypedLine {
  double longest_stall_ms = 0;
  double after_last_key_ms = 0;  // until the row shows the finished explanation
};

// Types `line` key by key, `key_interval_ms` apart, into Combo1: the longest
// gap between two heartbeats, and when the row shows a finished explanation
// (a tool tip without "en cours…") after the last key.
TypedLine TypeAndMeasure(FrmSorvane& window, const QString& line, int key_interval_ms) {
  QLineEdit* edit = window.findChild<QComboBox*>(QStringLiteral("Combo1"))->lineEdit();
  QWidget* row = window.findChild<QWidget*>(QStringLiteral("apercu"));
  edit->clear();
  QElapsedTimer clock;
  clock.start();
  qint64 last_beat = 0;
  qint64 last_key = -1;
  TypedLine measured;
  measured.after_last_key_ms = -1;
  QEventLoop loop;
  // Each Show() of the row sets its tool tip.
  EventWatch shown(row, QEvent::ToolTipChange, [&] {
    if (last_key < 0 || measured.after_last_key_ms >= 0) return;
    if (row->toolTip().endsWith(QStringLiteral("en cours…"))) return;
    measured.after_last_key_ms = (clock.nsecsElapsed() - last_key) / 1e6;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
  });
  QTimer heartbeat;
  heartbeat.setTimerType(Qt::PreciseTimer);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    measured.longest_stall_ms = std::max(measured.longest_stall_ms, (now - last_beat) / 1e6);
    last_beat = now;
  });
  heartbeat.start(1);
  int typed = 0;
  QTimer typist;
  QObject::connect(&typist, &QTimer::timeout, [&] {
    if (typed == line.size()) {
      typist.stop();
      // A row that never finishes ends the line after 5 s.
      QTimer::singleShot(5000, &loop, &QEventLoop::quit);
      return;
    }
    const QString key = line.mid(typed++, 1);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(edit, &release);
    if (typed == line.size()) last_key = clock.nsecsElapsed();
  });
  typist.start(key_interval_ms);
  last_beat = clock.nsecsElapsed();
  loop.exec();
  return measured;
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
  std::vector<double> stalls, after_last_key;
  int unfinished = 0;
  for (auto _ : state) {
    for (int i = 0; i < lines; ++i) {
      const TypedLine typed = TypeAndMeasure(window, FortyCharacterLine(random), key_interval_ms);
      stalls.push_back(typed.longest_stall_ms);
      if (typed.after_last_key_ms < 0) {
        ++unfinished;
      } else {
        after_last_key.push_back(typed.after_last_key_ms);
      }
    }
  }
  std::sort(stalls.begin(), stalls.end());
  state.counters["longest_stall_ms"] = stalls.back();
  state.counters["median_line_stall_ms"] = stalls[stalls.size() / 2];
  state.counters["unfinished"] = unfinished;
  if (after_last_key.empty()) return;
  std::sort(after_last_key.begin(), after_last_key.end());
  state.counters["after_last_key_p50_ms"] = after_last_key[after_last_key.size() / 2];
  state.counters["after_last_key_p99_ms"] = after_last_key[after_last_key.size() * 99 / 100];
  state.counters["after_last_key_max_ms"] = after_last_key.back();
  state.counters["within_300ms"] =
      double(std::upper_bound(after_last_key.begin(), after_last_key.end(), 300.0) -
             after_last_key.begin()) /
      double(lines * state.iterations());
}

// Lines typed fast enough that only the last key's update runs to its end;
// their count comes from --lines=N.
int kFastLines = 10;

void BM_TypingFast(benchmark::State& s) { Typing(s, 40, kFastLines); }
void BM_TypingWithPauses(benchmark::State& s) { Typing(s, 200, 5); }

BENCHMARK(BM_TypingFast)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypingWithPauses)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace sorvane

int main(int argc, char** argv) {
  sorvane::kArticles = sorvane::TakeArticlesOption(argc, argv, sorvane::kArticles);
  // --lines=N: the lines of the fast typing run.
  for (int i = 1; i < argc; ++i) {
    if (qstrncmp(argv[i], "--lines=", 8) == 0) {
      sorvane::kFastLines = std::max(1, QByteArray(argv[i] + 8).toInt());
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  }
  return sorvane::RunWidgetBenchmarks(argc, argv);
}
