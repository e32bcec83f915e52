// ProgressLine: how far sorvane-build-library has gone, on one line of a
// terminal that rewrites itself ("\rgenerating the articles 42 %"), once the
// build has taken longer than a threshold: a small build prints nothing.
// Each stage replaces the one before on the same line; the line is ended
// when the progress is destroyed, if it was ever shown.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "base/clock.h"

namespace sorvane {

class ProgressLine {
 public:
  // Receives the text to print as it is (carriage return and line end
  // included).
  using Write = std::function<void(const QString& text)>;

  // The times are read on `clock`, which must outlive the progress.
  explicit ProgressLine(Write write, Clock& clock = SteadyClock(),
                        std::chrono::milliseconds threshold = std::chrono::milliseconds(500));
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Step `done` of `total` of `stage`: the line shows its percentage, at
  // most every kShowInterval while the stage stays the same.
  void Advance(const QString& stage, qint64 done, qint64 total);
  // A stage of unknown length, shown once the threshold has passed.
  void Begin(const QString& stage);

  static constexpr std::chrono::milliseconds kShowInterval{100};

 private:
  // Shows `text` for `stage` when due.
  void Show(const QString& stage, const QString& text);

  Write write_;
  Clock& clock_;
  std::chrono::nanoseconds threshold_;
  std::chrono::nanoseconds started_;
  std::optional<std::chrono::nanoseconds> shown_at_;
  QString stage_;  // the stage last shown
  QString text_;   // what the line last showed
};

}  // namespace sorvane
