/*
 * Turns colours into relative luminances and builds everything else on the ratio of two of them.
 * WithContrast searches a straight blend of two colours for one that passes that ratio.
 * MeasureDrawnText applies it to pixels in three passes: count colours to find the background,
 * rate each pixel against it, then group touching ink into glyphs and keep the weakest. Nothing is
 * shared between calls.
 */
#include "window/contrast.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <vector>

namespace sorvane {
namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
  return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
         0.0722 * Linear(colour.blueF());
}

QColor Mix(const QColor& from, const QColor& to, double t) {
  return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                          float(from.greenF() + (to.greenF() - from.greenF()) * t),
                          float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor WithContrast(const QColor& text, const QColor& background, double ratio) {
  if (ContrastRatio(text, background) >= ratio) return text;
  // At luminance 0.18 both ends do about equally well: black gives 0.23 / 0.05 = 4.6, white 1.05 /
  // 0.23 = 4.57. A higher ratio may be out of reach on a middling background; high then stays 1
  // and the result is plain black or white.
  const QColor end = Luminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
  // The contrast grows with t: the smallest t that reaches the ratio.
  double low = 0;
  double high = 1;
  for (int step = 0; step < 20; ++step) {
    const double middle = (low + high) / 2;
    (ContrastRatio(Mix(text, end, middle), background) >= ratio ? high : low) = middle;
  }
  // high, not low: it is the side that passed the test, unless no step did.
  return Mix(text, end, high);
}

DrawnTextContrast MeasureDrawnText(const QImage& picture, int min_glyph_pixels) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const int w = image.width();
  const int h = image.height();
  DrawnTextContrast result;
  QHash<QRgb, int> counts;
  QRgb background = 0;
  int most = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) == 0) continue;
      const int count = ++counts[pixel];
      if (count > most) {
        most = count;
        background = pixel;
      }
    }
  }
  // An empty or wholly transparent picture has no background to compare with, so the defaults
  // stand: ratio 21, no glyph.
  if (most == 0) return result;
  result.background = QColor::fromRgb(background);
  // Below this a pixel is the background's own shading, not ink.
  constexpr double kInk = 1.25;
  // Transparent pixels keep this 1, which is below kInk, so they never join a glyph.
  std::vector<double> contrast(size_t(w) * h, 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) != 0) {
        contrast[size_t(y) * w + x] = ContrastRatio(QColor::fromRgb(pixel), result.background);
      }
    }
  }
  std::vector<bool> seen(contrast.size(), false);
  std::vector<int> stack;
  for (int start = 0; start < int(contrast.size()); ++start) {
    if (seen[start] || contrast[start] < kInk) continue;
    // One glyph: the pixels of ink that touch, corners included.
    double best = 1;
    int pixels = 0;
    QRect box;
    stack.assign(1, start);
    // Marked when pushed, not when popped, so that a pixel with several ink neighbours is stacked
    // and counted once.
    seen[start] = true;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      ++pixels;
      best = std::max(best, contrast[at]);
      // Undoes y * w + x: with w = 10, index 23 is x 3, y 2.
      const int x = at % w;
      const int y = at / w;
      box |= QRect(x, y, 1, 1);
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const int next = ny * w + nx;
          if (!seen[next] && contrast[next] >= kInk) {
            seen[next] = true;
            stack.push_back(next);
          }
        }
      }
    }
    if (pixels < min_glyph_pixels) continue;
    ++result.glyphs;
    if (best < result.ratio) {
      result.ratio = best;
      result.weakest = box;
    }
  }
  return result;
}

}  // namespace sorvane
