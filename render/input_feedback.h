#pragma once
// What the key and touch handlers show on the jukebox surface between two full redraws: the
// flash of a cell chosen by its code or by a touch, the flash of a touched command row, and
// the queue box while it is dragged or slides back. Each draws where the screen composition
// draws the same thing and refreshes what it drew.

#include "model/state.h"
#include "render/jukebox_screen.h"

namespace melodeck {

// The cursor cell in its highlighted look (from Picture_CacheHilight), where the screen draws
// the zone-list cursor; shown whatever zone has the focus and in tactile mode too.
void DrawCellFlash(JukeboxState& s, JukeboxScreen& screen);

// The command row under the cursor (CommandCurrentIndex) in its highlighted look, where the
// command list shows it.
void DrawCommandRowFlash(JukeboxState& s, JukeboxScreen& screen);

// Tactile mode: the queue box scrolled as the drag stands (render/composition_steps.h,
// DrawTouchQueue); only the box is refreshed.
void ShowTouchQueue(JukeboxState& s, JukeboxScreen& screen);

// One frame of the queue sliding back: the rows from design y of the queue's tall picture in
// the queue box; only the box is refreshed.
void ShowQueueFrom(JukeboxState& s, JukeboxScreen& screen, int y);

}  // namespace melodeck
