#include "render/zone_block.h"

#include "render/screen_copy.h"

namespace melodeck {

cAlphaImage& ButtonSkin(const ZoneSkins& skins, bool enabled, bool underCursor) {
  if (enabled) return underCursor ? skins.selectedHilight : skins.selected;
  return underCursor ? skins.unselectedHilight : skins.unselected;
}

void DrawZoneBackground(PictureBox& main, const ThemeModel& t, const ZoneSkins& skins, int bx, int by, bool focused) {
  const PixelRect block{0, 0, skins.plain.Width(), skins.plain.Height()};
  SkinCopy(main, focused ? skins.selected : skins.plain, block, PlaceInBlock(t, bx, by, block));
}

void DrawZoneButtons(PictureBox& main, const ThemeModel& t, const ZoneSkins& skins, int bx, int by,
                     const QString& currentButton, std::initializer_list<ZoneButton> buttons) {
  for (const ZoneButton& b : buttons) {
    const PixelRect r = ToPixelRect(b.rect);
    SkinCopy(main, ButtonSkin(skins, b.enabled, currentButton == b.name), r, PlaceInBlock(t, bx, by, r));
  }
}

}  // namespace melodeck
