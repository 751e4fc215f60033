/*
 * Turns sizes in twips into pixels and makes the fonts for the settings windows.
 */
#include "settings/dialog_layout.h"

#include <QWidget>

#include "platform/toolkit/screen.h"
#include "render/placement.h"

namespace melodeck {

namespace {

// Divided as a double so that ToPixel does the rounding: at 15 twips a pixel, 38 gives 2.53 and so
// 3, where integer division would give 2.
int Pixels(int twips, int perPixel) { return ToPixel(double(twips) / perPixel); }

}  // namespace

QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Pixels(left, TwipsPerPixelX()), Pixels(top, TwipsPerPixelY()), Pixels(width, TwipsPerPixelX()),
               Pixels(height, TwipsPerPixelY()));
}

void SetClientSizeTwips(QWidget* window, int width, int height) {
  window->setFixedSize(Pixels(width, TwipsPerPixelX()), Pixels(height, TwipsPerPixelY()));
}

void CentreOnScreen(QWidget* window) {
  const QSize screen = ScreenSizePixels();
  // Uses the window's current size, so the size must be set first.
  window->move(ToPixel(screen.width() / 2.0 - window->width() / 2.0),
               ToPixel(screen.height() / 2.0 - window->height() / 2.0));
}

QFont FontOf(const QStringList& families, double points) {
  QFont font;
  font.setFamilies(families + QStringList{QStringLiteral("DejaVu Sans")});
  // Points to pixels at 96 dpi: 8.25 * 96 / 72 = 11.
  font.setPixelSize(ToPixel(points * 96 / 72));
  font.setWeight(QFont::Normal);  // set, so that a bold frame caption never passes to it
  return font;
}

QFont StandardFont() {
  return FontOf({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed")}, 8.25);
}

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

}  // namespace melodeck
