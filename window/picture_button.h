// PictureButton: a picture that acts as a button (Picture1, the red cross
// drawn over the left end of "&Annuler"). It emits clicked() when the left
// button is released over it.
#pragma once

#include <QString>
#include <QWidget>

namespace sorvane {

class PictureButton : public QWidget {
  Q_OBJECT

 public:
  PictureButton(const QString& picture_path, QWidget* parent);

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString picture_path_;
  bool pressed_ = false;
};

}  // namespace sorvane
