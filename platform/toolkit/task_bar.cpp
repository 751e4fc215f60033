#include "platform/toolkit/task_bar.h"

#include <QGuiApplication>
#include <QWidget>

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace melodeck {

void KeepOutOfTaskBar(QWidget* window) {
  if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* d = x11 ? x11->display() : nullptr;
  if (!d) return;
  const Window w = window->winId();  // makes the native window, not yet mapped
  const Atom states[2] = {XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False),
                          XInternAtom(d, "_NET_WM_STATE_SKIP_PAGER", False)};
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeAppend,
                  reinterpret_cast<const unsigned char*>(states), 2);
  XFlush(d);
}

}  // namespace melodeck
