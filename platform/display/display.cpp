/*
 * Picks the display backend for the running session and implements the one that refuses every
 * change. CreateDisplayBackend passes the cause to UnsupportedDisplayBackend, which hands it back
 * through `why` on each refused call.
 */
#include "platform/display/display.h"

#include <QGuiApplication>

#include "platform/display/xrandr_backend.h"
#include "platform/toolkit/screen.h"

namespace melodeck {

std::optional<DisplayMode> UnsupportedDisplayBackend::CurrentMode() {
  const QSize size = ScreenSizePixels();
  if (size.isEmpty()) return std::nullopt;
  return DisplayMode{size.width(), size.height(), ScreenDepthBits()};
}

bool UnsupportedDisplayBackend::TestMode(const DisplayMode&, QString* why) {
  if (why) *why = reason_;
  return false;
}

bool UnsupportedDisplayBackend::ApplyMode(const DisplayMode&, QString* why) {
  if (why) *why = reason_;
  return false;
}

std::unique_ptr<DisplayBackend> CreateDisplayBackend() {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    return std::make_unique<UnsupportedDisplayBackend>(QStringLiteral("pas de session X11"));
  // Open fills `why` on both paths that yield nullptr, so the fallback carries the exact cause.
  QString why;
  if (auto xrandr = XRandrBackend::Open(&why)) return xrandr;
  return std::make_unique<UnsupportedDisplayBackend>(why);
}

}  // namespace melodeck
