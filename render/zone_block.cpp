/*
 * Picks a block's skin from its state and copies part of it onto the main picture. Each copy uses
 * one block-relative rectangle twice: as the cut in the skin and, through PlaceInBlock, as the
 * place on screen.
 */
#include "render/zone_block.h"

#include "render/screen_copy.h"

namespace melodeck {

cAlphaImage& ButtonSkin(const ZoneSkins& skins, bool enabled, bool underCursor) {
  if (enabled) return underCursor ? skins.selectedHilight : skins.selected;
  return underCursor ? skins.unselectedHilight : skins.unselected;
}

void DrawZoneBackground(PictureBox& main, const ThemeModel& t, const ZoneSkins& skins, int bx, int by, bool focused) {
  cAlphaImage& skin = focused ? skins.selected : skins.plain;
  // Measured on the plain skin even with the focus, so that the block keeps its size: plain
  // 400x200 and selected 420x210 give {0, 0, 400, 200} either way.
  const PixelRect block = BlockSizedBy(skins.plain, skin);
  SkinCopy(main, skin, block, PlaceInBlock(t, bx, by, block));
}

PixelRect BlockSizedBy(const cAlphaImage& plain, const cAlphaImage& drawn) {
  // A size of 0 is the picture's own size: a theme without the plain skin still shows the
  // focus skin whole.
  const int w = plain.Width() > 0 ? plain.Width() : drawn.Width();
  const int h = plain.Height() > 0 ? plain.Height() : drawn.Height();
  return {0, 0, w, h};
}

void DrawZoneButtons(PictureBox& main, const ThemeModel& t, const ZoneSkins& skins, int bx, int by,
                     const QString& currentButton, std::initializer_list<ZoneButton> buttons) {
  for (const ZoneButton& b : buttons) {
    const PixelRect r = ToPixelRect(b.rect);
    SkinCopy(main, ButtonSkin(skins, b.enabled, currentButton == b.name), r, PlaceInBlock(t, bx, by, r));
  }
}

}  // namespace melodeck
