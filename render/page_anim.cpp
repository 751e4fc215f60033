// The page turn of the zone list: the turning page folds towards the spine over the new page
// beneath it, then the other page of the new double page unfolds from the spine.
#include <QRect>

#include <algorithm>
#include <vector>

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

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const int r = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  return r > x && bottom > y ? PixelRect{x, y, r - x, bottom - y} : PixelRect{};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// What lies of `a` outside `b`: two strips at most when both span the same rows (slices of
// one page), else `a` whole.
std::vector<PixelRect> Outside(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return {};
  if (b.Empty() || a.y != b.y || a.h != b.h) return {a};
  std::vector<PixelRect> out;
  if (b.x > a.x) out.push_back({a.x, a.y, std::min(b.x, a.x + a.w) - a.x, a.h});
  if (b.x + b.w < a.x + a.w) {
    const int from = std::max(b.x + b.w, a.x);
    out.push_back({from, a.y, a.x + a.w - from, a.h});
  }
  return out;
}

// Shows the area `changed` of the frame (design pixels) on the surface, which shows the
// frame before: the whole frame is stretched as one picture, but only the surface pixels
// near that area are written, so every pixel is the one a whole copy gives it. Returns the
// surface rectangle written.
PixelRect ShowFrameArea(PictureBox& main, PictureBox& frame, const PixelRect& shown, const ThemeModel& t,
                        const PixelRect& changed) {
  PixelRect area = PlaceDesign(t, changed);
  area = Intersection({area.x - 2, area.y - 2, area.w + 4, area.h + 4}, shown);
  area = Intersection(area, {0, 0, main.Width(), main.Height()});
  if (area.Empty()) return {};
  DeviceContext window;
  const PixelView& surface = main.hDC()->bitmap;
  window.bitmap = PixelView::TopDown(surface.row(area.y) + std::ptrdiff_t(area.x) * 4, area.w, area.h, surface.stride);
  window.stretchMode = main.hDC()->stretchMode;
  StretchBlt(&window, shown.x - area.x, shown.y - area.y, shown.w, shown.h, frame.hDC(), 0, 0, frame.Width(),
             frame.Height(), SRCCOPY);
  return area;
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

PixelRect ComposePageTurnFrame(PictureBox& frame, PictureBox& old, PictureBox& fresh, const ThemeModel& t,
                               int foldSide, const PageTurnFrame& f, PixelRect& drawn) {
  const int unfoldSide = 3 - foldSide;
  const PixelRect folding = ZoneListPageRect(t, foldSide);
  const PixelRect unfolding = ZoneListPageRect(t, unfoldSide);
  const PixelRect& page = f.phase == 1 ? folding : unfolding;
  const PixelRect slice = SliceRect(page, f.phase == 1 ? foldSide : unfoldSide, f.w);
  // The base where the last slice lay and the new one does not: the old image, with the new
  // one on the folding page.
  for (const PixelRect& r : Outside(drawn, slice)) {
    BitBltRect(frame, old, r);
    BitBltRect(frame, fresh, Intersection(r, folding));
  }
  BoxCopy(frame, f.phase == 1 ? old : fresh, page, slice);
  const PixelRect changed = Union(drawn, slice);
  drawn = slice;
  return changed;
}

PageTurnFrames::PageTurnFrames(JukeboxScreen& screen, const ThemeModel& t, int foldSide)
    : screen_(screen), theme_(t), foldSide_(foldSide), drawn_(ZoneListPageRect(t, foldSide)) {
  PictureBox& frame = screen.Picture_CacheTmp2;
  shown_ = PlaceDesign(t, {0, 0, frame.Width(), frame.Height()});
  BitBlt(frame.hDC(), 0, 0, frame.Width(), frame.Height(), screen.Picture_CacheTmp.hDC(), 0, 0, SRCCOPY);
}

PixelRect PageTurnFrames::Show(const PageTurnFrame& f) {
  PictureBox& frame = screen_.Picture_CacheTmp2;
  const PixelRect changed =
      ComposePageTurnFrame(frame, screen_.Picture_CacheTmp, screen_.Picture_Cache, theme_, foldSide_, f, drawn_);
  const PixelRect whole{0, 0, frame.Width(), frame.Height()};
  const PixelRect area = ShowFrameArea(screen_.Picture_Main, frame, shown_, theme_, first_ ? whole : changed);
  first_ = false;
  return area;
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
  PageTurnFrames frames(screen, t, foldSide);
  for (const PageTurnFrame& f : PageTurnPlan(ZoneListPageRect(t, foldSide).w, ZoneListPageRect(t, 3 - foldSide).w)) {
    const PixelRect area = frames.Show(f);
    // Only the zone list changes; the wait skin stays over the blocks until the last redraw.
    if (!area.Empty()) main.repaint(QRect(area.x, area.y, area.w, area.h));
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
