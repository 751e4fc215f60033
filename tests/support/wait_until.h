#pragma once

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <functional>

namespace melodeck::test {

// Polls cond (processing events in between) until it holds or the deadline passes.
inline bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  return true;
}

}  // namespace melodeck::test
