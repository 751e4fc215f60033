/*
 * Redraws and shows the parts of Picture_Main that change during playback: the remaining time, the
 * information lines and the queue. The queue functions ask PlaylistRowsAt for their rows right
 * before copying them, as the boxes hold only a window of the queue. Drawing and showing are
 * separate steps: the Refresh functions put the changed rectangles on screen, and the tick one
 * uses the paint count kept in the screen state to leave out boxes that still look the same.
 */
#include "render/playback_view.h"

#include <algorithm>

#include "model/theme_assets.h"
#include "render/composition_steps.h"
#include "render/painters.h"
#include "render/screen_copy.h"

namespace melodeck {

void DrawRemainTime(JukeboxState& s, JukeboxScreen& screen) {
  DrawMainBoxText(s, screen, s.theme.BlockMainRemain, s.playback.RemainText);
}

PixelRect QueueBoxRect(const JukeboxState& s) {
  const ThemeModel& t = s.theme;
  return PlaceInBlock(t, t.BlockPlaylistX, t.BlockPlaylistY, t.BlockPlaylistPlaylist.Box);
}

// A region and not one bounding rectangle, so the space between the three boxes is not repainted.
QRegion TickRegion(const JukeboxState& s) {
  const ThemeModel& t = s.theme;
  QRegion r;
  for (const TextBoxStyle* box : {&t.BlockMainInfosZoneLigne1, &t.BlockMainInfosZoneLigne2, &t.BlockMainRemain}) {
    const PixelRect p = PlaceInBlock(t, t.BlockMainX, t.BlockMainY, box->Box);
    if (!p.Empty()) r += QRect(p.x, p.y, p.w, p.h);
  }
  return r;
}

void RefreshRect(JukeboxScreen& screen, const PixelRect& r) {
  if (!r.Empty()) screen.Picture_Main.Refresh(QRect(r.x, r.y, r.w, r.h));
}

void RefreshRegion(JukeboxScreen& screen, const QRegion& r) {
  if (!r.isEmpty()) screen.Picture_Main.Refresh(r);
}

void RefreshTick(JukeboxState& s, JukeboxScreen& screen) {
  ScreenPictureBox& main = screen.Picture_Main;
  QRegion r = TickRegion(s);
  const QRegion drawn = screen.drawnBoxes.TakeDrawn();
  // Nothing painted since: the screen still shows the boxes as they were, and a box that was
  // not drawn again holds the same pixels.
  if (main.Paints() == screen.tickShownAtPaint) r &= drawn;
  RefreshRegion(screen, r);
  // Read after the refresh, so a paint it causes is already counted; otherwise the next tick would
  // take it for a foreign one and refresh all the boxes.
  screen.tickShownAtPaint = main.Paints();
}

void DrawQueueFrom(JukeboxState& s, JukeboxScreen& screen, int y) {
  const ThemeModel& t = s.theme;
  const ButtonRect& view = t.BlockPlaylistPlaylist.Box;
  const int rowH = PlaylistRowHeight(s.skins);
  // The product is taken in 64 bits so a long queue cannot overflow it, then capped at the view: 3
  // rows of 40 in a view 300 high copy 120 lines.
  const int h = int(std::min<long long>((long long)s.queue.PlaylistCount * rowH, view.H));
  const int from = PlaylistRowsAt(s, screen, y, h);
  DesignBoxCopy(screen.Picture_Main, t, screen.Picture_Playlist, {0, from, view.W, h}, t.BlockPlaylistX + view.X,
                t.BlockPlaylistY + view.Y);
}

// Starts k below the top of the row before PlaylistPlaying, which counts from 0: with row 3 and a
// height of 40, k = 0 starts at 80 and k = 40 at 120, row 3 itself.
void DrawQueueSlide(JukeboxState& s, JukeboxScreen& screen, int k) {
  // The source moves in design pixels: k = rowH is exactly one row at any scale.
  DrawQueueFrom(s, screen, (s.queue.PlaylistPlaying - 1) * PlaylistRowHeight(s.skins) + k);
}

void DrawQueueBlink(JukeboxState& s, JukeboxScreen& screen, bool highlighted) {
  const ThemeModel& t = s.theme;
  const ButtonRect& view = t.BlockPlaylistPlaylist.Box;
  const int rowH = PlaylistRowHeight(s.skins);
  // One offset serves both looks, since the call makes the row present at the same y in each queue
  // box. The row lands at the top of the view.
  const int from = PlaylistRowsAt(s, screen, s.queue.PlaylistPlaying * rowH, rowH);
  PictureBox& rows = highlighted ? screen.Picture_PlaylistHilight : screen.Picture_Playlist;
  DesignBoxCopy(screen.Picture_Main, t, rows, {0, from, view.W, rowH}, t.BlockPlaylistX + view.X,
                t.BlockPlaylistY + view.Y);
}

}  // namespace melodeck
