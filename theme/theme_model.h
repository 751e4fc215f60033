#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>

namespace melodeck {

// Every position and size is in design pixels, as the theme's theme.ini gives it; values are
// kept as read (no range checks), so code that adds or scales them must use int or double.

// Left, top, width, height. The keys of a rectangle end in "X", "Y", "W", "H", those of the
// zone-list family in "X" (navigation buttons "x"), "Y", "Width", "Height".
struct ButtonRect {
  std::int16_t X = 0;
  std::int16_t Y = 0;
  std::int16_t W = 0;
  std::int16_t H = 0;
  bool operator==(const ButtonRect&) const = default;
};

// Keys "Font", "FontSize", "FontColor" (the highlight form adds "Hilight" to each).
// FontColor is "r,g,b" in decimal, kept as text.
struct FontStyle {
  QString Font;
  std::int16_t FontSize = 0;  // points
  QString FontColor;
  bool operator==(const FontStyle&) const = default;
};

// A text drawn twice, normal and for the cursor (cell texts of the zone list).
struct FontStylePair {
  FontStyle Normal;
  FontStyle Hilight;
  bool operator==(const FontStylePair&) const = default;
};

// A box with its text styles. Boxes of the main block use only Box and Normal; the command
// rows add Hilight; the queue alone adds the vertical text offsets FontDecal and
// FontDecalHilight (keys "FontDecal", "FontDecalHilight").
struct TextBoxStyle {
  ButtonRect Box;
  FontStyle Normal;
  FontStyle Hilight;
  std::int16_t FontDecal = 0;
  std::int16_t FontDecalHilight = 0;
  bool operator==(const TextBoxStyle&) const = default;
};

// One cell of a zone-list page: boxes relative to the zone-list origin, the label printed
// in the selection-code box ("[AP]" stands for the page letter) and the key list that
// selects the cell by typing (decimal key codes joined by "|", 33 for the page letter).
// Field names are the keys of the cell sections "zonelistGauche<n>" / "zonelistDroite<n>".
struct ZoneListCell {
  std::int16_t ZoneListPisteNumSaisieX = 0;
  std::int16_t ZoneListPisteNumSaisieY = 0;
  std::int16_t ZoneListPisteNumSaisieW = 0;
  std::int16_t ZoneListPisteNumSaisieH = 0;
  QString ZoneListPisteNumSaisieKeys;
  QString ZoneListPisteNumSaisieLibele;
  std::int16_t ZoneListPisteNumPisteX = 0;
  std::int16_t ZoneListPisteNumPisteY = 0;
  std::int16_t ZoneListPisteNumPisteW = 0;
  std::int16_t ZoneListPisteNumPisteH = 0;
  std::int16_t ZoneListPisteCoverX = 0;
  std::int16_t ZoneListPisteCoverY = 0;
  std::int16_t ZoneListPisteCoverW = 0;
  std::int16_t ZoneListPisteCoverH = 0;
  std::int16_t ZoneListPisteTitreX = 0;
  std::int16_t ZoneListPisteTitreY = 0;
  std::int16_t ZoneListPisteTitreW = 0;
  std::int16_t ZoneListPisteTitreH = 0;
  std::int16_t ZoneListPisteHilightX = 0;
  std::int16_t ZoneListPisteHilightY = 0;
  std::int16_t ZoneListPisteHilightW = 0;
  std::int16_t ZoneListPisteHilightH = 0;
  bool operator==(const ZoneListCell&) const = default;
};

// Cell table bounds: side 0..2 (1 left page, 2 right page), cell 0..100; index 0 unused.
// A load fills cells 1..kZoneListCellsRead of both sides and never touches the others.
inline constexpr int kZoneListSides = 3;
inline constexpr int kZoneListCellSlots = 101;
inline constexpr int kZoneListCellsRead = 10;
using ZoneListCellTable = std::array<std::array<ZoneListCell, kZoneListCellSlots>, kZoneListSides>;

// Cells per page after a load: ZoneListNbTracksParColonne is kept within this range.
inline constexpr int kMinTracksParColonne = 1;
inline constexpr int kMaxTracksParColonne = kZoneListCellsRead;

// The layout and style model of the current theme, filled from theme.ini by ReadThemeIni
// and LoadThemePositionPistes (theme/theme_ini.h). Readers take the members directly.
// Member names are the key prefixes of theme.ini: BlockMainInsertCoin.Box.X is the key
// BlockMainInsertCoinX, BlockCommandBtnTexte.Hilight.FontSize is BlockCommandBtnTexteFontSizeHilight.
struct ThemeModel {
  // [zonelist]: ZoneListX, ZoneListY, ZoneListWidth, ZoneListHeight, on the design surface.
  ButtonRect ZoneListRect;
  // The double page's left (index 0, "ZoneListPageGauche...") and right (index 1,
  // "ZoneListPageDroite...") page, relative to the zone-list origin.
  std::array<std::int16_t, 2> ZoneListPageX{};
  std::array<std::int16_t, 2> ZoneListPageY{};
  std::array<std::int16_t, 2> ZoneListPageWidth{};
  std::array<std::int16_t, 2> ZoneListPageHeight{};
  // Touch buttons, relative to the zone-list origin; also their source rectangles in
  // zonelist_navigation.png.
  ButtonRect ZoneListNavigationBack;
  ButtonRect ZoneListNavigationPreviewPage;
  ButtonRect ZoneListNavigationNextPage;
  // Cells per page (N), within kMinTracksParColonne..kMaxTracksParColonne after a load.
  std::int16_t ZoneListNbTracksParColonne = 0;
  // Cell texts: selection-code label, track number, title line, artist line.
  FontStylePair ZoneListPisteNumSaisie;
  FontStylePair ZoneListPisteNumPiste;
  FontStylePair ZoneListPisteTitreTitre;
  FontStylePair ZoneListPisteTitreInterprete;
  // ZoneListPiste[side][cell].
  ZoneListCellTable ZoneListPiste{};

