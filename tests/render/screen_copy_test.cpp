#include "render/screen_copy.h"

#include <gtest/gtest.h>

#include "render/screen_fixture.h"

namespace melodeck {
namespace {

// A theme rectangle that is missing reads 0: such a copy must not paint the whole skin or box
// at its own size, as a size of 0 means for the image and surface calls.
TEST(ScreenCopy, EmptyRectanglesDrawNothing) {
  cAlphaImage skin;
  test::SolidSkin(skin, 40, 30, Qt::red);
  PictureBox box(40, 30);
  test::Fill(box, Qt::green);
  const PixelRect cases[] = {{0, 0, 0, 0}, {5, 5, 0, 10}, {5, 5, 10, 0}, {5, 5, -10, 10}, {5, 5, 10, -3}};
  for (const PixelRect& r : cases) {
    for (bool source : {true, false}) {
      PictureBox surface(100, 100);
      test::Fill(surface, Qt::black);
      const PixelRect from = source ? r : PixelRect{0, 0, 40, 30};
      const PixelRect to = source ? PixelRect{10, 10, 40, 30} : r;
      SkinCopy(surface, skin, from, to);
      BoxCopy(surface, box, from, to);
      for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 100; x += 3)
          ASSERT_EQ(QColor(surface.image().pixel(x, y)), QColor(Qt::black)) << r.x << "," << r.w << "," << r.h;
    }
  }
  // The same copies with sizes draw.
  PictureBox surface(100, 100);
  SkinCopy(surface, skin, {0, 0, 40, 30}, {10, 10, 20, 15});
  BoxCopy(surface, box, {0, 0, 40, 30}, {60, 60, 20, 15});
  EXPECT_EQ(QColor(surface.image().pixel(15, 15)), QColor(Qt::red));
  EXPECT_EQ(QColor(surface.image().pixel(65, 65)), QColor(Qt::green));
}

}  // namespace
}  // namespace melodeck
