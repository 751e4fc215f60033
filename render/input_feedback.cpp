/*
 * Copies ready-made highlighted pictures, or the queue box, onto Picture_Main and then refreshes
 * just that rectangle, so feedback appears without a full redraw. The copy has to come first, as
 * the refresh shows what the surface holds by then.
 */
#include "render/input_feedback.h"

#include <QRect>

#include <cmath>

#include "render/composition_steps.h"
#include "render/placement.h"
#include "render/playback_view.h"
#include "render/screen_copy.h"

namespace melodeck {

namespace {

// An empty rectangle means nothing to show, so no refresh is asked for.
void RefreshPart(JukeboxScreen& screen, const PixelRect& r) {
  if (!r.Empty()) screen.Picture_Main.Refresh(QRect(r.x, r.y, r.w, r.h));
}

}  // namespace

void DrawCellFlash(JukeboxState& s, JukeboxScreen& screen) {
  const ThemeModel& t = s.theme;
  // The cursor position is held as floating point; rounding picks the nearest whole cell, so
  // column 1.8 flashes cell 2.
  const PixelRect cell =
      CellHilightRect(t, int(std::nearbyint(s.list.CursorColumn)), int(std::nearbyint(s.list.CursorRow)));
  const PixelRect to = PlaceInZoneList(t, cell);
  BoxCopy(screen.Picture_Main, screen.Picture_CacheHilight, InZoneListCache(t, cell), to);
  RefreshPart(screen, to);
}

void DrawCommandRowFlash(JukeboxState& s, JukeboxScreen& screen) {
  const CommandRowPlace row = CommandRowOnScreen(s, screen, s.command.CommandCurrentIndex);
  BoxCopy(screen.Picture_Main, screen.Picture_CommandHilight, row.from, row.to);
  RefreshPart(screen, row.to);
}

void ShowTouchQueue(JukeboxState& s, JukeboxScreen& screen) {
  DrawTouchQueue(s, screen);
  RefreshPart(screen, QueueBoxRect(s));
}

void ShowQueueFrom(JukeboxState& s, JukeboxScreen& screen, int y) {
  DrawQueueFrom(s, screen, y);
  RefreshPart(screen, QueueBoxRect(s));
}

}  // namespace melodeck
