/*
 * Draws a picture as a widget and reports a click when a left press is followed by a left release
 * inside the widget, pressed_ carrying the press over to the release.
 */
#include "window/picture_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "window/pictures.h"

namespace sorvane {

PictureButton::PictureButton(const QString& picture_path, QWidget* parent)
    : QWidget(parent), picture_path_(picture_path) {}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, RenderPicture(picture_path_, size(), devicePixelRatioF()));
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
  // Pressing another button while the left one is held clears the flag, so that click is dropped.
  pressed_ = event->button() == Qt::LeftButton;
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click) emit clicked();
}

}  // namespace sorvane
