#include "platform/toolkit/screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace melodeck {

void DisableHighDpiScaling() {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qunsetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

QSize ScreenSizePixels() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const qreal ratio = screen->devicePixelRatio();
  const QSize logical = screen->geometry().size();
  return {int(std::nearbyint(logical.width() * ratio)), int(std::nearbyint(logical.height() * ratio))};
}

int ScreenDepthBits() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 0;
}

}  // namespace melodeck
