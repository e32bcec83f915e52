// The window's pictures, drawn from its SVG resources at the size and pixel
// ratio of the screen, so they stay crisp at 25 x 25 and at twice that.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace sorvane {

// Resource paths of the pictures.
QString CategoryImagePath(int button);  // 1..11, in tool-bar order
QString SelectAllPicturePath();
QString SelectNonePicturePath();
QString InvertSelectionPicturePath();
QString CancelCrossPicturePath();
QString WindowIconPath();

// The picture at `size` (device-independent pixels) for a pixel ratio of
// `dpr`. With `grey`, each colour becomes its shade of grey (alpha kept):
// the tool bar's resting look of a category image.
QPixmap RenderPicture(const QString& path, QSize size, qreal dpr, bool grey = false);

// A scalable icon of the picture (the three buttons, the window icon).
QIcon PictureIcon(const QString& path);

// "Presser": a pressing hand, hot spot at the tip of its finger.
QCursor PresserCursor(qreal dpr);

}  // namespace sorvane
