// The composition's entry points, until the screen composition lands.
#include "render/composition.h"

namespace melodeck {

void RedrawJukebox(JukeboxState&, JukeboxScreen& screen) { screen.Picture_Main.Refresh(); }
void PageAnim(JukeboxState& s, JukeboxScreen& screen, const QString&) { RedrawJukebox(s, screen); }

}  // namespace melodeck