  // Block origins on the design surface, from [horitontal] or [vertical].
  std::int16_t BlockMainX = 0;
  std::int16_t BlockMainY = 0;
  std::int16_t BlockPlaylistX = 0;
  std::int16_t BlockPlaylistY = 0;
  std::int16_t BlockCommandX = 0;
  std::int16_t BlockCommandY = 0;

  // [BlockMain], relative to the main block; button rectangles are also their source
  // rectangles in the main skins.
  TextBoxStyle BlockMainInsertCoin;
  TextBoxStyle BlockMainRemain;
  TextBoxStyle BlockMainInfosZoneLigne1;
  TextBoxStyle BlockMainInfosZoneLigne2;
  ButtonRect BlockMainBtnPreview;
  ButtonRect BlockMainBtnStop;
  ButtonRect BlockMainBtnPlay;
  ButtonRect BlockMainBtnPause;
  ButtonRect BlockMainBtnNext;

  // [BlockPlaylist], relative to the playlist block.
  TextBoxStyle BlockPlaylistPlaylist;
  ButtonRect BlockPlaylistBtnDown;
  ButtonRect BlockPlaylistBtnUp;
  ButtonRect BlockPlaylistBtnRemove;
  ButtonRect BlockPlaylistBtnLoad;
  ButtonRect BlockPlaylistBtnSave;

  // [zonecommand], relative to the top-left corner of one command row.
  TextBoxStyle BlockCommandListBoxTexte;
  TextBoxStyle BlockCommandListBoxChoiceTexte;
  TextBoxStyle BlockCommandBtnTexte;

  // Surface pixels per design pixel, set by the surface sizing of a theme load; equal to
  // each other once set.
  double ScaleX = 0.0;
  double ScaleY = 0.0;

  bool operator==(const ThemeModel&) const = default;
};

// Page letter of a side (1 left, 2 right) on double page zoneListPage (0 for the first):
// A and B on the first double page, C and D on the second, ... Y and Z on the thirteenth;
// past Z the letters start again at A, so that every label is a letter key that can be typed.
// Its character code is also the key code that 33 stands for in a cell's key list.
inline int PageLetterCode(int zoneListPage, int side) {
  const long long n = 2LL * zoneListPage + side - 1;  // 0 for A
  return 65 + static_cast<int>(((n % 26) + 26) % 26);
}
inline QChar PageLetter(int zoneListPage, int side) { return QChar(PageLetterCode(zoneListPage, side)); }

}  // namespace melodeck
