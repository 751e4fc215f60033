// The playlist block: its background, buttons and the viewport onto the queue.
#include <algorithm>

#include "model/theme_assets.h"
#include "render/composition_steps.h"
#include "render/painters.h"
#include "render/screen_copy.h"
#include "render/zone_block.h"

namespace melodeck {

double TouchQueueScroll(const JukeboxState& s, const JukeboxScreen& screen) {
  const TouchState& touch = s.touch;
  double y = touch.PlaylistScrollY;
  if (touch.PlaylistDragging == 1) y += touch.PlaylistDragDelta / s.theme.ScaleY;
  // The last row may rise to the viewport's bottom edge, no higher; a short queue stays at
  // the top.
  const int h = PlaylistRowHeight(s.skins);
  y = std::max(y, 0.0);
  y = std::min(y, double(PlaylistRowsHeight(screen)) - 7.0 * h - s.theme.BlockPlaylistPlaylist.Box.H);
  return std::max(y, 0.0);
}

void DrawTouchQueue(JukeboxState& s, JukeboxScreen& screen) {
  const ThemeModel& t = s.theme;
  const ButtonRect& view = t.BlockPlaylistPlaylist.Box;
  const double y = TouchQueueScroll(s, screen);
  if (s.touch.PlaylistDragging != 1) s.touch.PlaylistScrollY = ToInt16(y);
  // The queue boxes hold a window of the rows: the band's place in them.
  const int from = PlaylistRowsAt(s, screen, ToPixel(y), view.H);
  DesignBoxCopy(screen.Picture_Main, t, screen.Picture_PlaylistTmp, {0, from, view.W, view.H},
                t.BlockPlaylistX + view.X, t.BlockPlaylistY + view.Y);
}

void DrawPlaylistZone(JukeboxState& s, JukeboxScreen& screen) {
  const Configuration& c = s.config;
  if (c.ShowPlaylistZone != QLatin1String("true")) return;
  const ThemeModel& t = s.theme;
  ThemeSkins& k = s.skins;
  const ZoneSkins skins{k.PngPlaylist, k.PngPlaylistActiveSelected, k.PngPlaylistActiveSelectedHilight,
                        k.PngPlaylistActiveUnselected, k.PngPlaylistActiveUnselectedHilight};
  PictureBox& main = screen.Picture_Main;
  const int bx = t.BlockPlaylistX, by = t.BlockPlaylistY;
  DrawZoneBackground(main, t, skins, bx, by, s.zone.CurrentZone == QLatin1String("playlist"));
  PlayQueue& q = s.queue;
  if (c.ActivePlaylistZone == QLatin1String("true")) {
    const bool several = q.PlaylistCount > 1;
    DrawZoneButtons(main, t, skins, bx, by, s.zone.CurrentButton,
                    {{QLatin1String("down"), t.BlockPlaylistBtnDown, several},
                     {QLatin1String("up"), t.BlockPlaylistBtnUp, several},
                     {QLatin1String("remove"), t.BlockPlaylistBtnRemove, several},
                     {QLatin1String("load"), t.BlockPlaylistBtnLoad, true},
                     {QLatin1String("save"), t.BlockPlaylistBtnSave, several}});
  }
  if (q.PlaylistCount <= 0) return;

  const ButtonRect& view = t.BlockPlaylistPlaylist.Box;
  const int vx = bx + view.X, vy = by + view.Y, vw = view.W, vh = view.H;
  const int h = PlaylistRowHeight(k);  // the row height DrawPlaylist laid the rows out with
  if (c.TactileMode == QLatin1String("true")) {
    DrawTouchQueue(s, screen);
    return;
  }
  // Keys: the queue from the highlighted row down, that row drawn again highlighted. Rows
  // outside the queue's box (above it while no row is highlighted) keep the background.
  const int selected = q.PlaylistSelected;
  const int band = std::min((q.PlaylistCount + 1 - selected) * h, vh);
  const int from = PlaylistRowsAt(s, screen, (selected - 1) * h, band);
  DesignBoxCopy(main, t, screen.Picture_Playlist, {0, from, vw, band}, vx, vy);
  if (selected > 0) {
    const int row = PlaylistRowsAt(s, screen, (selected - 1) * h, h);
    DesignBoxCopy(main, t, screen.Picture_PlaylistHilight, {0, row, vw, h}, vx, vy);
  }
}

}  // namespace melodeck
