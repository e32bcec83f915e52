// Contrast of text against its background, as the accessibility guidelines
// for the web measure it: (L1 + 0.05) / (L2 + 0.05) of the two relative
// luminances, from 1 (same colour) to 21 (black on white). Normal text
// needs 4.5.
//   ContrastRatio(Qt::black, Qt::white) == 21
//   ContrastRatio(QColor(0x80, 0x80, 0x80), Qt::white) ~ 3.95
#pragma once

#include <QColor>
#include <QImage>

namespace sorvane {

inline constexpr double kReadableContrast = 4.5;
// The contrast a text's colour is chosen for, so that the text as drawn
// reaches kReadableContrast: smoothing draws the thin strokes of a small
// font lighter than their colour, a stem that falls between two columns of
// pixels at half its colour. In the help's examples at the usual scale, a
// grey chosen at 4.5:1 comes out at 2.4:1, one at 10:1 at 4.2:1.
inline constexpr double kChosenTextContrast = 12;

double ContrastRatio(const QColor& a, const QColor& b);

// `text` itself when it reaches `ratio` against `background`; otherwise
// `text` moved towards black (or white, on a dark background) just far
// enough to reach it, keeping its hue.
QColor WithContrast(const QColor& text, const QColor& background, double ratio = kReadableContrast);

// Text as drawn, in `image`: its background is the most frequent colour
// (pixels of alpha 0 are not looked at); a glyph is a connected run of
// pixels that stand out from it, as readable as its most contrasting pixel
// (antialiasing lightens the edges of a stroke, not its middle). The text
// is as readable as its least readable glyph; runs of fewer than
// `min_glyph_pixels` are left out (a lone pixel of a smoothed edge).
struct DrawnTextContrast {
  double ratio = 21;  // 21 when the image holds no glyph
  int glyphs = 0;
  QColor background;
  QRect weakest;  // the least readable glyph, in `image`
};
DrawnTextContrast MeasureDrawnText(const QImage& image, int min_glyph_pixels = 3);

}  // namespace sorvane
