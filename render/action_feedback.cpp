/*
 * Paints short-lived feedback over the finished picture on Picture_Main, reusing the caches and
 * skins already loaded instead of composing the screen anew. The functions share one helper for
 * the credit box, which leaves the refresh to its callers.
 */
#include "render/action_feedback.h"

#include <cmath>

#include "render/composition_steps.h"
#include "render/placement.h"
#include "render/screen_copy.h"

namespace melodeck {

namespace {

// The credit box as the main zone paints it, without its count between the blinks.
void PaintInsertCoinBox(JukeboxState& s, JukeboxScreen& screen, bool withCredits) {
  if (s.config.ShowMainZone != QLatin1String("true")) return;
  const ThemeModel& t = s.theme;
  if (withCredits) {
    DrawMainBoxText(s, screen, t.BlockMainInsertCoin, QString::number(s.queue.Credits));
    return;
  }
  const PixelRect box = ToPixelRect(t.BlockMainInsertCoin.Box);
  // Laying the bare skin over the box wipes the count drawn in the lit half.
  SkinCopy(screen.Picture_Main, s.skins.PngMain, box, PlaceInBlock(t, t.BlockMainX, t.BlockMainY, box));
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
  // The whole list goes down first in both halves, which erases the highlight left by the lit one.
  BoxCopy(main, cache, whole, PlaceDesign(t, whole));
  if (lit) {
    // The cursor position is rounded to a whole column and row to pick the cell.
    const PixelRect cell =
        CellHilightRect(t, int(std::nearbyint(s.list.CursorColumn)), int(std::nearbyint(s.list.CursorRow)));
    BoxCopy(main, screen.Picture_CacheHilight, InZoneListCache(t, cell), PlaceInZoneList(t, cell));
  }
  PaintInsertCoinBox(s, screen, lit);
  // One refresh after all layers, so list, cell and credit box change together.
  main.Refresh();
}

void DrawFade(JukeboxState& s, JukeboxScreen& screen) {
  cAlphaImage& fade = s.skins.PngFade;
  ScreenPictureBox& main = screen.Picture_Main;
  SkinCopy(main, fade, {0, 0, fade.Width(), fade.Height()}, {0, 0, main.Width(), main.Height()});
  main.Refresh();
}

}  // namespace melodeck
