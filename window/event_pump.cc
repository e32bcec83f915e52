/*
 * Stamps the time before processing events, so a nested Pump() within the interval returns at
 * once.
 */
#include "window/event_pump.h"

#include <QCoreApplication>

namespace sorvane {

void EventPump::Pump() {
  const std::chrono::nanoseconds now = clock_.Now();
  if (last_ && now - *last_ < interval_) return;
  last_ = now;
  QCoreApplication::processEvents();
}

}  // namespace sorvane
