#include "render/painter_support.h"

#include "render/painter_fixture.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

// The opaque skins, copied at their own size, give what Render draws; any other draw goes
// through Render; a rectangle of no size draws nothing.
TEST(PainterSupport, RenderSkinDrawsAsRender) {
  test::PainterJukebox j;
  int opaque = 0;
  for (const SkinFile& f : ThemeSkinFiles()) {
    cAlphaImage& skin = j.s.skins.*f.skin;
    if (skin.Handle() == 0) continue;
    opaque += !skin.alpha();
    const int w = std::min(skin.Width(), 300), h = std::min(skin.Height(), 200);
    for (const QRect& dest : {QRect(5, 7, w, h), QRect(-3, 2, w, h), QRect(0, 0, w / 2, h / 2)}) {
      PictureBox ours(310, 210), theirs(310, 210);
      for (PictureBox* b : {&ours, &theirs}) {
        b->SetBackColor(QColor(60, 10, 90));
        b->Cls();
      }
      RenderSkin(skin, ours, dest.x(), dest.y(), dest.width(), dest.height(), 3, 4, w - 3, h - 4);
      skin.Render(theirs.hDC(), dest.x(), dest.y(), dest.width(), dest.height(), 3, 4, w - 3, h - 4, 100, true, true);
      EXPECT_EQ(ours.image(), theirs.image()) << f.name << " " << dest.width();
    }
  }
  EXPECT_GE(opaque, 10);  // the zone-list sheets and block pictures of the default theme
  PictureBox box(50, 50);
  box.SetBackColor(Qt::red);
  box.Cls();
  RenderSkin(j.s.skins.PngZoneList, box, 0, 0, 0, 50, 0, 0, 0, 50);  // a missing rectangle
  RenderWholeSkin(j.s.skins.PngZoneList, box, 0, 0, 50, -1);
  EXPECT_EQ(box.image().pixel(10, 10), qRgb(255, 0, 0));
}

TEST(PainterSupport, FillBlackAroundKeepsOnlyTheCoveredRectangle) {
  PictureBox box(40, 30);
  box.SetBackColor(Qt::red);
  box.Cls();
  FillBlackAround(box, QRect(10, 5, 20, 10));
  EXPECT_EQ(box.image().pixel(9, 10), qRgb(0, 0, 0));
  EXPECT_EQ(box.image().pixel(10, 5), qRgb(255, 0, 0));
  EXPECT_EQ(box.image().pixel(29, 14), qRgb(255, 0, 0));
  EXPECT_EQ(box.image().pixel(30, 14), qRgb(0, 0, 0));
  EXPECT_EQ(box.image().pixel(15, 15), qRgb(0, 0, 0));
  FillBlackAround(box, QRect());
  EXPECT_EQ(box.image().pixel(15, 10), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace melodeck
