#pragma once

namespace melodeck {

// SIGTERM, SIGINT and SIGHUP end the event loop normally instead of killing the process, so
// that what the program set up (a display mode) is undone on the way out. Call once, after
// the QApplication is made.
void QuitOnTerminationSignals();

// True once such a signal was handled. A signal handled while start-up pumps events, before
// the event loop runs, cannot end that loop: the caller must not enter it then.
bool TerminationRequested();

}  // namespace melodeck
