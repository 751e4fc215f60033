/*
 * Checks how design rectangles become surface pixels: each value is scaled by the theme's factors
 * and rounded on its own, halves going to the even neighbour. Rounding and clamping are pinned
 * first, then placement in a block and in the zone list, then the hit test against a rectangle
 * placed the same way. The last test covers the cells of the double page.
 */
#include "render/placement.h"

#include <gtest/gtest.h>

#include <limits>

namespace melodeck {
namespace {

ThemeModel Theme(double scale, int zoneListX = 0, int zoneListY = 0) {
  ThemeModel t;
  t.ScaleX = t.ScaleY = scale;
  t.ZoneListRect = {std::int16_t(zoneListX), std::int16_t(zoneListY), 1440, 1080};
  return t;
}

TEST(Placement, RoundsEachValueToTheNearestHalvesToEven) {
  EXPECT_EQ(ToPixel(2.5), 2);
  EXPECT_EQ(ToPixel(3.5), 4);
  EXPECT_EQ(ToPixel(-2.5), -2);
  EXPECT_EQ(ToPixel(2.51), 3);
  // Values beyond the target type clamp and NaN becomes 0, since a plain cast of either is
  // undefined in C++.
  EXPECT_EQ(ToPixel(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(ToPixel(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(ToInt16(40000.0), 32767);
  EXPECT_EQ(ToInt16(-40000.0), -32768);
  EXPECT_EQ(ToInt16(35.5), 36);
  EXPECT_EQ(ToInt16(34.5), 34);
}

// Width is rounded from the width itself, not from the two edges: x 5 and w 5 at 0.5 both give 2,
// while rounded edges would give 5 - 2 = 3.
TEST(Placement, Table) {
  struct Case {
    const char* name;
    double scale;
    int zx, zy;
    PixelRect r;
    PixelRect block, zoneList;  // PlaceInBlock(t, 0, 0, r) and PlaceInZoneList(t, r)
  } cases[] = {
      {"scale 1 at the origin", 1.0, 0, 0, {10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {"halves to even", 0.5, 0, 0, {5, 7, 5, 7}, {2, 4, 2, 4}, {2, 4, 2, 4}},
      {"2.5 and 3.5 wide", 0.25, 0, 0, {10, 14, 10, 14}, {2, 4, 2, 4}, {2, 4, 2, 4}},
      // The zone list's offset is scaled with the rectangle, as the cache copy scales it.
      {"offset zone list, scaled", 0.5, 100, 41, {10, 20, 30, 40}, {5, 10, 15, 20}, {55, 30, 15, 20}},
      {"offset zone list, scale 1", 1.0, 100, 40, {10, 20, 30, 40}, {10, 20, 30, 40}, {110, 60, 30, 40}},
      {"two thirds", 2.0 / 3, 0, 0, {1440, 76, 720, 928}, {960, 51, 480, 619}, {960, 51, 480, 619}},
  };
  for (const Case& c : cases) {
    const ThemeModel t = Theme(c.scale, c.zx, c.zy);
    EXPECT_EQ(PlaceInBlock(t, 0, 0, c.r), c.block) << c.name;
    EXPECT_EQ(PlaceInZoneList(t, c.r), c.zoneList) << c.name;
  }
  // A block element: the origin and the offset added first, then scaled as one value.
  EXPECT_EQ(PlaceInBlock(Theme(0.5), 3, 0, PixelRect{2, 0, 1, 1}).x, 2);  // (3 + 2) * 0.5 = 2.5
}

TEST(Placement, HitTestIsTheDrawnRectangleWithoutItsBorder) {
  const ThemeModel t = Theme(0.5, 100, 40);
  // Contains is strict on both sides: x must lie between 55 and 70, so 69.9 hits and 70 misses.
  const PixelRect placed = PlaceInZoneList(t, PixelRect{10, 20, 30, 40});  // 55, 30, 15, 20
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {{56, 31, true}, {69.9, 49.9, true}, {55, 40, false}, {70, 40, false},
               {60, 30, false}, {60, 50, false}, {5, 10, false}};
  for (const Case& c : cases) EXPECT_EQ(placed.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
  EXPECT_FALSE(PixelRect{}.Contains(0, 0));
}

TEST(Placement, CellsOfTheDoublePage) {
  ThemeModel t = Theme(1);
  t.ZoneListPiste[2][3].ZoneListPisteHilightX = 730;
  t.ZoneListPiste[2][3].ZoneListPisteHilightW = 690;
  EXPECT_EQ(CellHilightRect(t, 2, 3), (PixelRect{730, 0, 690, 0}));
  EXPECT_EQ(CellHilightRect(t, 3, 1), PixelRect{});
  EXPECT_EQ(CellHilightRect(t, 1, 101), PixelRect{});
  // The list index counts from 0, side and row from 1: with ten rows a side, index 9 ends side 1
  // and index 10 begins side 2.
  EXPECT_EQ(CellOf(0, 10).side, 1);
  EXPECT_EQ(CellOf(9, 10).row, 10);
  EXPECT_EQ(CellOf(10, 10).side, 2);
  EXPECT_EQ(CellOf(10, 10).row, 1);
  EXPECT_EQ(CellOf(19, 10).row, 10);
}

}  // namespace
}  // namespace melodeck
