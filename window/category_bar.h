// The category tool bar barreécran: eleven toggle buttons, one per category
// in letter order ("Textes français" .. "Divers"). A click only flips a
// button; the search reads the buttons when it starts.
//
// Each button shows its image in grey, and in colour while the mouse is
// over it; a pressed button is drawn sunk into a tinted panel.
#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <array>

#include "window/category_letters.h"

namespace sorvane {

class CategoryButton : public QAbstractButton {
  Q_OBJECT

 public:
  // `button` 1..11; `size` the button, `image_size` its picture.
  CategoryButton(int button, QSize size, QSize image_size, QWidget* parent);
  QSize sizeHint() const override { return size_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int button_;
  QSize size_;
  QSize image_size_;
  // The two images, drawn for the pixel ratio of the last paint.
  qreal images_dpr_ = 0;
  QPixmap colour_;
  QPixmap grey_;
};

class CategoryBar : public QFrame {
  Q_OBJECT

 public:
  // `button_size` and `image_size` in pixels; buttons fill the bar from its
  // left end. All eleven are pressed.
  CategoryBar(QSize button_size, QSize image_size, QWidget* parent);

  // `button` 1..11.
  bool Pressed(int button) const;
  CategoryButton* Button(int button) const { return buttons_.at(button - 1); }

  ButtonStates States() const;
  void SetStates(const ButtonStates& pressed);
  void SelectAll();
  void SelectNone();
  void InvertSelection();

 private:
  std::array<CategoryButton*, kCategoryCount> buttons_{};
};

}  // namespace sorvane
