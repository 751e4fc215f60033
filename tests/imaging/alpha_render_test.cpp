#include "imaging/alpha_image.h"

#include "imaging/decoder_utils.h"
#include "imaging/test_pictures.h"
#include "platform/surface/picture_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace melodeck {
namespace {

// The three ways Render can take, chosen as the image decides at construction.
struct Way {
  const char* name;
  bool gdiplus;
  bool systemBlend;
  bool smooth;  // HighQualityInterpolation
  int tolerance;  // against the own routines' exact bytes
};
const Way kWays[] = {
    {"GDI+", true, true, true, 2},
    {"system blend", false, true, false, 2},
    {"own", false, false, false, 0},
    {"own smooth", false, false, true, 0},
};

// An image of top-down premultiplied pixels (0xAARRGGBB), made under the way's capabilities.
std::unique_ptr<cAlphaImage> MakeImage(const Way& way, int w, int h, const std::function<std::uint32_t(int, int)>& px) {
  ImagingCaps caps;
  caps.gdiplus = way.gdiplus;
  caps.alphaBlend = way.systemBlend;
  ScopedImagingCaps scoped(caps);
  auto img = std::make_unique<cAlphaImage>();
  img->InitializeDIB(w, h);
  img->SetHighQualityInterpolation(way.smooth);
  img->SetAlpha(true);
  const PixelView v = img->Pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) v.row32(y)[x] = px(x, y);
  return img;
}

// Renders with the way's capabilities in force (the bridge checks them on every draw).
bool RenderWith(const Way& way, cAlphaImage& img, PictureBox& box, std::array<int, 8> r, int opacity = 100) {
  ImagingCaps caps;
  caps.gdiplus = way.gdiplus;
  caps.alphaBlend = way.systemBlend;
  ScopedImagingCaps scoped(caps);
  return img.Render(box.hDC(), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], opacity, true, true);
}

std::uint32_t Box(const PictureBox& b, int x, int y) { return b.image().pixel(x, y); }

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int c = 0; c < 32; c += 8)
    if (std::abs(int((a >> c) & 0xFF) - int((b >> c) & 0xFF)) > tolerance) return false;
  return true;
}

constexpr std::uint32_t kGrey = 0xFF646464;  // the surface before drawing

struct GreyBox : PictureBox {
  GreyBox(int w, int h) : PictureBox(w, h) {
    SetBackColor(QColor(100, 100, 100));
    Cls();
  }
};

// A 4 x 3 opaque picture whose every pixel differs.
std::uint32_t Distinct(int x, int y) { return 0xFF000000u | (x * 60 + 10) << 16 | (y * 80 + 20) << 8 | 0x33; }

TEST(Render, RefusalsAndTheEmptyImage) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    auto img = MakeImage(way, 4, 3, Distinct);
    GreyBox box(8, 8);
    cAlphaImage empty;
    EXPECT_FALSE(empty.Render(box.hDC(), 0, 0));
    EXPECT_FALSE(img->Render(nullptr, 0, 0));
    EXPECT_FALSE(RenderWith(way, *img, box, {0, 0, 4, 3, 0, 0, -1, 3}));
    EXPECT_FALSE(RenderWith(way, *img, box, {0, 0, 4, 3, 1, 0, 4, 3}));  // one column past the picture
    EXPECT_FALSE(RenderWith(way, *img, box, {0, 0, 4, 3, 0, 1, 4, 3}));
    EXPECT_FALSE(RenderWith(way, *img, box, {0, 0, 4, 3, 1, 0, 0, 0}));  // srcWidth 0 is the whole width
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(Box(box, x, y), kGrey);
    // Negative source origins count as 0.
    EXPECT_TRUE(RenderWith(way, *img, box, {0, 0, 2, 2, -5, -5, 2, 2}));
    EXPECT_EQ(Box(box, 1, 1), Distinct(1, 1));
  }
}

// Opacity: 0 draws nothing and succeeds; |op| mod 100 with 0 meaning 100; byte = op * 255 / 100.
TEST(Render, OpacityRule) {
  struct Case {
    int opacity;
    int k;  // opacity byte; -1: untouched
  } cases[] = {{0, -1}, {100, 255}, {200, 255}, {-100, 255}, {150, 127}, {-50, 127}, {1, 2}, {99, 252}, {INT32_MIN, 122}};
  for (const Way& way : kWays) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.name) + " opacity " + std::to_string(c.opacity));
      auto img = MakeImage(way, 4, 3, Distinct);
      GreyBox box(4, 3);
      EXPECT_TRUE(RenderWith(way, *img, box, {0, 0, 4, 3, 0, 0, 4, 3}, c.opacity));
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
          std::uint32_t want = kGrey;
          if (c.k >= 0) {
            const std::uint32_t s = Distinct(x, y);
            want = 0xFF000000u;
            const std::uint32_t inv = 255 - 255 * c.k / 255;
            for (int ch = 0; ch < 24; ch += 8)
              want |= ((inv * ((kGrey >> ch) & 0xFF) + ((s >> ch) & 0xFF) * c.k) / 255) << ch;
          }
          ASSERT_TRUE(Near(Box(box, x, y), want, c.k == 255 ? 0 : std::max(way.tolerance, 1)))
              << std::hex << Box(box, x, y) << " want " << want << " at " << x << "," << y;
        }
    }
  }
}

