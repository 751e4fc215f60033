/*
 * Switches between hourglass and arrow through the toolkit's override cursor, and blanks the
 * pointer of single windows. The state is read back from the toolkit, not kept here.
 */
#include "platform/toolkit/pointer.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace melodeck {

void SetApplicationPointer(AppPointer pointer) {
  const bool busy = QApplication::overrideCursor() != nullptr;
  if (pointer == AppPointer::Hourglass && !busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  // One override at most, so one restore gives every window its own pointer back.
  if (pointer == AppPointer::Arrow && busy) QApplication::restoreOverrideCursor();
}

AppPointer ApplicationPointer() {
  return QApplication::overrideCursor() ? AppPointer::Hourglass : AppPointer::Arrow;
}

void SetTransparentPointer(QWidget* window, bool transparent) {
  if (!window) return;
  if (transparent)
    window->setCursor(Qt::BlankCursor);
  else
    window->unsetCursor();
}

bool HasTransparentPointer(const QWidget* window) {
  // WA_SetCursor tells a cursor set on this window itself from one it inherits from its parent.
  return window && window->testAttribute(Qt::WA_SetCursor) && window->cursor().shape() == Qt::BlankCursor;
}

}  // namespace melodeck
