#include "render/input_feedback.h"

#include <QRect>

#include <cmath>

#include "render/placement.h"
#include "render/playback_view.h"
#include "render/screen_copy.h"

namespace melodeck {

namespace {

void RefreshPart(JukeboxScreen& screen, const PixelRect& r) {
  if (!r.Empty()) screen.Picture_Main.Refresh(QRect(r.x, r.y, r.w, r.h));
}

}  // namespace

void DrawCellFlash(JukeboxState& s, JukeboxScreen& screen) {
  const ThemeModel& t = s.theme;
  const PixelRect cell =
      CellHilightRect(t, int(std::nearbyint(s.list.CursorColumn)), int(std::nearbyint(s.list.CursorRow)));
  const PixelRect to = PlaceInZoneList(t, cell);
  BoxCopy(screen.Picture_Main, screen.Picture_CacheHilight, InZoneListCache(t, cell), to);
  RefreshPart(screen, to);
}

void ShowQueueFrom(JukeboxState& s, JukeboxScreen& screen, int y) {
  DrawQueueFrom(s, screen, y);
  RefreshPart(screen, QueueBoxRect(s));
}

}  // namespace melodeck
