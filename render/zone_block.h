#pragma once
// How the main and playlist blocks choose their skins: the background by the focus, each
// button by whether it is enabled and whether it has the cursor.

#include <QString>

#include <initializer_list>

#include "imaging/alpha_image.h"
#include "platform/surface/picture_box.h"
#include "render/placement.h"
#include "theme/theme_model.h"

namespace melodeck {

// The five skins of a block, each a picture of the whole block.
struct ZoneSkins {
  cAlphaImage& plain;              // no focus; its size is the block's size
  cAlphaImage& selected;           // the focus; an enabled button
  cAlphaImage& selectedHilight;    // an enabled button with the cursor
  cAlphaImage& unselected;         // a disabled button
  cAlphaImage& unselectedHilight;  // a disabled button with the cursor
};

struct ZoneButton {
  QLatin1String name;  // compared with CurrentButton
  ButtonRect rect;     // relative to the block, also its place in the skins
  bool enabled;
};

// The skin a button is drawn from.
cAlphaImage& ButtonSkin(const ZoneSkins& skins, bool enabled, bool underCursor);

// The background at (bx, by): the selected skin while the block has the focus, else the
// plain one, both cut and sized by the plain skin's size.
void DrawZoneBackground(PictureBox& main, const ThemeModel& t, const ZoneSkins& skins, int bx, int by, bool focused);

// The rectangle (0, 0, w, h) a block's background skin `drawn` is cut and sized by: the plain
// skin's size, or the drawn skin's own where the theme has no plain skin.
PixelRect BlockSizedBy(const cAlphaImage& plain, const cAlphaImage& drawn);

// The buttons in the order given, each from its skin (whatever zone has the focus).
void DrawZoneButtons(PictureBox& main, const ThemeModel& t, const ZoneSkins& skins, int bx, int by,
                     const QString& currentButton, std::initializer_list<ZoneButton> buttons);

}  // namespace melodeck
