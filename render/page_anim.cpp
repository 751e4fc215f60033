// The page turn of the zone list: the turning page folds towards the spine over the new page
// beneath it, then the other page of the new double page unfolds from the spine.
#include <QRect>

#include "platform/log/log.h"
#include "platform/toolkit/wait.h"
#include "render/composition.h"
#include "render/composition_steps.h"
#include "render/painters.h"
#include "render/screen_copy.h"

namespace melodeck {
namespace {

// Each frame pauses about 6 ms, letting events through.
constexpr double kFrameWait = 300;

// The page squeezed to width w against the spine: the right page keeps its left edge, the
// left page its right edge.
PixelRect SliceRect(const PixelRect& page, int side, int w) {
  return side == 2 ? PixelRect{page.x, page.y, w, page.h} : PixelRect{page.x + page.w - w, page.y, w, page.h};
}

void BitBltRect(PictureBox& to, PictureBox& from, const PixelRect& r) {
  if (!r.Empty()) BitBlt(to.hDC(), r.x, r.y, r.w, r.h, from.hDC(), r.x, r.y, SRCCOPY);
}

}  // namespace

std::vector<PageTurnFrame> PageTurnPlan(int foldWidth, int unfoldWidth) {
  std::vector<PageTurnFrame> frames;
  int w = foldWidth, step = 1;
  for (; w > 0; w -= step, ++step) frames.push_back({1, w});
  for (w = 0; w < unfoldWidth && step > 0; w += step, --step) frames.push_back({2, w});
  return frames;
}

int FoldingSide(const QString& Sens) { return Sens == QLatin1String("+") ? 2 : 1; }

void ComposePageTurnFrame(PictureBox& frame, PictureBox& old, PictureBox& fresh, const ThemeModel& t, int foldSide,
                          const PageTurnFrame& f) {
  const int unfoldSide = 3 - foldSide;
  const PixelRect folding = ZoneListPageRect(t, foldSide);
  const PixelRect unfolding = ZoneListPageRect(t, unfoldSide);
  BitBltRect(frame, old, unfolding);
  BitBltRect(frame, fresh, folding);
  const PixelRect& page = f.phase == 1 ? folding : unfolding;
  BoxCopy(frame, f.phase == 1 ? old : fresh, page, SliceRect(page, f.phase == 1 ? foldSide : unfoldSide, f.w));
}

PixelRect ZoneListPageRect(const ThemeModel& t, int side) {
  const size_t i = side == 2 ? 1 : 0;
  return {t.ZoneListRect.X + t.ZoneListPageX[i], t.ZoneListRect.Y + t.ZoneListPageY[i], t.ZoneListPageWidth[i],
          t.ZoneListPageHeight[i]};
}

void PageAnim(JukeboxState& s, JukeboxScreen& screen, const QString& Sens) {
  const ThemeModel& t = s.theme;
  ScreenPictureBox& main = screen.Picture_Main;
  cAlphaImage& wait = s.skins.PngWait;
  SkinCopy(main, wait, {0, 0, wait.Width(), wait.Height()}, {0, 0, main.Width(), main.Height()});
  main.Refresh();
  ProcessEventsOnce();
  LogLine(QStringLiteral(" : PageAnim"));
  s.preview.PreviewIndex = -1;
  s.preview.CoverSource = 0;
  s.preview.PreviewTicks = 1;

  PictureBox& cache = screen.Picture_Cache;  // the new image, once DrawZoneList has run
  PictureBox& old = screen.Picture_CacheTmp;
  PictureBox& frame = screen.Picture_CacheTmp2;
  for (PictureBox* box : {&old, &frame}) {
    box->SetBackColor(Qt::black);
    box->SetSize(cache.Width(), cache.Height());
  }
  BitBlt(old.hDC(), 0, 0, old.Width(), old.Height(), cache.hDC(), 0, 0, SRCCOPY);
  DrawZoneList(s, screen);

  const bool scaled = t.ScaleX != 1.0;
  // The frames are shown nearest-pixel: a smooth stretch of the whole zone list per frame
  // would slow the turn down.
  if (scaled) SetStretchBltMode(main.hDC(), BLACKONWHITE);
  if (s.queue.PlaylistCount == 0) s.sounds.SoundPageTurn.Play();

  const int foldSide = FoldingSide(Sens);
  const PixelRect shown = PlaceDesign(t, {0, 0, frame.Width(), frame.Height()});
  // The frame holds the old image everywhere but on the two pages, which each frame draws
  // again.
  BitBlt(frame.hDC(), 0, 0, frame.Width(), frame.Height(), old.hDC(), 0, 0, SRCCOPY);
  for (const PageTurnFrame& f :
       PageTurnPlan(ZoneListPageRect(t, foldSide).w, ZoneListPageRect(t, 3 - foldSide).w)) {
    ComposePageTurnFrame(frame, old, cache, t, foldSide, f);
    BoxCopy(main, frame, {0, 0, frame.Width(), frame.Height()}, shown);
    // Only the zone list changes; the wait skin stays over the blocks until the last redraw.
    main.repaint(QRect(shown.x, shown.y, shown.w, shown.h));
    Wait(kFrameWait);
    ProcessEventsOnce();
  }

  FolderState& folders = s.folders;
  if (folders.FolderDepth >= 0 && folders.FolderDepth <= kFolderDepthMax) {
    folders.FolderStackPage[size_t(folders.FolderDepth)] = s.list.ZoneListPage;
    folders.FolderStackPath[size_t(folders.FolderDepth)] = folders.CurrentPath;
  }
  if (scaled) SetStretchBltMode(main.hDC(), HALFTONE);
  RedrawJukebox(s, screen);
}

}  // namespace melodeck
