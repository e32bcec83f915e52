/*
 * Parses the SVG anew at each call and stretches it over `target`.
 */
#include <QSvgRenderer>

#include "window/picture_drawing.h"

namespace sorvane {

void DrawPicture(const QString& path, QPainter& painter, const QRect& target) {
  QSvgRenderer renderer(path);
  renderer.render(&painter, target);
}

}  // namespace sorvane
