#pragma once
// What the playback timer shows between redraws: the remaining time of the main zone, and at
// the change of track the queue sliding up one row and the next entry's row blinking. Queue
// rows are design pixels (PlaylistRowHeight high); they come from the queue boxes through
// PlaylistRowsAt and land on Picture_Main through the placement of the screen.

#include <QRegion>

#include "model/state.h"
#include "render/jukebox_screen.h"
#include "render/placement.h"

namespace melodeck {

// The remaining-time box of the main zone on Picture_Main: its part of the main skin, then
// RemainText centred in it.
void DrawRemainTime(JukeboxState& s, JukeboxScreen& screen);

// The queue box on Picture_Main, and the boxes of the main block a tick draws (its
// information lines and remaining time), in pixels.
PixelRect QueueBoxRect(const JukeboxState& s);
QRegion TickRegion(const JukeboxState& s);
// Shows a part of Picture_Main at once (what a tick drew there).
void RefreshRect(JukeboxScreen& screen, const PixelRect& r);
void RefreshRegion(JukeboxScreen& screen, const QRegion& r);
// The end of a tick: shows the tick's boxes that were drawn since the last tick showed them;
// all of them when something else has been painted meanwhile.
void RefreshTick(JukeboxState& s, JukeboxScreen& screen);
// The queue's rows from design y of its tall picture (Picture_Playlist, rows PlaylistRowHeight
// high from y 0), in the queue box: as many rows as the queue has, at most the box. Parts of
// the rows outside the picture leave the screen as it was.
void DrawQueueFrom(JukeboxState& s, JukeboxScreen& screen, int y);
// Step k (1..PlaylistRowHeight) of the queue sliding up one row: the rows from the playing
// entry's, k design pixels further down, in the queue box (as many rows as the queue has, at
// most the box). Parts of the rows outside Picture_Playlist leave the screen as it was.
void DrawQueueSlide(JukeboxState& s, JukeboxScreen& screen, int k);
// Half a blink of the next entry's row, at the top of the queue box: normal, or highlighted.
void DrawQueueBlink(JukeboxState& s, JukeboxScreen& screen, bool highlighted);

}  // namespace melodeck
