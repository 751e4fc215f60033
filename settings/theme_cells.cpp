/*
 * Turns the zone-list part of a theme.ini into cell records and turns edited records back into ini
 * writes. Reading takes one snapshot of the file, gets the cell count first and then fills that
 * many cells for both sides. Writing only builds the list of writes and touches no file itself.
 * Both directions get their section names from CellSection, where cells count from 1, while the
 * arrays count from 0.
 */
#include "settings/theme_cells.h"

#include <algorithm>
#include <cstdint>

#include "theme/theme_ini.h"

namespace melodeck {

namespace {

const QString kLibele = QStringLiteral("ZoneListPisteNumSaisieLibele");
const QString kKeys = QStringLiteral("ZoneListPisteNumSaisieKeys");

// An invalid number gives 0; otherwise the result is what the parser stored, within 16 bits.
int Number(const IniSnapshot& ini, const QString& section, const QString& key) {
  std::int16_t v = 0;
  return ParseThemeNumber(ini.Read(section, key).trimmed(), &v) == ThemeNumber::kInvalid ? 0 : v;
}

CellBox Box(const IniSnapshot& ini, const QString& section, const QString& prefix) {
  // The keys are matched without regard to case ("ZoneListPisteCovery" is ...CoverY).
  return {Number(ini, section, prefix + u'X'), Number(ini, section, prefix + u'Y'), Number(ini, section, prefix + u'W'),
          Number(ini, section, prefix + u'H')};
}

}  // namespace

// Keeps loops over the cells inside the arrays: a theme with 14 cells gives 10, one with -3 gives
// 0.
int ThemeCells::EditedCells() const { return std::clamp(NbTracksParColonne, 0, kCellEditors); }

QString CellSection(CellSide side, int cell) {
  return (side == CellSide::Gauche ? QStringLiteral("zonelistGauche") : QStringLiteral("zonelistDroite")) +
         QString::number(cell);
}

ThemeCells ReadThemeCells(const QString& themeIni) {
  ThemeCells t;
  if (themeIni.isEmpty()) return t;
  const IniSnapshot ini = SnapshotIni(themeIni);
  // Must be read before the loop, whose end comes from it through EditedCells().
  t.NbTracksParColonne = Number(ini, QStringLiteral("zonelist"), QStringLiteral("ZoneListNbTracksParColonne"));
  for (int i = 1; i <= t.EditedCells(); ++i)
    for (CellSide side : {CellSide::Gauche, CellSide::Droite}) {
      const QString section = CellSection(side, i);
      CellKeys& c = t.cells[size_t(side)][size_t(i - 1)];
      c.NumSaisie = Box(ini, section, QStringLiteral("ZoneListPisteNumSaisie"));
      c.Cover = Box(ini, section, QStringLiteral("ZoneListPisteCover"));
      c.Titre = Box(ini, section, QStringLiteral("ZoneListPisteTitre"));
      c.Libele = ini.Read(section, kLibele).trimmed();
      c.Keys = ini.Read(section, kKeys).trimmed();
    }
  return t;
}

std::vector<IniWrite> ThemeCellWrites(const ThemeCells& cells, int count) {
  std::vector<IniWrite> writes;
  // Needs no lower limit: a count of 0 or less gives no writes.
  for (int i = 1; i <= std::min(count, kCellEditors); ++i)
    for (CellSide side : {CellSide::Gauche, CellSide::Droite}) {
      const CellKeys& c = cells.cells[size_t(side)][size_t(i - 1)];
      const QString section = CellSection(side, i);
      writes.push_back({section, kLibele, c.Libele});
      writes.push_back({section, kKeys, c.Keys});
    }
  return writes;
}

}  // namespace melodeck
