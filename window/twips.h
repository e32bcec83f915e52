// Twips: converts the window's design units (1/1440 inch) to device-
// independent pixels at a logical DPI: 15 twips per pixel at 96 DPI.
#pragma once

#include <QRect>
#include <QSize>

namespace sorvane {

class Twips {
 public:
  explicit Twips(double logical_dpi) : pixels_per_twip_(logical_dpi / 1440.0) {}

  int Px(int twips) const;
  QSize Size(int width, int height) const;
  // Edges are converted one by one, so neighbouring controls that touch in
  // twips still touch in pixels: Rect(0, 0, 7845, 2820) is 523 x 188 at 96 DPI.
  QRect Rect(int left, int top, int width, int height) const;

 private:
  double pixels_per_twip_;
};

}  // namespace sorvane
