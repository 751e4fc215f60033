#pragma once
// Fitting a theme's design onto the main window: the jukebox surface, the small video view,
// the zone-list caches and the scale from design pixels to surface pixels.

#include <QRect>
#include <QSize>
#include <QStringList>

#include <optional>

#include "model/state.h"
#include "render/jukebox_screen.h"

namespace melodeck {

// The largest design, zone list or cache side a theme may give, in design pixels.
constexpr int kMaxDesignSide = 8192;

// Where the surface and its boxes go, worked out from the theme, the settings and the main
// window's size; nothing is allocated yet.
struct SurfaceLayout {
  QSize design;   // W x H: the zone list, or with the main zone shown up to main.png's far corner
  QRect surface;  // Picture_Main in main-window pixels
  QRect video;    // Picture_MainVideo, same coordinates
  QSize cache;    // Picture_Cache and Picture_CacheHilight: the zone list at its origin
};

// The layout, or nullopt when the theme's sizes are junk (a design, zone-list or cache side
// that is not positive or over kMaxDesignSide). `log` receives a line for each problem,
// including position texts that are not numbers (they count as empty). `window` is the main
// window's size in pixels.
std::optional<SurfaceLayout> LayOutJukeboxSurface(const JukeboxState& s, QSize window, QStringList* log);

// Sizes the surface for the theme loaded in `s`: clears Picture_Main and places it, places
// Picture_MainVideo on black, sizes both zone-list caches on black, sets HALFTONE on the
// caches and the page-turn boxes, resets PlaylistScrollY and sets ScaleX = ScaleY (the
// smaller of the two factors, from the sizes the surface reports), with HALFTONE on the
// surface unless the scale is exactly 1. Returns false, logged and with nothing changed,
// when the theme's sizes are junk; false, logged, when a box cannot be allocated.
bool SizeJukeboxSurface(JukeboxState& s, JukeboxScreen& screen, QSize window);

}  // namespace melodeck