// The own blend, pixel by pixel: truncating divisions, the fourth byte untouched, a channel
// that would pass 255 keeps its value.
TEST(Render, OwnBlendFormula) {
  struct Case {
    std::uint32_t src, dst;
    int opacity;
    std::uint32_t want;
  } cases[] = {
      {0xFF102030, 0x80FFFFFF, 100, 0x80102030},  // a = 255 copies colours, keeps the 4th byte
      {0x00000000, 0xFF405060, 100, 0xFF405060},  // a = 0 leaves it
      {0x80402010, 0xFF6464C8, 100, 0xFF715173},  // (255 - 128) * d / 255 + s
      {0x80402010, 0xFF6464C8, 50, 0xFF6B5B9E},   // k 127: inv = 255 - 128 * 127 / 255 = 192
      {0x40FF0000, 0xFFFFFFFF, 100, 0xFFFFBFBF},  // red would pass 255: kept
  };
  const Way& own = kWays[2];
  for (const Case& c : cases) {
    auto img = MakeImage(own, 1, 1, [&](int, int) { return c.src; });
    PictureBox box(1, 1);
    const PixelView v = PixelView::Of(const_cast<QImage&>(box.image()));
    v.row32(0)[0] = c.dst;
    EXPECT_TRUE(RenderWith(own, *img, box, {0, 0, 1, 1, 0, 0, 1, 1}, c.opacity));
    EXPECT_EQ(Box(box, 0, 0), c.want) << std::hex << c.src << " over " << c.dst;
  }
}

TEST(Render, ZeroDestinationSizeMeansThePicturesSize) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    auto img = MakeImage(way, 4, 3, [](int, int) { return 0xFFC80000u; });
    GreyBox box(8, 8);
    EXPECT_TRUE(RenderWith(way, *img, box, {1, 1, 0, 0, 0, 0, 2, 2}));  // 2 x 2 source to 4 x 3
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
        ASSERT_EQ(Box(box, x, y), inside ? 0xFFC80000u : kGrey) << x << "," << y;
      }
  }
}

// Mirrors at scale 1 on a 4 x 3 picture with a source origin of (1, 1): with a left-right
// mirror SrcX counts from the right, with a top-bottom mirror SrcY from the bottom.
TEST(Render, Mirroring) {
  struct Case {
    const char* name;
    int dw, dh;
    // picture pixel shown at destination (i, j) of the 2 x 2 draw
    std::function<std::pair<int, int>(int, int)> from;
  } cases[] = {
      {"left-right", -2, 2, [](int i, int j) { return std::pair{2 - i, 1 + j}; }},
      {"top-bottom", 2, -2, [](int i, int j) { return std::pair{1 + i, 1 - j}; }},
      {"both", -2, -2, [](int i, int j) { return std::pair{2 - i, 1 - j}; }},
  };
  for (const Way& way : kWays) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.name) + " " + c.name);
      auto img = MakeImage(way, 4, 3, Distinct);
      GreyBox box(4, 4);
      EXPECT_TRUE(RenderWith(way, *img, box, {1, 1, c.dw, c.dh, 1, 1, 2, 2}));
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
          std::uint32_t want = kGrey;
          if (x >= 1 && x < 3 && y >= 1 && y < 3) {
            auto [px, py] = c.from(x - 1, y - 1);
            want = Distinct(px, py);
          }
          ASSERT_EQ(Box(box, x, y), want) << std::hex << Box(box, x, y) << " want " << want << " at "
                                                     << std::dec << x << "," << y;
        }
    }
  }
}

