/*
 * Every path handed out comes from Resource(), which registers the embedded resources first, so it
 * can be loaded right away. RenderPicture() has DrawPicture() fill a transparent image counted in
 * device pixels, greys it on request and tags it with the pixel ratio last.
 */
#include "window/pictures.h"

#include <QImage>
#include <QPainter>
#include <array>

#include "engine/categories.h"
#include "window/picture_drawing.h"

// The resources live in a static library: they are registered explicitly.
static void InitWindowResources() {
  // Runs on the first call only; Q_INIT_RESOURCE must stand outside any namespace, hence this
  // function's place.
  static const bool done = [] {
    Q_INIT_RESOURCE(window);
    return true;
  }();
  (void)done;
}

namespace sorvane {
namespace {

QString Resource(const char* name) {
  InitWindowResources();
  return QStringLiteral(":/window/") + QLatin1String(name);
}

// Resting grey: the luminance, lifted a little so that the drawing keeps
// its contrast without looking dark.
void MakeGrey(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = line[x];  // premultiplied
      const int alpha = qAlpha(pixel);
      if (alpha == 0) continue;
      // Undoes the premultiplication; alpha 0, skipped above, would divide by zero.
      const int grey = qGray(pixel) * 255 / alpha;
      // Maps 0..255 to 64..255 (black to 64, white to 64 + 191 = 255), then premultiplies again,
      // so no channel exceeds alpha.
      const int lifted = (64 + grey * 3 / 4) * alpha / 255;
      line[x] = qRgba(lifted, lifted, lifted, alpha);
    }
  }
}

}  // namespace

QString CategoryImagePath(int button) {
  static constexpr std::array<const char*, kCategoryCount> kNames = {
      "category_01_textes.svg",  "category_02_europe.svg",       "category_03_jurisprudences.svg",
      "category_04_clauses.svg", "category_05_juridictions.svg", "category_06_procedures.svg",
      "category_07_lettres.svg", "category_08_adresses.svg",     "category_09_glossaire.svg",
      "category_10_vie.svg",     "category_11_divers.svg"};
  // Button 1 is entry 0; at() throws for a number outside 1..11.
  return Resource(kNames.at(button - 1));
}

QString SelectAllPicturePath() { return Resource("select_all.svg"); }
QString SelectNonePicturePath() { return Resource("select_none.svg"); }
QString InvertSelectionPicturePath() { return Resource("select_invert.svg"); }
QString CancelCrossPicturePath() { return Resource("cancel_cross.svg"); }
QString WindowIconPath() { return Resource("window_icon.svg"); }

QPixmap RenderPicture(const QString& path, QSize size, qreal dpr, bool grey) {
  QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The block ends the painter before the pixels are changed.
    QPainter painter(&image);
    DrawPicture(path, painter, image.rect());
  }
  if (grey) MakeGrey(image);
  // Set after drawing: until then image.rect() and the painter agree on device pixels.
  image.setDevicePixelRatio(dpr);
  return QPixmap::fromImage(image);
}

QIcon PictureIcon(const QString& path) { return QIcon(path); }

QCursor PresserCursor(qreal dpr) {
  const QPixmap hand = RenderPicture(Resource("presser_cursor.svg"), QSize(32, 32), dpr);
  return QCursor(hand, 12, 2);
}

}  // namespace sorvane
