#pragma once

#include <functional>

namespace melodeck {

// Milliseconds of a monotonic clock.
using MillisClock = std::function<double()>;
// One pass of a wait: handles the pending window events, or sleeps in the event loop until
// one arrives or `maxWaitMs` milliseconds have gone by (no sleep for 0 or less).
using EventPump = std::function<void(double maxWaitMs)>;

// Returns once d / 50 milliseconds have gone by, processing the pending window events at
// least once: each pass measures the time and pumps the events, sleeping in the event loop
// until the next event or the end of the wait, so a wait does not keep a core busy; the loop
// ends at the first pass that began with the time up (Wait(300) is about 6 ms, one animation
// frame). Handlers that run inside it see the input guard set and return at once.
void Wait(double d);
void Wait(double d, const MillisClock& now);
void Wait(double d, const MillisClock& now, const EventPump& pump);

// The event pump of Wait.
void PumpEvents(double maxWaitMs);

// Processes the pending window events once.
void ProcessEventsOnce();

}  // namespace melodeck
