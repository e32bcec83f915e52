/*
 * Derives contrast from relative luminance and, where it falls short, bisects the mix between the
 * text colour and black or white.
 */
#include "window/contrast.h"

#include <algorithm>
#include <cmath>

namespace sorvane {
namespace {

// Undoes the sRGB encoding of a channel in 0..1, as luminance adds up only in linear light.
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
  // Near luminance 0.18 black and white contrast about equally, 4.6 each; above it black gives
  // more, below it white.
  const QColor end = Luminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
  // The contrast grows with t: the smallest t that reaches the ratio.
  double low = 0;
  double high = 1;
  for (int step = 0; step < 20; ++step) {
    const double middle = (low + high) / 2;
    (ContrastRatio(Mix(text, end, middle), background) >= ratio ? high : low) = middle;
  }
  // high is 1 or a mix that passed, so an unreachable ratio gives practically the end colour.
  return Mix(text, end, high);
}

}  // namespace sorvane
