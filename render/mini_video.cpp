// DrawMiniVideo: where a starting video's window goes.
#include "render/painters.h"

#include "model/video_window.h"
#include "platform/toolkit/screen.h"
#include "render/painter_support.h"
#include "render/placement.h"

#include <algorithm>

namespace melodeck {
namespace {

// The clip-siblings and clip-children styles, as the video window is always given them.
constexpr long kVideoWindowStyle = 0x6000000;

// The window takes the whole picture box, which becomes its owner.
void Fill(IVideoWindow& window, ScreenPictureBox& box) {
  window.SetWindowStyle(kVideoWindowStyle);
  window.SetLeft(0);
  window.SetWidth(std::max(box.PictureBox::Width(), 1));
  window.SetHeight(std::max(box.PictureBox::Height(), 1));
  window.SetTop(0);
  window.SetOwner(box.hWnd());
}

// The second monitor's picture box, the window made first when it is not there yet.
void FillSecondScreen(JukeboxState& s, JukeboxScreen& screen, IVideoWindow& window) {
  VideoWindowHost* host = screen.Form_Video;
  if (!host) return;
  if (!host->Loaded()) host->Show(s.config);
  if (ScreenPictureBox* box = host->Picture_Video()) Fill(window, *box);
}

}  // namespace

void DrawMiniVideo(JukeboxState& s, JukeboxScreen& screen) {
  const std::shared_ptr<IVideoWindow> window = s.playback.Video.VideoWindow;
  if (!window) return;
  // A file without pictures has no window to place.
  if (const auto* graph = dynamic_cast<const MediaGraph*>(window.get()); graph && !graph->HasVideo()) return;
  const QSize primary = screen.PrimaryScreenPixels ? screen.PrimaryScreenPixels() : ScreenSizePixels();
  const bool secondScreen = VideoOnSecondScreen(s.config, primary.width());

  if (screen.Picture_MainVideo.Visible()) {
    if (secondScreen)
      FillSecondScreen(s, screen, *window);
    else
      Fill(*window, screen.Picture_MainVideo);
    return;
  }

  // Over the command block: its skin restored first, then the window inside its margin.
  const ThemeModel& t = s.theme;
  cAlphaImage& command = s.skins.PngCommand;
  RenderWholeSkin(command, screen.Picture_Main, ToPixel(t.BlockCommandX * t.ScaleX),
                  ToPixel(t.BlockCommandY * t.ScaleY), ToPixel(command.Width() * t.ScaleX),
                  ToPixel(command.Height() * t.ScaleY));
  screen.Picture_Main.Refresh();
  if (secondScreen) {
    FillSecondScreen(s, screen, *window);
    return;
  }
  window->SetWindowStyle(kVideoWindowStyle);
  window->SetLeft(ToPixel((t.BlockCommandX + 7) * t.ScaleX));
  window->SetTop(ToPixel((t.BlockCommandY + 7) * t.ScaleY));
  // A short command group gives a small, even negative height: a window is at least 1 x 1.
  window->SetWidth(std::max(ToPixel((screen.Picture_Command.Width() - 14) * t.ScaleX), 1));
  window->SetHeight(std::max(ToPixel((screen.Picture_Command.Height() - 14) * t.ScaleY), 1));
  const int w = window->Width(), h = window->Height(), top = window->Top();
  window->SetTop(ToPixel(top + (w - h) / 2.0));
  window->SetOwner(screen.Picture_Main.hWnd());
}

}  // namespace melodeck
