#pragma once

class QWidget;

namespace melodeck {

// The application-wide pointer: the hourglass while an action runs, else the arrow. The
// arrow lets each window's own pointer show (the transparent one in keyboard operation).
enum class AppPointer { Arrow, Hourglass };
void SetApplicationPointer(AppPointer pointer);
AppPointer ApplicationPointer();

// A fully transparent pointer on a window and its children (keyboard operation), or the
// default one.
void SetTransparentPointer(QWidget* window, bool transparent);
bool HasTransparentPointer(const QWidget* window);

}  // namespace melodeck
