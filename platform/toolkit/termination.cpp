/*
 * Carries a signal out of its handler into the event loop: OnSignal writes the number as one byte
 * to a socket pair, and a notifier on the other end reads it, calls the handler or keeps the
 * number as pending, then quits the loop.
 */
#include "platform/toolkit/termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <utility>
#include <sys/socket.h>
#include <unistd.h>

namespace melodeck {

namespace {

int g_signalPipe[2] = {-1, -1};
bool g_requested = false;
int g_pending = 0;  // a signal handled while no handler was set
std::function<void(int)> g_handler;

void OnSignal(int sig) {
  const char byte = char(sig);
  // Only async-signal-safe work here; the event loop does the rest.
  [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

void QuitOnTerminationSignals() {
  // A second call finds the pair open and changes nothing.
  if (g_signalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char byte = 0;
    [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
    g_requested = true;
    const int sig = static_cast<unsigned char>(byte);
    if (g_handler)
      g_handler(sig);
    else
      g_pending = sig;
    QCoreApplication::quit();
  });
  // Installed last, so OnSignal can't run before its socket and notifier exist; when socketpair
  // fails, the signals keep their former action.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

bool TerminationRequested() { return g_requested; }

void SetTerminationHandler(std::function<void(int)> handler) {
  g_handler = std::move(handler);
  // The exchange clears the pending number before the call, so it is delivered once.
  if (g_handler && g_pending) g_handler(std::exchange(g_pending, 0));
}

}  // namespace melodeck
