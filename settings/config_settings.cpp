/*
 * Carries the settings between config.ini and ConfigSettings by walking two tables, so that both
 * directions use the same key names. Rows of MainKeys hold a pointer to member, through which the
 * reader assigns and the writer fetches; rows of KeyRows are tied to KeyAssignValues by index
 * alone. The settings form walks the same tables to fill its controls. The writer only builds a
 * list: the form passes it to WriteIniBatch.
 */
#include "settings/config_settings.h"

namespace melodeck {

namespace {

constexpr ConfigReadMode kRaw = ConfigReadMode::kRaw;
// For values the form compares with lower-case words such as "true" or "vertical". Typed text, the
// music folder and the theme name stay raw; FillThemeList matches the theme's letter case.
constexpr ConfigReadMode kTrimLower = ConfigReadMode::kTrimLower;

}  // namespace

const std::vector<MainKey>& MainKeys() {
  using S = ConfigSettings;
  // The form finds text boxes and pairs by the control name, so it must match the objectName set
  // there, even where it differs from the key: ShowTrackNum is shown by Option_ShowTrackNumber.
  static const std::vector<MainKey> keys = {
      {"PositionLeft", kRaw, ShownBy::kText, "Text_PositionLeft", &S::PositionLeft},
      {"PositionTop", kRaw, ShownBy::kText, "Text_PositionTop", &S::PositionTop},
      {"PositionWidth", kRaw, ShownBy::kText, "Text_PositionWidth", &S::PositionWidth},
      {"PositionHeight", kRaw, ShownBy::kText, "Text_PositionHeight", &S::PositionHeight},
      {"VideoPositionLeft", kRaw, ShownBy::kText, "Text_VideoPositionLeft", &S::VideoPositionLeft},
      {"VideoPositionTop", kRaw, ShownBy::kText, "Text_VideoPositionTop", &S::VideoPositionTop},
      {"VideoPositionWidth", kRaw, ShownBy::kText, "Text_VideoPositionWidth", &S::VideoPositionWidth},
      {"VideoPositionHeight", kRaw, ShownBy::kText, "Text_VideoPositionHeight", &S::VideoPositionHeight},
      // Trimmed as the jukebox reads it: a blank before "true" must not switch touch off.
      {"TactileMode", kTrimLower, ShownBy::kCheck, "Check_Tactile", &S::TactileMode},
      {"Orientation", kTrimLower, ShownBy::kOrientation, "Option_Orientation", &S::Orientation},
      {"StartPath", kRaw, ShownBy::kStartPath, "Label_StartPath", &S::StartPath},
      {"Theme", kRaw, ShownBy::kTheme, "Combo_Theme", &S::Theme},
      {"PlayTransitionSound", kTrimLower, ShownBy::kSwitch, "Option_PlayTransitionSound", &S::PlayTransitionSound},
      {"DefaultOrder", kTrimLower, ShownBy::kDefaultOrder, "Combo_DefaultOrder", &S::DefaultOrder},
      {"ShowCover", kTrimLower, ShownBy::kSwitch, "Option_ShowCover", &S::ShowCover},
      {"ShowFolderCover", kTrimLower, ShownBy::kSwitch, "Option_ShowFolderCover", &S::ShowFolderCover},
      {"ShowFileCover", kTrimLower, ShownBy::kSwitch, "Option_ShowFileCover", &S::ShowFileCover},
      {"ShowBigCover", kTrimLower, ShownBy::kSwitch, "Option_ShowBigCover", &S::ShowBigCover},
      {"ShowMp3CoverTag", kTrimLower, ShownBy::kSwitch, "Option_ShowMP3TagCover", &S::ShowMp3CoverTag},
      {"ShowTrackNum", kTrimLower, ShownBy::kSwitch, "Option_ShowTrackNumber", &S::ShowTrackNum},
      {"ShowMainZone", kTrimLower, ShownBy::kSwitch, "Option_MainVisible", &S::ShowMainZone},
      {"ActiveMainZone", kTrimLower, ShownBy::kSwitch, "Option_MainActive", &S::ActiveMainZone},
      {"ShowPlaylistZone", kTrimLower, ShownBy::kSwitch, "Option_PlaylistVisible", &S::ShowPlaylistZone},
      {"ActivePlaylistZone", kTrimLower, ShownBy::kSwitch, "Option_PlaylistActive", &S::ActivePlaylistZone},
      {"ShowCommandZone", kTrimLower, ShownBy::kSwitch, "Option_CommandVisible", &S::ShowCommandZone},
      {"ActiveCommandZone", kTrimLower, ShownBy::kSwitch, "Option_CommandActive", &S::ActiveCommandZone},
      {"ManageCoin", kTrimLower, ShownBy::kSwitch, "Option_ManageCoin", &S::ManageCoin},
  };
  return keys;
}

const std::array<KeyRow, kKeyRows>& KeyRows() {
  // The index picks the value, screenRow only the height: "Quit :" has index 8 but row 10, so
  // BuildKeys puts it at y = 20 + 9 * 23 = 227. Form_Load finds the coin key by the exact text
  // "insertcoin". Too few rows would still compile and leave null keys, so kKeyRows must change
  // with the table.
  static const std::array<KeyRow, kKeyRows> rows = {{
      {"Up :", "haut", 1},
      {"Down :", "bas", 2},
      {"Left :", "gauche", 3},
      {"Right :", "droite", 4},
      {"Validation :", "Valider", 5},
      {"Back / Cancel :", "retour", 6},
      {"Insert Coin :", "insertcoin", 7},
      {"Switch Zone :", "gotonextzone", 8},
      {"Quit :", "Quitter", 10},
      {"Config :", "Config", 9},
      {"Preview Track :", "Preview", 11},
      {"Stop :", "Stop", 12},
      {"Play :", "Play", 13},
      {"Pause :", "Pause", 14},
      {"Next Track :", "Next", 15},
  }};
  return rows;
}

ConfigSettings ReadConfigSettings(const QString& configIni) {
  ConfigSettings s;
  const QString main = QStringLiteral("Main"), key = QStringLiteral("Key");
  // For the Theme row this assigns s.Theme from [Main] Theme, read raw.
  for (const MainKey& k : MainKeys()) s.*k.value = ReadConfigValue(configIni, main, QLatin1String(k.key), k.mode);
  for (int i = 0; i < kKeyRows; ++i)
    s.KeyAssignValues[size_t(i)] = ReadConfigValue(configIni, key, QLatin1String(KeyRows()[size_t(i)].key), kRaw);
  return s;
}

std::vector<IniWrite> ConfigSettingsWrites(const ConfigSettings& settings) {
  std::vector<IniWrite> writes;
  const QString main = QStringLiteral("Main"), key = QStringLiteral("Key");
  // Every row goes into the list, edited or not, so the settings must start from
  // ReadConfigSettings: a field left unfilled would go out as an empty value.
  for (const MainKey& k : MainKeys()) writes.push_back({main, QLatin1String(k.key), settings.*k.value});
  for (int i = 0; i < kKeyRows; ++i)
    writes.push_back({key, QLatin1String(KeyRows()[size_t(i)].key), settings.KeyAssignValues[size_t(i)]});
  return writes;
}

}  // namespace melodeck
