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
// Composes a jukebox screen from the skins already in `dir`; writes it to `mockupPath`
// and, scaled down, as the theme's preview.jpg.
bool WriteMockup(const Layout& l, const QString& dir, const QString& mockupPath);

}  // namespace melodeck::themegen
