#pragma once

#include <QSize>

namespace melodeck {

// The toolkit's sizes are in twips, 15 to a pixel at 96 dpi.
constexpr int kTwipsPerPixel = 15;
inline int TwipsPerPixelX() { return kTwipsPerPixel; }
inline int TwipsPerPixelY() { return kTwipsPerPixel; }

// Turns the toolkit's high-DPI scaling off, so that one toolkit pixel is one screen pixel.
// Call before the QApplication is made.
void DisableHighDpiScaling();

// While it lives (around the making of the QApplication), a toolkit that finds no display
// ends the program with one line on standard error, "<program>: no display ...", and the
// given exit status, instead of its own abort and advice. Messages of the toolkit's platform
// start-up are held back meanwhile and passed on when the guard goes.
class NoDisplayGuard {
 public:
  NoDisplayGuard(const char* program, int exitStatus);
  ~NoDisplayGuard();
  NoDisplayGuard(const NoDisplayGuard&) = delete;
  NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;
};

// The primary screen in physical pixels, and its colour depth in bits per pixel.
QSize ScreenSizePixels();
int ScreenDepthBits();

// Twips of the primary screen (pixels times the twips per pixel).
inline int ScreenWidthTwips() { return ScreenSizePixels().width() * TwipsPerPixelX(); }
inline int ScreenHeightTwips() { return ScreenSizePixels().height() * TwipsPerPixelY(); }

}  // namespace melodeck
