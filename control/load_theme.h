#pragma once

namespace melodeck {

class Form_Main;

// Loads the theme named by Theme: its layout and styles, fonts, skins and sound effects;
// sizes and scales the jukebox surface; then builds the current folder's list, paints the
// zone list and composes the screen.
void LoadTheme(Form_Main& f);

}  // namespace melodeck
