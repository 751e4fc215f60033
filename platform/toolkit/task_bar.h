#pragma once

class QWidget;

namespace melodeck {

// Keeps a top-level window out of the task bar and the pager: under X11 the window asks for
// the states _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER, which the toolkit keeps
// when it maps the window. Call before the window is first shown; elsewhere than under X11
// it does nothing.
void KeepOutOfTaskBar(QWidget* window);

}  // namespace melodeck
