// Contrast of text against its background, as the accessibility guidelines
// for the web measure it: (L1 + 0.05) / (L2 + 0.05) of the two relative
// luminances, from 1 (same colour) to 21 (black on white). Normal text
// needs 4.5.
//   ContrastRatio(Qt::black, Qt::white) == 21
//   ContrastRatio(QColor(0x80, 0x80, 0x80), Qt::white) ~ 3.95
#pragma once

#include <QColor>

namespace sorvane {

inline constexpr double kReadableContrast = 4.5;

double ContrastRatio(const QColor& a, const QColor& b);

// `text` itself when it reaches `ratio` against `background`; otherwise
// `text` moved towards black (or white, on a dark background) just far
// enough to reach it, keeping its hue.
QColor WithContrast(const QColor& text, const QColor& background, double ratio = kReadableContrast);

}  // namespace sorvane
