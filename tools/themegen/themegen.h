#pragma once

#include "tools/themegen/layout.h"

#include <QString>

namespace melodeck::themegen {

// Each step writes its files into the theme folder `dir` and returns false (after printing
// why) when one could not be written.
bool WriteSkins(const Layout& l, const QString& dir);
bool WriteKeyboard(const Layout& l, const QString& dir);
bool WriteThemeIni(const Layout& l, const QString& dir);
bool WriteSounds(const QString& dir);
bool CopyFont(const Layout& l, const QString& dir);
// Composes the jukebox screen and the on-screen keyboard from the skins already in `dir`;
// writes them into `docs` (default-theme-mockup.png, default-theme-keyboard.png) and the
// screen, scaled down, as the theme's preview.jpg.
bool WriteMockups(const Layout& l, const QString& dir, const QString& docs);

}  // namespace melodeck::themegen
