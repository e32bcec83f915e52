/*
 * Measures each text on one line at falling sizes and returns the first size that fits; with no
 * rooms that is 8.
 */
#include "window/dialog_font.h"

#include <QFontMetricsF>
#include <algorithm>

namespace sorvane {

QFont FitDialogFont(QFont base, const std::vector<TextRoom>& rooms) {
  constexpr double kLargest = 8.0;
  constexpr double kSmallest = 6.0;
  for (double points = kLargest; points > kSmallest; points -= 0.5) {
    base.setPointSizeF(points);
    const QFontMetricsF metrics(base);
    const bool fits = std::all_of(rooms.begin(), rooms.end(), [&](const TextRoom& room) {
      return metrics.horizontalAdvance(room.text) <= room.width;
    });
    if (fits) return base;
  }
  // 6 points needs no measuring, being the answer either way.
  base.setPointSizeF(kSmallest);
  return base;
}

}  // namespace sorvane
