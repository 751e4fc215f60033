/*
 * Waits while keeping the window alive: the shorter Wait overloads fill in a clock and a pump for
 * the full one, which alternates between measuring and pumping.
 */
#include "platform/toolkit/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace melodeck {

void ProcessEventsOnce() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void PumpEvents(double maxWaitMs) {
  // Written as a negated test so that NaN also takes the path without sleep.
  if (!(maxWaitMs > 0) || !QCoreApplication::instance()) {
    ProcessEventsOnce();
    return;
  }
  // The timer wakes the loop at the end of the wait when no other event comes first.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  // Rounded up so 0.4 ms doesn't become 0, and capped to fit an int.
  wake.start(int(std::min(std::ceil(maxWaitMs), 1e9)));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void Wait(double d, const MillisClock& now, const EventPump& pump) {
  const double limit = d / 50;
  const double start = now();
  double elapsed = 0;
  do {
    // Measured before pumping: with d = 300 the limit is 6, and a pass begun at 4 ms is followed
    // by another.
    elapsed = now() - start;
    pump(limit - elapsed);
  } while (elapsed < limit);
}

void Wait(double d, const MillisClock& now) { Wait(d, now, PumpEvents); }

void Wait(double d) {
  QElapsedTimer timer;
  timer.start();
  Wait(d, [&timer] { return double(timer.nsecsElapsed()) / 1e6; });
}

}  // namespace melodeck