// A destination partly outside the surface clips the picture (never shifts it): the visible
// part equals the same part of an unclipped draw, and nothing else changes.
TEST(Render, ClippingOnEverySide) {
  const std::array<int, 2> offsets[] = {{-2, 1}, {1, -2}, {4, 1}, {1, 4}, {-3, -3}, {5, 5}};
  for (const Way& way : kWays) {
    for (bool scaled : {false, true}) {
      for (auto [ox, oy] : offsets) {
        SCOPED_TRACE(std::string(way.name) + (scaled ? " scaled " : " 1:1 ") + std::to_string(ox) + "," +
                     std::to_string(oy));
        auto img = MakeImage(way, 4, 3, Distinct);
        const int dw = scaled ? 6 : 4, dh = scaled ? 5 : 3;
        GreyBox big(20, 20);
        ASSERT_TRUE(RenderWith(way, *img, big, {8, 8, dw, dh, 0, 0, 4, 3}));
        GreyBox box(6, 6);
        const bool drawn = RenderWith(way, *img, box, {ox, oy, dw, dh, 0, 0, 4, 3});
        bool any = false;
        for (int y = 0; y < 6; ++y)
          for (int x = 0; x < 6; ++x) {
            const bool inside = x >= ox && x < ox + dw && y >= oy && y < oy + dh;
            any |= inside;
            const std::uint32_t want = inside ? Box(big, x - ox + 8, y - oy + 8) : kGrey;
            ASSERT_TRUE(Near(Box(box, x, y), want, way.gdiplus ? 1 : 0))
                << std::hex << Box(box, x, y) << " want " << want << " at " << std::dec << x << "," << y;
          }
        if (any) {
          EXPECT_TRUE(drawn);
        } else if (!way.gdiplus && !way.systemBlend) {
          EXPECT_FALSE(drawn);  // the own routines report it
        }
      }
    }
  }
}

// A sprite-sheet rectangle scaled up takes no colour from around it.
TEST(Render, SpriteRectangleTakesNoColourFromOutside) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    auto img = MakeImage(way, 8, 8, [](int x, int y) {
      return x >= 3 && x < 5 && y >= 2 && y < 5 ? 0xFFFF0000u : 0xFF0000FFu;
    });
    for (auto [w, h] : {std::pair{8, 12}, std::pair{5, 7}, std::pair{2, 3}}) {
      GreyBox box(16, 16);
      EXPECT_TRUE(RenderWith(way, *img, box, {1, 1, w, h, 3, 2, 2, 3}));
      for (int y = 1; y < 1 + h; ++y)
        for (int x = 1; x < 1 + w; ++x) ASSERT_EQ(Box(box, x, y), 0xFFFF0000u) << w << "x" << h << " " << x << "," << y;
    }
  }
}

// Rectangles at the ends of the 32-bit range: refused or clipped, never an overflow or a
// huge scratch picture; a rectangle stretched far past the surface draws its visible part.
TEST(Render, ExtremeRectangles) {
  const std::array<int, 8> offSurface[] = {
      {0, 0, INT32_MIN, 3, 0, 0, 4, 3},           {0, 0, 4, INT32_MIN, 0, 0, 4, 3},
      {INT32_MAX - 1, 0, 4, 3, 0, 0, 4, 3},       {INT32_MIN, 0, 4, 3, 0, 0, 4, 3},
      {0, INT32_MIN + 1, -4, 3, 0, 0, 4, 3},      {INT32_MAX - 5, INT32_MAX - 5, 1 << 30, 1 << 30, 0, 0, 4, 3},
  };
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    auto img = MakeImage(way, 4, 3, Distinct);
    GreyBox box(6, 6);
    for (const auto& r : offSurface) RenderWith(way, *img, box, r);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(Box(box, x, y), kGrey) << x << "," << y;
    // Far wider than the surface, and a strong downscale in height.
    EXPECT_TRUE(RenderWith(way, *img, box, {0, 0, 1 << 30, 1, 0, 0, 4, 3}));
    for (int x = 0; x < 6; ++x) {
      EXPECT_NE(Box(box, x, 0), kGrey) << x;
      EXPECT_EQ(Box(box, x, 1), kGrey) << x;
    }
  }
}

// The own smooth sampler on one row: source columns 1-2 of [10, 20, 30, 40] drawn 4 wide.
TEST(Render, OwnSmoothSamplerStaysInsideTheRectangle) {
  const Way& smooth = kWays[3];
  const int values[] = {10, 20, 30, 40};
  auto img = MakeImage(smooth, 4, 1, [&](int x, int) {
    const std::uint32_t v = values[x];
    return 0xFF000000u | v << 16 | v << 8 | v;
  });
  GreyBox box(4, 1);
  ASSERT_TRUE(RenderWith(smooth, *img, box, {0, 0, 4, 1, 1, 0, 2, 1}));
  const int want[] = {20, 25, 30, 30};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(int(Box(box, x, 0) & 0xFF), want[x]) << x;
}

}  // namespace
}  // namespace melodeck
