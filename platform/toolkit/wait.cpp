#include "platform/toolkit/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace melodeck {

void ProcessEventsOnce() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Wait(double d, const MillisClock& now) {
  const double limit = d / 50;
  const double start = now();
  double elapsed = 0;
  do {
    elapsed = now() - start;
    ProcessEventsOnce();
  } while (elapsed < limit);
}

void Wait(double d) {
  QElapsedTimer timer;
  timer.start();
  Wait(d, [&timer] { return double(timer.nsecsElapsed()) / 1e6; });
}

}  // namespace melodeck
