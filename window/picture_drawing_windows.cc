#include <QImage>

#include "window/picture_drawing.h"

namespace sorvane {

// The PNG is rendered larger than any size the window asks for, so only
// ever scaled down, smoothly.
void DrawPicture(const QString& path, QPainter& painter, const QRect& target) {
  const QImage image(path);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target,
                    image.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace sorvane
