#include "window/event_pump.h"

#include <QCoreApplication>

namespace sorvane {

void EventPump::Pump() {
  if (last_.isValid() && last_.elapsed() < interval_ms_) return;
  last_.start();
  QCoreApplication::processEvents();
}

}  // namespace sorvane
