#pragma once
// What the settings window edits of a theme: the label and the key list of each zone-list
// cell, with the three boxes of the cell that its editors cover.

#include <QString>

#include <array>
#include <vector>

#include "platform/ini/ini.h"

namespace melodeck {

// Cells with editors, per page side: a theme with more cells a page shows only these.
constexpr int kCellEditors = 10;

enum class CellSide { Gauche = 0, Droite = 1 };  // left page, right page

struct CellBox {
  int X = 0, Y = 0, W = 0, H = 0;  // design pixels of zonelist.png
};

struct CellKeys {
  CellBox NumSaisie, Cover, Titre;
  QString Libele;  // ZoneListPisteNumSaisieLibele as read
  QString Keys;    // ZoneListPisteNumSaisieKeys as read: decimal key codes joined by "|"
};

struct ThemeCells {
  int NbTracksParColonne = 0;                               // as the theme gives it (may be above kCellEditors, or 0)
  std::array<std::array<CellKeys, kCellEditors>, 2> cells;  // [side][cell - 1]
  // Cells 1..n of each side have editors: the theme's count within 0..kCellEditors.
  int EditedCells() const;
};

// "zonelistGauche3", "zonelistDroite1".
QString CellSection(CellSide side, int cell);

// Reads [zonelist] ZoneListNbTracksParColonne and cells 1..EditedCells() of both sides from a
// theme.ini. Values are trimmed; a number that is empty or not a number is 0.
ThemeCells ReadThemeCells(const QString& themeIni);

// The writes of OK for cells 1..count: for each cell, the left page's label and key list,
// then the right page's.
std::vector<IniWrite> ThemeCellWrites(const ThemeCells& cells, int count);

}  // namespace melodeck
