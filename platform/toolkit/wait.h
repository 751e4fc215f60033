#pragma once

#include <functional>

namespace melodeck {

// Milliseconds of a monotonic clock.
using MillisClock = std::function<double()>;

// Returns once d / 50 milliseconds have gone by, processing the pending window events at
// least once: each pass measures the time, pumps the events, and the loop ends at the first
// pass that began with the time up. It never sleeps (Wait(300) is about 6 ms, one animation
// frame). Handlers that run inside it see the input guard set and return at once.
void Wait(double d);
void Wait(double d, const MillisClock& now);

// Processes the pending window events once.
void ProcessEventsOnce();

}  // namespace melodeck
