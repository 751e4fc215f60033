#pragma once

#include <functional>

namespace melodeck {

// SIGTERM, SIGINT and SIGHUP end the event loop normally instead of killing the process, so
// that what the program set up (a display mode) is undone on the way out. Call once, after
// the QApplication is made.
void QuitOnTerminationSignals();

// True once such a signal was handled. A signal handled while start-up pumps events, before
// the event loop runs, cannot end that loop: the caller must not enter it then.
bool TerminationRequested();

// What the program does on such a signal, on the GUI thread, before the event loop is told
// to end: the handler gets the signal's number. A signal handled before the handler is set
// is passed to it at once. An empty handler removes it.
void SetTerminationHandler(std::function<void(int signal)> handler);

}  // namespace melodeck
