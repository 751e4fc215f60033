#include "render/action_feedback.h"

#include <cmath>

#include "render/draw_text.h"
#include "render/placement.h"
#include "render/screen_copy.h"

namespace melodeck {

namespace {

void PaintInsertCoinBox(JukeboxState& s, JukeboxScreen& screen, bool withCredits) {
  if (s.config.ShowMainZone != QLatin1String("true")) return;
  const ThemeModel& t = s.theme;
  const TextBoxStyle& style = t.BlockMainInsertCoin;
  const PixelRect box = ToPixelRect(style.Box);
  SkinCopy(screen.Picture_Main, s.skins.PngMain, box, PlaceInBlock(t, t.BlockMainX, t.BlockMainY, box));
  if (!withCredits) return;
  DrawText(screen.Picture_Main, QString::number(s.queue.Credits), ToInt16((t.BlockMainX + box.x) * t.ScaleX),
           ToInt16((t.BlockMainY + box.y) * t.ScaleY), ToInt16(box.w * t.ScaleX), ToInt16(box.h * t.ScaleY),
           style.Normal.Font, ToInt16(style.Normal.FontSize * t.ScaleX), style.Normal.FontColor,
           QStringLiteral("center"), QStringLiteral("center"));
}

}  // namespace

void DrawInsertCoinBox(JukeboxState& s, JukeboxScreen& screen, bool withCredits) {
  PaintInsertCoinBox(s, screen, withCredits);
  screen.Picture_Main.Refresh();
}

void DrawConfirmBlink(JukeboxState& s, JukeboxScreen& screen, bool lit) {
  const ThemeModel& t = s.theme;
  PictureBox& main = screen.Picture_Main;
  // The zone list and the cursor cell where the screen composition puts them.
  PictureBox& cache = screen.Picture_Cache;
  const PixelRect whole{0, 0, cache.Width(), cache.Height()};
  BoxCopy(main, cache, whole, PlaceDesign(t, whole));
  if (lit) {
    const PixelRect cell =
        CellHilightRect(t, int(std::nearbyint(s.list.CursorColumn)), int(std::nearbyint(s.list.CursorRow)));
    BoxCopy(main, screen.Picture_CacheHilight, InZoneListCache(t, cell), PlaceInZoneList(t, cell));
  }
  PaintInsertCoinBox(s, screen, lit);
  main.Refresh();
}

void DrawFade(JukeboxState& s, JukeboxScreen& screen) {
  cAlphaImage& fade = s.skins.PngFade;
  ScreenPictureBox& main = screen.Picture_Main;
  SkinCopy(main, fade, {0, 0, fade.Width(), fade.Height()}, {0, 0, main.Width(), main.Height()});
  main.Refresh();
}

}  // namespace melodeck
