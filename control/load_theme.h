#pragma once

#include <QString>

#include "model/state.h"

namespace melodeck {

class Form_Main;

// The folder of the theme named by Theme: <program folder>/themes/<Theme>.
QString ThemeFolder(const JukeboxState& s);

// Loads the theme named by Theme: its layout and styles, fonts, skins and sound effects;
// sizes and scales the jukebox surface to the primary screen; then builds the current
// folder's list, paints the zone list and composes the screen. A theme that cannot be read
// or laid out (no theme.ini, junk sizes) is logged and the default theme is loaded instead
// (Theme becomes "default" in memory). A way out taken while the load lets events through
// (a font's message box, the skins' decoding) ends it there: the caller checks Quitting().
void LoadTheme(Form_Main& f);

}  // namespace melodeck
