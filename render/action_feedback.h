#pragma once
// What the actions show on the jukebox surface between two full redraws: the credit box of
// the main zone, the blink of a confirmed cell and the fade before a modal window. Each
// draws straight onto Picture_Main and refreshes it; the caller times the blinks.

#include "model/state.h"
#include "render/jukebox_screen.h"

namespace melodeck {

// The credit box of the main zone drawn again from the main skin, with the credit count in
// it when `withCredits`. Nothing while the main zone is hidden.
void DrawInsertCoinBox(JukeboxState& s, JukeboxScreen& screen, bool withCredits);

// One half of the blink of the confirmed cursor cell: the zone list laid down from
// Picture_Cache as the screen lays it, the cursor cell from Picture_CacheHilight when `lit`,
// and the credit box (with the count when `lit`, also in free play).
void DrawConfirmBlink(JukeboxState& s, JukeboxScreen& screen, bool lit);

// The fade skin stretched over the whole surface, just before a modal window opens.
void DrawFade(JukeboxState& s, JukeboxScreen& screen);

}  // namespace melodeck
