#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

#include "theme/theme_model.h"

namespace melodeck {

// The theme.ini of a theme folder, found without regard to letter case, or "" when the
// folder has none.
QString ThemeIniPath(const QString& themeFolder);

// How a theme number text reads.
enum class ThemeNumber {
  kOk,          // a decimal number in the 16-bit range (a fraction rounds, halves to even)
  kOutOfRange,  // a decimal number outside -32768..32767: saturated
  kInvalid,     // empty or not a decimal number: 0
};
ThemeNumber ParseThemeNumber(QStringView text, std::int16_t* value);

// Reads the layout and style keys of theme.ini into the model, every member overwritten:
// [zonelist], the block origins from [horitontal] when orientation is exactly "horizontal"
// and from [vertical] otherwise (with the log line " : Mode Horizontal" / " : Mode Vertical"),
// [BlockPlaylist], [BlockMain] and [zonecommand]. A missing or empty text key gives "";
// a number key that is missing, empty or not a number gives 0 and one log line naming it;
// ZoneListNbTracksParColonne is kept within 1..10 with a log line.
// Returns false, with a log line and the model untouched, when the folder or its
// theme.ini does not exist.
bool ReadThemeIni(const QString& themeFolder, const QString& orientation, ThemeModel* model);

// Reads the cell sections zonelistGauche1..10 and zonelistDroite1..10 into cells 1..10 of
// both sides of model->ZoneListPiste (logging " : LoadThemePositionPistes"); labels and key
// lists are kept as read, box values follow the number rule above. Returns false, with a
// log line and the model untouched, when the folder or its theme.ini does not exist.
bool LoadThemePositionPistes(const QString& themeFolder, ThemeModel* model);

}  // namespace melodeck
