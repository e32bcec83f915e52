// TabControl: SSTab1, a tab widget whose pages place their controls
// relative to the tab control itself, tab strip included, as the window's
// layout gives them. The controls follow wherever the widget puts its pages
// below the tabs (that depends on the style and the font).
#pragma once

#include <QRect>
#include <QTabWidget>
#include <vector>

namespace sorvane {

class TabControl : public QTabWidget {
  Q_OBJECT

 public:
  explicit TabControl(QWidget* parent = nullptr);

  // `control` is a child of one of the pages; `place` in pixels from the
  // top left corner of the tab control.
  void Place(QWidget* control, const QRect& place);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceAll();

  std::vector<std::pair<QWidget*, QRect>> places_;
};

}  // namespace sorvane
