/*
 * Places the video view, hidden at first, above the main surface.
 */
#include "render/jukebox_screen.h"

namespace melodeck {

JukeboxScreen::JukeboxScreen(QWidget* window) : Picture_Main(window), Picture_MainVideo(window) {
  Picture_MainVideo.SetVisible(false);
  Picture_MainVideo.raise();
}

}  // namespace melodeck
