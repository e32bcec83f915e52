#include "window/event_pump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include "base/manual_clock.h"

namespace sorvane {
namespace {

using std::chrono::milliseconds;

// Each Pump() is given one waiting event; what counts is whether it was
// processed.
TEST(EventPump, ProcessesTheEventsAtMostOncePerIntervalAndAtOnceAfterRestart) {
  ManualClock clock;
  EventPump pump(clock, 10);
  QObject receiver;
  int processed = 0;
  auto pump_processes = [&] {
    const int before = processed;
    QMetaObject::invokeMethod(
        &receiver, [&] { ++processed; }, Qt::QueuedConnection);
    pump.Pump();
    return processed > before;
  };
  EXPECT_TRUE(pump_processes());  // the first pump
  clock.Advance(milliseconds(9));
  EXPECT_FALSE(pump_processes());
  clock.Advance(milliseconds(1));
  EXPECT_TRUE(pump_processes());  // an interval after the last processing
  EXPECT_FALSE(pump_processes());
  pump.Restart();
  EXPECT_TRUE(pump_processes());
  QCoreApplication::processEvents();  // no event left for the next test
}

}  // namespace
}  // namespace sorvane
