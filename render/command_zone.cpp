// The command block: its background, the big cover of the entry under the cursor, the place
// of a playing video, and the command list with its cursor row.
#include <algorithm>

#include "model/media_kind.h"
#include "model/video_window.h"
#include "platform/toolkit/screen.h"
#include "render/big_cover.h"
#include "render/composition_steps.h"
#include "render/screen_copy.h"
#include "render/zone_block.h"

namespace melodeck {
namespace {

// The timer's redraws at 20 and 21 ticks end the preview (about 8 s after the last key).
constexpr int kPreviewEnd = 20;
constexpr int kHandBackEnd = 30;
constexpr int kListMargin = 7;
constexpr int kCoverMargin = 10;

// A size given to the video window: at least one pixel.
int WindowSize(double v) { return std::max(1, ToPixel(v)); }

void PlaceOnSecondScreen(JukeboxState& s, JukeboxScreen& screen, IVideoWindow& video) {
  if (!screen.Form_Video) return;
  // The window may have been closed since (the queue ran out, the settings window opened).
  screen.Form_Video->Show(s.config);
  ScreenPictureBox* box = screen.Form_Video->Picture_Video();
  if (!box) return;
  video.SetLeft(0);
  video.SetWidth(box->Width());
  video.SetHeight(box->Height());
  video.SetTop(0);
  video.SetOwner(box->hWnd());
}

void PlaceInCommandBlock(JukeboxState& s, JukeboxScreen& screen, IVideoWindow& video) {
  const ThemeModel& t = s.theme;
  screen.Picture_MainVideo.SetVisible(false);
  const PictureBox& list = screen.Picture_Command;
  // Beside the list while the command zone has the focus, so the list stays free.
  const int left = s.zone.CurrentZone == QLatin1String("command") ? t.BlockCommandX + list.Width()
                                                                   : t.BlockCommandX + kListMargin;
  video.SetLeft(ToPixel(left * t.ScaleX));
  video.SetWidth(WindowSize((list.Width() - 2 * kListMargin) * t.ScaleX));
  video.SetHeight(WindowSize((list.Height() - 2 * kListMargin) * t.ScaleY));
  // Centred on the square of its width, from the sizes the window took.
  const int w = video.Width(), h = video.Height();
  video.SetTop(ToPixel((t.BlockCommandY + kListMargin) * t.ScaleY + (w - h) / 2.0));
  video.SetOwner(screen.Picture_Main.hWnd());
}

void PlaceInMainView(JukeboxScreen& screen, IVideoWindow& video) {
  ScreenPictureBox& view = screen.Picture_MainVideo;
  video.SetLeft(0);
  video.SetWidth(view.Width());
  video.SetHeight(view.Height());
  video.SetTop(0);
  video.SetOwner(view.hWnd());
  view.SetVisible(true);
  view.raise();
}

void DrawBigCover(JukeboxState& s, JukeboxScreen& screen) {
  const ThemeModel& t = s.theme;
  const cAlphaImage& block = s.skins.PngCommand;
  const PixelRect to = PlaceInBlock(t, t.BlockCommandX, t.BlockCommandY,
                                    PixelRect{kCoverMargin, kCoverMargin, block.Width() - 2 * kCoverMargin,
                                              block.Height() - 2 * kCoverMargin});
  // Stretched to the rectangle: the cover's proportions are not kept.
  if (s.preview.CoverSource == 1) {
    cAlphaImage& cover = screen.BigCoverImage;
    SkinCopy(screen.Picture_Main, cover, {0, 0, cover.Width(), cover.Height()}, to);
  } else if (s.preview.CoverSource == 2) {
    PictureBox& cover = screen.Picture_BigCover;
    BoxCopy(screen.Picture_Main, cover, {0, 0, cover.Width(), cover.Height()}, to);
  }
}

// The big cover preview may take the command block: the zone list has the focus in key
// operation and the folder shows big covers.
bool CoverShown(const JukeboxState& s) {
  return s.zone.CurrentZone == QLatin1String("list") && s.config.TactileMode != QLatin1String("true") &&
         s.folders.FolderShowBigCover == QLatin1String("true");
}

void DrawCommandList(JukeboxState& s, JukeboxScreen& screen) {
  const ThemeModel& t = s.theme;
  PictureBox& list = screen.Picture_Command;
  const CommandListWindow window = CommandListWindowOf(
      s.command.CommandCurrentIndex, s.skins.PngCommandListbox.Height(), s.skins.PngCommand.Height(), list.Height());
  const int x = t.BlockCommandX + kListMargin, y = t.BlockCommandY + kListMargin;
  const int w = list.Width() - 2 * kListMargin;
  BoxCopy(screen.Picture_Main, list, {kListMargin, window.fromY, w, window.height},
          PlaceDesign(t, {x, y, w, window.height}));
  if (s.zone.CurrentZone != QLatin1String("command")) return;
  // The cursor row as far as it lies in the list window: a command.png lower than a row, or
  // none, leaves no room for it, and it must not land on the block above.
  const CommandRowPlace cursor = CommandRowOnScreen(s, screen, s.command.CommandCurrentIndex);
  BoxCopy(screen.Picture_Main, screen.Picture_CommandHilight, cursor.from, cursor.to);
}

}  // namespace

CommandListWindow CommandListWindowOf(int index, int r, int blockHeight, int listHeight) {
  const int windowHeight = blockHeight - 2 * kListMargin;
  const int y0 = (index - 1) * r;
  // The list from its top while the cursor row ends above the window's bottom edge, else
  // scrolled so that the cursor row is the window's last row.
  if (y0 < blockHeight - (r + 2 * kListMargin)) return {0, std::min(windowHeight, listHeight), y0, y0};
  return {index * r - windowHeight, windowHeight, y0, windowHeight - r};
}

void DrawCommandZone(JukeboxState& s, JukeboxScreen& screen) {
  const Configuration& c = s.config;
  if (c.ShowCommandZone != QLatin1String("true")) return;
  const ThemeModel& t = s.theme;
  const QString& zone = s.zone.CurrentZone;
  cAlphaImage& background = zone == QLatin1String("command") ? s.skins.PngCommandHilight : s.skins.PngCommand;
  const PixelRect blockRect = BlockSizedBy(s.skins.PngCommand, background);
  SkinCopy(screen.Picture_Main, background, blockRect, PlaceInBlock(t, t.BlockCommandX, t.BlockCommandY, blockRect));

  PreviewState& preview = s.preview;
  const bool bigCovers = s.folders.FolderShowBigCover == QLatin1String("true");
  const int n = std::clamp<int>(t.ZoneListNbTracksParColonne, 1, kZoneListCellSlots - 1);
  const int e = ToInt16((s.list.CursorColumn - 1) * float(n) + (s.list.CursorRow - 1));
  if (e != preview.PreviewIndex) {
    preview.PreviewTicks = 1;
    preview.PreviewIndex = e;
    if (bigCovers) LookUpBigCover(s, screen, e);
  }

  const bool video = IsVideoFile(s.playback.NowPlayingTitle);
  const QSize primary = screen.PrimaryScreenPixels ? screen.PrimaryScreenPixels() : ScreenSizePixels();
  const bool secondScreen = VideoOnSecondScreen(s.config, primary.width());
  // Not the second screen is the main screen: a video placed in the command block is always
  // handed back to the big view.
  const bool mainScreen = !secondScreen;
  const int ticks = preview.PreviewTicks;
  IVideoWindow* window = s.playback.Video.VideoWindow.get();
  if (video && ticks < kPreviewEnd && window) {
    if (secondScreen)
      PlaceOnSecondScreen(s, screen, *window);
    else
      PlaceInCommandBlock(s, screen, *window);
  }
  if (video && zone != QLatin1String("command") && mainScreen) {
    if (window && ticks > kPreviewEnd && ticks < kHandBackEnd) PlaceInMainView(screen, *window);
    return;
  }
  if (secondScreen && ticks > kPreviewEnd && window) PlaceOnSecondScreen(s, screen, *window);

  if (CoverShown(s) && ticks < kPreviewEnd) DrawBigCover(s, screen);
  if (CommandListShown(s, screen)) DrawCommandList(s, screen);
}

bool CommandListShown(const JukeboxState& s, const JukeboxScreen& screen) {
  if (s.config.ShowCommandZone != QLatin1String("true")) return false;
  const QSize primary = screen.PrimaryScreenPixels ? screen.PrimaryScreenPixels() : ScreenSizePixels();
  if (IsVideoFile(s.playback.NowPlayingTitle) && s.zone.CurrentZone != QLatin1String("command") &&
      !VideoOnSecondScreen(s.config, primary.width()))
    return false;
  return !(CoverShown(s) && s.preview.CoverSource != 0 && s.preview.PreviewTicks <= kPreviewEnd);
}

CommandRowPlace CommandRowOnScreen(const JukeboxState& s, const JukeboxScreen& screen, int i) {
  if (i < 1 || !CommandListShown(s, screen)) return {};
  const ThemeModel& t = s.theme;
  const PictureBox& list = screen.Picture_Command;
  const CommandListWindow window = CommandListWindowOf(
      s.command.CommandCurrentIndex, s.skins.PngCommandListbox.Height(), s.skins.PngCommand.Height(), list.Height());
  // The row as DrawCommand laid it out, cut to the band of the list the window shows.
  const long long rowH = CommandRowHeight(s.skins);
  const long long top = std::max<long long>((i - 1) * rowH, window.fromY);
  const long long bottom = std::min<long long>(i * rowH, (long long)window.fromY + window.height);
  if (bottom <= top) return {};
  const int w = list.Width() - 2 * kListMargin, h = int(bottom - top);
  return {{kListMargin, int(top), w, h},
          PlaceDesign(t, {t.BlockCommandX + kListMargin, t.BlockCommandY + kListMargin + int(top - window.fromY), w, h})};
}

}  // namespace melodeck
