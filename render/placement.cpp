/*
 * Turns design rectangles into surface pixels and entry indexes into list cells. Offsets of a
 * block or of the zone list are added in design pixels first, and only the sum goes through
 * PlaceDesign, so a position is rounded once.
 */
#include "render/placement.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace melodeck {
namespace {

int RoundSaturated(double v, double lo, double hi) {
  if (std::isnan(v)) return 0;
  // nearbyint rounds halves to even under the default rounding mode.
  const double r = std::nearbyint(v);
  // The limits are tested before the cast, as converting a double outside the range of int is
  // undefined. ToInt16 of 40000 gives 32767.
  if (r <= lo) return int(lo);
  if (r >= hi) return int(hi);
  return int(r);
}

}  // namespace

int ToPixel(double v) {
  return RoundSaturated(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

int ToInt16(double v) {
  return RoundSaturated(v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
}

PixelRect PlaceDesign(const ThemeModel& t, const PixelRect& d) {
  // Position and size round apart, so a right edge can differ from the scaled edge: x = 1, w = 1
  // at scale 1.5 gives 2 and 2, ending at 4 and not 3.
  return {ToPixel(double(d.x) * t.ScaleX), ToPixel(double(d.y) * t.ScaleY), ToPixel(double(d.w) * t.ScaleX),
          ToPixel(double(d.h) * t.ScaleY)};
}

PixelRect PlaceInBlock(const ThemeModel& t, int bx, int by, const PixelRect& e) {
  return PlaceDesign(t, {bx + e.x, by + e.y, e.w, e.h});
}

PixelRect InZoneListCache(const ThemeModel& t, const PixelRect& r) {
  return {t.ZoneListRect.X + r.x, t.ZoneListRect.Y + r.y, r.w, r.h};
}

PixelRect PlaceInZoneList(const ThemeModel& t, const PixelRect& r) { return PlaceDesign(t, InZoneListCache(t, r)); }

PixelRect CellHilightRect(const ThemeModel& t, int side, int row) {
  if (side < 0 || side >= kZoneListSides || row < 0 || row >= kZoneListCellSlots) return {};
  const ZoneListCell& c = t.ZoneListPiste[size_t(side)][size_t(row)];
  return {c.ZoneListPisteHilightX, c.ZoneListPisteHilightY, c.ZoneListPisteHilightW, c.ZoneListPisteHilightH};
}

CellOfEntry CellOf(int i, int n) {
  if (n < 1) n = 1;
  // With n = 10, entry 9 is side 1 row 10 and entry 10 is side 2 row 1.
  return i < n ? CellOfEntry{1, i + 1} : CellOfEntry{2, i + 1 - n};
}

}  // namespace melodeck
