// BuildProgressPace: when a display of the working store's build (the
// window at start-up, the line of sorvane-query on a terminal) shows the
// rows read, or the wait for another start's build. A build (or a wait)
// that ends within the threshold shows nothing at all;
// after it, the display is refreshed a few times a second. The rows are
// looked at one in 256: reading the clock for every row would cost more
// than the row itself.
#pragma once

#include <QtGlobal>
#include <chrono>
#include <optional>

#include "base/clock.h"

namespace sorvane {

// What both displays say while the store is built.
inline constexpr char16_t kPreparingText[] = u"Préparation de la bibliothèque…";
// What they say while this start waits for the build of another.
inline constexpr char16_t kWaitingText[] = u"Une autre fenêtre prépare la bibliothèque…";

class BuildProgressPace {
 public:
  // The times are read on `clock`, which must outlive the pace.
  explicit BuildProgressPace(Clock& clock,
                             std::chrono::milliseconds threshold = std::chrono::milliseconds(500))
      : clock_(clock), threshold_(threshold) {}

  // Whether the display shows `rows_read` now (the observer's count, from 1).
  bool Due(qint64 rows_read);
  // Whether the display shows the wait for another build now; called a few
  // tens of times a second, each call looks at the clock.
  bool DueWhileWaiting();

 private:
  bool DueAt(std::chrono::nanoseconds now);

  static constexpr qint64 kRowsPerLook = 256;
  static constexpr std::chrono::milliseconds kShowInterval{100};

  Clock& clock_;
  std::chrono::milliseconds threshold_;
  std::optional<std::chrono::nanoseconds> started_;
  std::optional<std::chrono::nanoseconds> shown_;
};

}  // namespace sorvane
