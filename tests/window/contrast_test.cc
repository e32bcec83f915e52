/*
 * Checks the contrast of two given colours, the shift of a text colour until it is readable on its
 * background, and the contrast measured from the pixels of a drawn image. The expected values of
 * the last two come from ContrastRatio itself, so when its own table fails, the other results mean
 * little. Drawn paints the words that are measured.
 */
#include "window/contrast.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>

#include "tests/support/posix_only.h"

namespace sorvane {
namespace {

TEST(ContrastRatio, FromOneToTwentyOne) {
  // The first two rows swap the colours, as the order must not matter. The greys 0x80 and 0x76 lie
  // on either side of the 4.5 that WithContrast is held to below.
  const struct {
    QColor a, b;
    double ratio;
  } cases[] = {
      {Qt::black, Qt::white, 21.0},
      {Qt::white, Qt::black, 21.0},
      {QColor(0x80, 0x80, 0x80), Qt::white, 3.95},
      {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
      {QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56), 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01)
        << c.a.name().toStdString() << " on " << c.b.name().toStdString();
  }
}

TEST(WithContrast, MovesTheTextJustFarEnough) {
  const struct {
    QColor text, background;
  } cases[] = {
      {QColor(0xa0, 0xa0, 0xa0), QColor(0xe3, 0xe3, 0xe3)},  // grey hint on a light face
      {QColor(0x60, 0x80, 0xc0), QColor(0xf0, 0xf0, 0xf0)},  // a blue keeps its hue
      {QColor(0x60, 0x60, 0x60), QColor(0x30, 0x30, 0x30)},  // dark theme: towards white
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.name().toStdString());
    const QColor moved = WithContrast(c.text, c.background);
    EXPECT_GE(ContrastRatio(moved, c.background), 4.5);
    EXPECT_LT(ContrastRatio(moved, c.background), 4.6);
    // Qt gives a grey the hue -1, so for the grey rows this checks that no tint creeps in.
    EXPECT_NEAR(moved.hslHueF(), c.text.hslHueF(), 0.01);
  }
  const QColor dark(0x30, 0x30, 0x30);
  EXPECT_EQ(WithContrast(dark, Qt::white), dark) << "readable already";
}

// Text drawn in `colour` on a light grey, in a font large enough that its
// strokes' middles take the colour itself.
QImage Drawn(const QColor& colour, const QString& text = QStringLiteral("Illisible")) {
  QImage image(200, 40, QImage::Format_ARGB32);
  // A new QImage has uninitialised pixels, so the fill must precede the drawing.
  image.fill(QColor(0xf0, 0xf0, 0xf0));
  QPainter painter(&image);
  QFont font;
  font.setPixelSize(28);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(image.rect(), Qt::AlignCenter, text);
  return image;
}

TEST(MeasureDrawnText, TheTextIsAsReadableAsItsColourWhereItsStrokesAreWhole) {
  POSIX_ONLY_TEST(
      "the fonts of the Linux desktop that the window's sizes and contrasts are measured with");
  for (const QColor colour : {QColor(Qt::black), QColor(0x80, 0x80, 0x80), QColor(0xb0, 0, 0)}) {
    SCOPED_TRACE(colour.name().toStdString());
    const DrawnTextContrast drawn = MeasureDrawnText(Drawn(colour));
    EXPECT_EQ(drawn.background, QColor(0xf0, 0xf0, 0xf0));
    // One for each letter of "Illisible" at least; the dots of its i's may count apart.
    EXPECT_GE(drawn.glyphs, 9);
    EXPECT_NEAR(drawn.ratio, ContrastRatio(colour, QColor(0xf0, 0xf0, 0xf0)), 0.05);
  }
}

TEST(MeasureDrawnText, TheWeakestGlyphDecides) {
  QImage image = Drawn(Qt::black, QStringLiteral("noir"));
  {
    QPainter painter(&image);
    // Its ratio is about 2.3, against 18.4 for the black word, and it stands clear of the centred
    // text so that its rectangle comes back exactly.
    painter.fillRect(QRect(180, 10, 3, 3), QColor(0xa0, 0xa0, 0xa0));  // a grey square
  }
  const DrawnTextContrast drawn = MeasureDrawnText(image);
  EXPECT_NEAR(drawn.ratio, ContrastRatio(QColor(0xa0, 0xa0, 0xa0), QColor(0xf0, 0xf0, 0xf0)), 0.05);
  EXPECT_EQ(drawn.weakest, QRect(180, 10, 3, 3));

  // Pixels of alpha 0 are not looked at: neither background nor ink.
  image.fill(Qt::transparent);
  EXPECT_EQ(MeasureDrawnText(image).glyphs, 0);
  // With no glyph the ratio is the highest there is, so a minimum alone would pass an empty image:
  // check glyphs too.
  EXPECT_EQ(MeasureDrawnText(image).ratio, 21);
}

}  // namespace
}  // namespace sorvane
