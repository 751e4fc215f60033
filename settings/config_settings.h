#pragma once
// The settings window's own copy of config.ini: read once when the window opens, edited in
// the window, and written back in one rewrite of the file on OK. Each key is described once,
// in the tables below, with its read mode and the control that shows it.

#include <QString>

#include <array>
#include <vector>

#include "control/load_config.h"
#include "platform/ini/ini.h"

namespace melodeck {

constexpr int kKeyRows = 15;

struct ConfigSettings {
  QString PositionLeft, PositionTop, PositionWidth, PositionHeight;
  QString VideoPositionLeft, VideoPositionTop, VideoPositionWidth, VideoPositionHeight;
  QString TactileMode;
  QString Orientation;
  QString StartPath;
  QString Theme;
  QString PlayTransitionSound;
  QString DefaultOrder;
  QString ShowCover, ShowFolderCover, ShowFileCover, ShowBigCover, ShowMp3CoverTag, ShowTrackNum;
  QString ShowMainZone, ActiveMainZone, ShowPlaylistZone, ActivePlaylistZone, ShowCommandZone, ActiveCommandZone;
  QString ManageCoin;
  // The pending key codes of the key rows (decimal texts, as read or captured).
  std::array<QString, kKeyRows> KeyAssignValues;
};

// What kind of control shows a [Main] key.
enum class ShownBy {
  kText,          // a text box, the value as typed
  kCheck,         // a check box, ticked when the value is "true"
  kOrientation,   // the Horizontal/Vertical pair: "vertical" selects Vertical
  kStartPath,     // the music folder's label
  kTheme,         // the theme list
  kDefaultOrder,  // the order list: "alpha", "playcount"
  kSwitch,        // a Yes/No pair: "true" selects Yes
};

struct MainKey {
  const char* key;
  ConfigReadMode mode;
  ShownBy shownBy;
  const char* control;  // objectName of the control (of the pair's group for a pair)
  QString ConfigSettings::*value;
};

// The [Main] keys of the window, in the order OK writes them.
const std::vector<MainKey>& MainKeys();

// The key rows: index i is KeyAssignValues[i] and the i-th row of Label_Key, Label_KeyValue
// and Command_KeyAssign.
struct KeyRow {
  const char* caption;  // Label_Key
  const char* key;      // [Key] key
  int screenRow;        // 1..15 from the top ("Config :" stands above "Quit :")
};
const std::array<KeyRow, kKeyRows>& KeyRows();

// Reads the window's keys from config.ini (every key in its read mode; [Key] values raw).
ConfigSettings ReadConfigSettings(const QString& configIni);

// The writes of OK, in order: the [Main] keys, then the fifteen [Key] keys, values unchanged.
std::vector<IniWrite> ConfigSettingsWrites(const ConfigSettings& settings);

}  // namespace melodeck
