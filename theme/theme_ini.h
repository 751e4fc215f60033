#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

#include "platform/ini/ini.h"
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

// The values of one theme.ini, from one parse of the file, read by the rule every theme value
// follows: a text trimmed ("" for a missing file, section or key and for an empty value), a
// number by ParseThemeNumber. The log lines about bad numbers are gathered and written in one
// go when the reader goes, so a theme with many bad keys costs one log opening.
class ThemeValues {
 public:
  explicit ThemeValues(const QString& file);
  ~ThemeValues();
  ThemeValues(const ThemeValues&) = delete;
  ThemeValues& operator=(const ThemeValues&) = delete;

  QString Text(const QString& section, const QString& key) const;
  // A missing, empty or non-numeric value gives 0 and one log line naming the key; a number
  // outside the 16-bit range is saturated, with a log line.
  std::int16_t Number(const QString& section, const QString& key);
  // As Number, except that a missing or empty value gives `fallback` without a log line, and
  // a non-numeric one gives `fallback` with one.
  std::int16_t NumberOr(const QString& section, const QString& key, std::int16_t fallback);
  void Log(const QString& line) { log_.append(line); }

 private:
  std::int16_t Parsed(const QString& section, const QString& key, const QString& text, std::int16_t fallback);

  IniSnapshot ini_;
  QStringList log_;
};

// A box and its styles: "X", "Y", "W", "H", then "Font", "FontSize", "FontColor" and, with
// `hilight`, "FontHilight", "FontSizeHilight", "FontColorHilight", each after `prefix`.
void ReadTextBox(ThemeValues& v, const QString& section, const QString& prefix, bool hilight, TextBoxStyle* t);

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
