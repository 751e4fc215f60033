#pragma once
// Where the theme's rectangles land on the jukebox surface. A theme gives its rectangles in
// design pixels; the surface is the design scaled by ScaleX / ScaleY. Drawing on Picture_Main
// and the mouse and touch hit-tests both place through these functions, so what a touch finds
// is exactly what is drawn there:
//
//   const PixelRect r = PlaceInZoneList(s.theme, CellHilightRect(s.theme, side, row));
//   if (r.Contains(X, Y)) ...  // X, Y: pixels of Picture_Main, as the mouse handlers get them
//
// Every value that a scale turns into a pixel is rounded to the nearest integer, halves to
// the even neighbour (2.5 gives 2, 3.5 gives 4), each of the four values on its own.

#include "theme/theme_model.h"

namespace melodeck {

// A scaled value as a pixel: nearest, halves to even; saturated to the 32-bit range (NaN is 0).
int ToPixel(double v);
// The same, saturated to the 16-bit range: the coordinates and font sizes given to DrawText.
int ToInt16(double v);

// A rectangle of pixels of a picture (the surface, a box or a skin): left, top, width, height.
// The pixels drawn are x .. x + w - 1 and y .. y + h - 1.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  bool Empty() const { return w <= 0 || h <= 0; }
  // Strictly inside: a point on the border is outside (the touch rule), and an empty
  // rectangle contains nothing.
  bool Contains(double X, double Y) const { return x < X && X < double(x) + w && y < Y && Y < double(y) + h; }
  bool operator==(const PixelRect&) const = default;
};

inline PixelRect ToPixelRect(const ButtonRect& r) { return {r.X, r.Y, r.W, r.H}; }

// A design rectangle of the whole surface: each value times ScaleX (x, w) or ScaleY (y, h).
PixelRect PlaceDesign(const ThemeModel& t, const PixelRect& design);

// An element of a block whose origin is (bx, by): the design rectangle (bx + x, by + y, w, h),
// the sum taken in design pixels and then scaled (main, playlist and command blocks).
PixelRect PlaceInBlock(const ThemeModel& t, int bx, int by, const PixelRect& element);
inline PixelRect PlaceInBlock(const ThemeModel& t, int bx, int by, const ButtonRect& element) {
  return PlaceInBlock(t, bx, by, ToPixelRect(element));
}

// A rectangle given relative to the zone list (a cell's cursor box, a touch button, a queue
// marker, the flash of a typed code): the design rectangle (ZoneListX + x, ZoneListY + y,
// w, h), scaled. The zone-list caches hold the zone list at (ZoneListX, ZoneListY) and are
// copied to the surface scaled as a whole, so this lands on the cell shown there, wherever
// the zone list lies and whatever the scale. The rectangle's source in a zone-list cache is
// InZoneListCache(r); in a sprite sheet laid out like zonelist.png it is r itself.
PixelRect PlaceInZoneList(const ThemeModel& t, const PixelRect& r);
inline PixelRect PlaceInZoneList(const ThemeModel& t, const ButtonRect& r) { return PlaceInZoneList(t, ToPixelRect(r)); }

// A rectangle relative to the zone list, in the pixels of Picture_Cache / Picture_CacheHilight.
PixelRect InZoneListCache(const ThemeModel& t, const PixelRect& r);

// The cursor box of a cell, relative to the zone list: side 1 (left page) or 2 (right page),
// row 1..N. Outside the cell table (side 0..2, row 0..100) an empty rectangle.
PixelRect CellHilightRect(const ThemeModel& t, int side, int row);

// The cell of entry index i of the double page (0 .. 2N - 1): side 1 rows 1..N, then side 2.
struct CellOfEntry {
  int side = 1;
  int row = 1;
};
CellOfEntry CellOf(int entryIndex, int cellsPerPage);

}  // namespace melodeck
