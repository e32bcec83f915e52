/*
 * Scales design units to the nearest whole pixel.
 */
#include "window/twips.h"

#include <cmath>

namespace sorvane {

int Twips::Px(int twips) const { return static_cast<int>(std::lround(twips * pixels_per_twip_)); }

QSize Twips::Size(int width, int height) const { return QSize(Px(width), Px(height)); }

QRect Twips::Rect(int left, int top, int width, int height) const {
  const int x = Px(left);
  const int y = Px(top);
  // At 96 DPI, left 7 and width 16 span pixels 0 to 2, though Px(16) is 1.
  return QRect(x, y, Px(left + width) - x, Px(top + height) - y);
}

}  // namespace sorvane
