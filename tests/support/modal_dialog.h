#pragma once
// Acting on a modal dialog from inside its exec(), as a user would. Header-only.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace melodeck::test {

// Once a modal dialog of type T is open (the next one that opens, from the event loop of its
// exec()), runs `act` on it once. Gives up after `timeoutMs` when none opens.
template <class T>
void WhenModal(std::function<void(T&)> act, int timeoutMs = 20000) {
  auto* timer = new QTimer;
  auto* left = new int(timeoutMs / 5);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, left, act] {
    T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog && --*left > 0) return;
    timer->stop();
    timer->deleteLater();
    delete left;
    if (dialog) act(*dialog);
  });
  timer->start();
}

}  // namespace melodeck::test
