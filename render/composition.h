#pragma once
// The screen composition: Picture_Main composed from the painters' boxes, the skins and the
// jukebox state, and the page-turn animation.

#include <QString>

#include "model/state.h"
#include "render/jukebox_screen.h"

namespace melodeck {

// Settles the zone-list cursor, then repaints the whole jukebox surface and refreshes it.
void RedrawJukebox(JukeboxState& s, JukeboxScreen& screen);

// Turns the zone list to the page already in ZoneListPage: "+" forward, anything else back.
// Ends with RedrawJukebox.
void PageAnim(JukeboxState& s, JukeboxScreen& screen, const QString& Sens);

}  // namespace melodeck
