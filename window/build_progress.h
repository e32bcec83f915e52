// BuildProgress: the small window "Préparation de la bibliothèque…" with a
// progress bar, shown while the working store of a library is built at
// start-up (the first open of a library, 6 s for 400,000 articles), or while
// this start waits for another's build of it. A build or a wait that ends
// sooner than the threshold shows nothing at all.
//
// Its observer goes to OpenArticleDatabase; the window appears once the
// build has taken longer than the threshold, follows the rows read (a bar
// without an end when their number is unknown) and closes when this object
// is destroyed. There is no other thread: the observer processes the
// window's paint events itself, a few times a second.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "base/build_progress_pace.h"
#include "base/clock.h"

class QLabel;
class QProgressBar;
class QWidget;

namespace sorvane {

class BuildProgress {
 public:
  // The threshold and the pace go by `clock`, which must outlive this object.
  explicit BuildProgress(std::chrono::milliseconds threshold = std::chrono::milliseconds(500),
                         Clock& clock = SteadyClock());
  ~BuildProgress();
  BuildProgress(const BuildProgress&) = delete;
  BuildProgress& operator=(const BuildProgress&) = delete;

  // For OpenOptions::on_rows_read: rows read so far, rows expected (0 when
  // unknown). Valid while this object lives.
  std::function<void(qint64 rows_read, qint64 rows_expected)> Observer();
  // For OpenOptions::on_waiting: the window says "Une autre fenêtre prépare
  // la bibliothèque…" over a bar without an end, until the rows of a build
  // of this start's own come (then it says what Observer() says).
  std::function<void()> WaitObserver();

  // The window, once shown; null before.
  QWidget* window() const { return window_.get(); }

 private:
  void OnRowsRead(qint64 rows_read, qint64 rows_expected);
  void OnWaiting();
  // Shows the window saying `text` (made the first time), the bar at
  // `done` thousandths of `steps` (steps 0: a bar without an end), and
  // paints it.
  void Show(const QString& text, int done, int steps);

  BuildProgressPace pace_;
  std::unique_ptr<QWidget> window_;
  QProgressBar* bar_ = nullptr;
  QLabel* label_ = nullptr;
};

}  // namespace sorvane
