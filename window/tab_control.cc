#include "window/tab_control.h"

#include <QEvent>
#include <QStackedWidget>

namespace sorvane {

TabControl::TabControl(QWidget* parent) : QTabWidget(parent) {
  // The pages sit in the widget's stack; it moves when the tab strip's
  // height is known.
  if (auto* stack = findChild<QStackedWidget*>()) stack->installEventFilter(this);
}

void TabControl::Place(QWidget* control, const QRect& place) {
  places_.emplace_back(control, place);
  control->setGeometry(place.translated(-control->parentWidget()->mapTo(this, QPoint(0, 0))));
}

bool TabControl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize) PlaceAll();
  return QTabWidget::eventFilter(watched, event);
}

void TabControl::PlaceAll() {
  for (const auto& [control, place] : places_) {
    control->setGeometry(place.translated(-control->parentWidget()->mapTo(this, QPoint(0, 0))));
  }
}

}  // namespace sorvane
