#pragma once

namespace melodeck {

// SIGTERM, SIGINT and SIGHUP end the event loop normally instead of killing the process, so
// that what the program set up (a display mode) is undone on the way out. Call once, after
// the QApplication is made.
void QuitOnTerminationSignals();

}  // namespace melodeck
