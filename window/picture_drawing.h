// Drawing one of the window's pictures into a rectangle. On Linux the
// picture is its SVG source, drawn at the size asked for; on Windows the
// build renders each SVG to a large PNG beforehand (the SVG module is not
// built there), kept under the SVG's resource name and scaled down here.
#pragma once

#include <QPainter>
#include <QRect>
#include <QString>

namespace sorvane {

// Draws the picture of resource `path` to fill `target` of `painter`.
void DrawPicture(const QString& path, QPainter& painter, const QRect& target);

}  // namespace sorvane
