/*
 * Exercises cAlphaImage by painting small pictures with known BGRA bytes, then saving, resizing,
 * trimming, recolouring or rotating them and reading the result back. Saved pictures return
 * through LoadPicture_File or QImage, and rotations draw into a Target whose own pixels are then
 * inspected. Resizing allows a difference of 1 per channel where GDI+ does the work. Capability
 * and message box overrides are scoped objects, so they must stay alive around the calls they
 * influence.
 */
#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"
#include "platform/toolkit/message_box.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "alpha_image_picture.h"
#include "support/temp_folder.h"

namespace melodeck {
namespace {

using test::At;
using test::Bgra;
using test::Marked;
using test::Set;

TEST(AlphaImageTransform, BitmapFileBytesAndRoundTrip) {
  // A 2 x 1 picture needs 14 + 40 header bytes and 2 * 4 pixel bytes, 62 in all. Pixels are stored
  // blue, green, red, alpha, so the file ends in the same eight numbers that Set takes.
  cAlphaImage image;
  image.InitializeDIB(2, 1);
  Set(image, 0, 0, {10, 20, 30, 40});
  Set(image, 1, 0, {1, 2, 3, 255});
  image.SetAlpha(true);
  test::TempFolder dir;
  const QString path = dir.file("out.bmp");
  ASSERT_TRUE(image.SaveToFile(path));
  const QByteArray file = dir.read("out.bmp");
  const std::uint8_t expected[62] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0,
                                     0,   1,   0,  0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0,
                                     0,   0,   0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 10, 20, 30, 40, 1, 2, 3, 255};
  ASSERT_EQ(file.size(), 62);
  EXPECT_EQ(std::memcmp(file.constData(), expected, 62), 0);
  QByteArray stream;
  ASSERT_TRUE(image.SaveToStream(stream));
  EXPECT_EQ(stream, file);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).size() == 1) << "no temporary file is left";

  // Back through the load chain: the same pixels, judged premultiplied.
  cAlphaImage picture;
  test::Paint(picture, 7, 5, true);
  Set(picture, 3, 2, {0, 0, 0, 0});
  // Each colour here is no larger than its alpha, for example 70 against 128, so the loader can
  // take the bytes as already premultiplied, report type 7 and leave them unchanged. A colour
  // above its alpha would be multiplied down and the memcmp would fail.
  Set(picture, 4, 2, {50, 60, 70, 128});
  ASSERT_TRUE(picture.SaveToFile(path));
  cAlphaImage back;
  ASSERT_TRUE(back.LoadPicture_File(path));
  EXPECT_EQ(back.ImageType(), 7);
  EXPECT_EQ(std::memcmp(back.BitsPointer(), picture.BitsPointer(), 7 * 5 * 4), 0);

  // A picture with every alpha byte 0 comes back opaque.
  cAlphaImage clear;
  clear.InitializeDIB(8, 8);
  std::memset(clear.BitsPointer(), 0, 8 * 8 * 4);
  Set(clear, 1, 1, {9, 9, 9, 0});
  ASSERT_TRUE(clear.SaveToFile(path));
  ASSERT_TRUE(back.LoadPicture_File(path));
  EXPECT_EQ(At(back, 1, 1), (Bgra{9, 9, 9, 255}));

  cAlphaImage empty;
  EXPECT_FALSE(empty.SaveToFile(path));
  EXPECT_FALSE(empty.SaveToStream(stream));
  EXPECT_FALSE(image.SaveToFile(dir.file("missing folder/out.bmp")));
}

TEST(AlphaImageTransform, OverwriteQuestion) {
  test::TempFolder dir;
  cAlphaImage image;
  test::Paint(image, 3, 2);
  const QString path = dir.write("old.bmp", "old content");
  RecordingMessageBoxes boxes;
  ScopedMessageBoxes scope(&boxes);
  // A scripted No must keep the old bytes and make the save return false, the same value a failed
  // write gives.
  boxes.answers = {MsgBoxResult::No};
  EXPECT_FALSE(image.SaveToFile(path, true));
  EXPECT_EQ(dir.read("old.bmp"), "old content");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].title, "Overwrite Confirmation");
  EXPECT_EQ(boxes.shown[0].text, "Overwrite current file?");
  EXPECT_EQ(boxes.shown[0].buttons, MsgBoxButtons::YesNo);
  EXPECT_TRUE(boxes.shown[0].defaultNo);
  boxes.answers = {MsgBoxResult::Yes};
  EXPECT_TRUE(image.SaveToFile(path, true));
  EXPECT_EQ(dir.read("old.bmp").size(), 54 + 24);
  // Without the question flag the existing file is replaced silently, so the count of shown boxes
  // stays at 2.
  EXPECT_TRUE(image.SaveToFile(path, false));
  EXPECT_EQ(boxes.shown.size(), 2u);

  boxes.answers = {MsgBoxResult::No};
  EXPECT_FALSE(image.SaveToFile_PNG(path, true));
  EXPECT_TRUE(image.SaveToFile_PNG(dir.file("new.png"), true));
  EXPECT_EQ(QImage(dir.file("new.png")).pixel(2, 1), qRgb(99, 27, 25));
}

TEST(AlphaImageTransform, PngIntoBytes) {
  cAlphaImage image;
  test::Paint(image, 4, 3, true);
  Set(image, 1, 1, {0, 0, 0, 0});
  QByteArray png;
  ASSERT_TRUE(image.SaveToStream_PNG(png));
  // A PNG stores straight alpha, so the decoded picture is converted to premultiplied before its
  // pixels are compared with the painted ones.
  QImage back = QImage::fromData(png, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(back.size(), QSize(4, 3));
  EXPECT_EQ(back.pixel(3, 2), qRgb(99, 47, 35));
  EXPECT_EQ(qAlpha(back.pixel(1, 1)), 0);
}

TEST(AlphaImageTransform, ResizeKeepsOrMirrorsOnEveryPath) {
  for (const auto& path : test::kDrawPaths) {
    ScopedImagingCaps caps({true, true, true, path.alphaBlend});
    cAlphaImage image;
    test::Paint(image, 5, 3, false, 9);
    test::UsePath(image, path);
    image.SetOriginalFormat("kept");
    EXPECT_TRUE(image.Resize(0, 0));
    EXPECT_TRUE(image.Resize(5, 3));
    EXPECT_EQ(At(image, 0, 0), Marked(0, 0));
    // A negative width asks for a left-right mirror, not a smaller picture: the width stays 5 and
    // column x shows what was in column 4 - x.
    ASSERT_TRUE(image.Resize(-5, 3));
    ASSERT_EQ(image.Width(), 5);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_TRUE(test::Near(At(image, x, y), Marked(4 - x, y), path.gdiplus ? 1 : 0))
            << "gdiplus " << path.gdiplus << " hq " << path.highQuality << " at " << x << "," << y;
    EXPECT_EQ(image.ImageType(), 9);
    QByteArray kept;
    EXPECT_TRUE(image.GetOrginalFormat(kept));
    EXPECT_EQ(kept, "kept");
    ASSERT_TRUE(image.Resize(10, 6));
    EXPECT_EQ(image.Height(), 6);
    // Doubling maps (9, 5) to (4, 2), which after the mirror holds the original (0, 2). The high
    // quality path interpolates between neighbours, so no exact source pixel is expected there.
    if (!path.highQuality) {
      EXPECT_TRUE(test::Near(At(image, 9, 5), Marked(0, 2), path.gdiplus ? 1 : 0));
    }
  }
}

TEST(AlphaImageTransform, TrimImage) {
  // Builds a 50 x 50 block spanning x 10 to 59 and y 20 to 69. The surroundings are never written,
  // so the test depends on InitializeDIB starting out fully transparent.
  auto block = [] {
    auto image = std::make_unique<cAlphaImage>();
    image->InitializeDIB(100, 100);
    for (int y = 20; y < 70; ++y)
      for (int x = 10; x < 60; ++x) Set(*image, x, y, Marked(x % 20, y % 10));
    image->SetAlpha(true);
    image->SetImageType(10);
    return image;
  };
  // The method is a set of edge bits: 1 left, 2 top, 4 right, 8 bottom, with 0 giving the same
  // result as 15. Method 2 cuts the 20 rows above the block, leaving y 20 and height 80; method 5
  // cuts both sides, leaving x 10 and width 50.
  struct Case {
    int method;
    int x, y, w, h;
  } cases[] = {{0, 10, 20, 50, 50}, {15, 10, 20, 50, 50}, {2, 0, 20, 100, 80}, {8, 0, 0, 100, 70},
               {1, 10, 0, 90, 100}, {4, 0, 0, 60, 100}, {5, 10, 0, 50, 100}};
  for (const auto& c : cases) {
    auto image = block();
    int x = -1, y = -1, w = -1, h = -1;
    EXPECT_TRUE(image->TrimImage(false, c.method, x, y, w, h));
    EXPECT_EQ((std::array<int, 4>{x, y, w, h}), (std::array<int, 4>{c.x, c.y, c.w, c.h})) << "method " << c.method;
    EXPECT_EQ(image->Width(), 100);
  }
  auto image = block();
  int x, y, w, h;
  // Passing true really crops. The new (0, 0) is the old (10, 20), marked (10 % 20, 20 % 10) =
  // (10, 0), and the new (49, 49) is the old (59, 69), marked (19, 9).
  ASSERT_TRUE(image->TrimImage(true, 0, x, y, w, h));
  ASSERT_EQ(image->Width(), 50);
  ASSERT_EQ(image->Height(), 50);
  EXPECT_EQ(image->ImageType(), 10);
  EXPECT_EQ(At(*image, 0, 0), Marked(10, 0));    // the block's top-left, not a bottom-up slip
  EXPECT_EQ(At(*image, 49, 49), Marked(19, 9));

  int stale = 77;
  EXPECT_FALSE(image->TrimImage(false, -1, stale, stale, stale, stale));
  cAlphaImage opaque;
  test::Paint(opaque, 6, 4);
  x = y = w = h = -1;
  EXPECT_TRUE(opaque.TrimImage(true, 0, x, y, w, h));
  EXPECT_EQ((std::array<int, 4>{x, y, w, h}), (std::array<int, 4>{0, 0, 6, 4}));

  for (int method : {0, 1, 4, 5, 2, 8}) {
    cAlphaImage clear;
    clear.InitializeDIB(9, 4);
    clear.SetAlpha(true);
    // The outputs start at 5 to prove that failure writes zeros. A wholly transparent picture is
    // refused, not cropped to nothing, so its size survives.
    x = y = w = h = 5;
    EXPECT_FALSE(clear.TrimImage(true, method, x, y, w, h)) << method;
    EXPECT_EQ((std::array<int, 4>{x, y, w, h}), (std::array<int, 4>{0, 0, 0, 0})) << method;
    EXPECT_EQ(clear.Width(), 9);
  }
}

TEST(AlphaImageTransform, CheckerBoard) {
  cAlphaImage image;
  image.InitializeDIB(20, 20);
  image.SetAlpha(true);
  const std::uint32_t red = 0x0000FF, white = 0xFFFFFF;
  // A square is red when x / 8 + y / 8 is even: (19, 19) gives 2 + 2, red, and (19, 12) gives 2 +
  // 1, white. The colour arguments carry red in the low byte, the reverse of Bgra.
  ASSERT_TRUE(image.CreateCheckerBoard(8, red, white));
  const Bgra r = {0, 0, 255, 255}, w = {255, 255, 255, 255};
  EXPECT_EQ(At(image, 0, 0), r);
  EXPECT_EQ(At(image, 7, 7), r);
  EXPECT_EQ(At(image, 8, 0), w);
  EXPECT_EQ(At(image, 0, 8), w);
  EXPECT_EQ(At(image, 8, 8), r);
  EXPECT_EQ(At(image, 16, 0), r);   // the cut third column
  EXPECT_EQ(At(image, 19, 19), r);  // the cut corner square
  EXPECT_EQ(At(image, 19, 12), w);
  EXPECT_FALSE(image.alpha());
  EXPECT_EQ(image.ImageType(), 64);

  test::Paint(image, 4, 4, true);
  Set(image, 1, 1, {5, 5, 5, 20});
  // Square size 0 draws no board and just makes the picture opaque, without blending the colours.
  ASSERT_TRUE(image.CreateCheckerBoard(0, red, white));
  EXPECT_EQ(At(image, 1, 1), (Bgra{5, 5, 5, 255}));
  EXPECT_EQ(At(image, 3, 0), Marked(3, 0));
}

TEST(AlphaImageTransform, GreyScale) {
  for (bool gdiplus : {false, true}) {
    cAlphaImage image;
    image.InitializeDIB(2, 1);
    image.SetGDIplusEnabled(gdiplus);
    Set(image, 0, 0, {0, 0, 255, 255});
    Set(image, 1, 0, {10, 128, 100, 128});
    // Full red gives 255 * 0.299 = 76.2, stored as 76. The second pixel is premultiplied, so its
    // grey may not exceed its alpha of 128, and that alpha must not change.
    ASSERT_TRUE(image.MakeGrayScale(1));
    EXPECT_EQ(At(image, 0, 0), (Bgra{76, 76, 76, 255})) << gdiplus;
    const Bgra half = At(image, 1, 0);
    EXPECT_LE(half[0], 128);
    EXPECT_EQ(half[0], half[2]);
    EXPECT_EQ(half[3], 128);
  }
}

// The destination: a 100 x 100 image lent as a device context.
struct Target {
  cAlphaImage image;
  DeviceContext* dc;
  Target() {
    image.InitializeDIB(100, 100);
    dc = image.LoadDIBinDC(true);
  }
};

TEST(AlphaImageTransform, RotationOfWholeTurnsIsRender) {
  cAlphaImage image;
  test::Paint(image, 5, 3, true);
  for (int angle : {360, -720, 0}) {
    Target rotated, rendered;
    ASSERT_TRUE(image.RotateAtTopLeft(rotated.dc, angle, 7, 9, 10, 6, 1, 1, 3, 2, 100));
    ASSERT_TRUE(image.Render(rendered.dc, 7, 9, 10, 6, 1, 1, 3, 2, 100, true, true));
    EXPECT_EQ(std::memcmp(rotated.image.BitsPointer(), rendered.image.BitsPointer(), 100 * 100 * 4), 0) << angle;
  }
  Target t;
  EXPECT_FALSE(image.RotateAtTopLeft(t.dc, 45, 0, 0, 0, 0, 3, 0, 3, 0, 100));  // past the right edge
  // A negative source origin is refused here, whereas Render counts it as 0.
  EXPECT_FALSE(image.RotateAtTopLeft(t.dc, 45, 0, 0, 0, 0, -1, 0, 0, 0, 100));
  EXPECT_FALSE(image.RotateAtTopLeft(nullptr, 45, 0, 0));
  EXPECT_TRUE(image.RotateAtTopLeft(t.dc, 45, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

TEST(AlphaImageTransform, QuarterTurnClockwiseWithoutGdiplus) {
  for (bool smooth : {false, true}) {
    ScopedImagingCaps caps({true, true, true, true});
    cAlphaImage image;
    test::Paint(image, 40, 20, true);
    image.SetGDIplusEnabled(false);
    image.SetHighQualityInterpolation(smooth);
    Target t;
    // The 40 x 20 target at (30, 30) is centred on (50, 40). Its diagonal is 44.7, rounded up to
    // 45, and 45 / 2 = 22 puts the square at (50 - 22, 40 - 22).
    ASSERT_TRUE(image.RotateAtTopLeft(t.dc, 90, 30, 30, 40, 20));
    // The 45 x 45 square lands at (28, 18); the turned picture (20 wide, 40 high) inside it.
    int left = 100, top = 100, right = -1, bottom = -1;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        if (At(t.image, x, y)[2] != 0) {  // colour: the own blend leaves the fourth byte alone
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_EQ(right - left + 1, 20) << smooth;
    ASSERT_EQ(bottom - top + 1, 40) << smooth;
    EXPECT_GE(left, 28);
    EXPECT_GE(top, 18);
    EXPECT_LE(right, 28 + 44);
    EXPECT_LE(bottom, 18 + 44);
    // Clockwise: source (x, y) goes to (19 - y, x); the source's top row is on the right.
    int wrong = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
        // Source (0, 0) is looked up at (left + 19, top) and source (39, 19) at (left, top + 39).
        const Bgra got = At(t.image, left + 19 - y, top + x), want = Marked(x, y);
        wrong += got[0] != want[0] || got[1] != want[1] || got[2] != want[2];
      }
    EXPECT_EQ(wrong, 0) << "smooth " << smooth;
  }
}

TEST(AlphaImageTransform, TurnsAtOtherAnglesStayInsideTheSource) {
  // A red rectangle in a green picture: no green may appear when the red part is turned.
  cAlphaImage image;
  image.InitializeDIB(30, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) Set(image, x, y, (x >= 10 && x < 20 && y >= 5 && y < 25) ? Bgra{0, 0, 255, 255} : Bgra{0, 255, 0, 255});
  image.SetAlpha(true);
  image.SetGDIplusEnabled(false);
  for (bool smooth : {false, true}) {
    image.SetHighQualityInterpolation(smooth);
    for (int angle : {30, -45, 135, 270}) {
      Target t;
      // The 10 x 20 red part at (10, 5) is drawn doubled to 20 x 40, about 800 pixels. The floor
      // of 600 leaves room for losses at the edges, while a single green pixel betrays sampling
      // outside the part.
      ASSERT_TRUE(image.RotateAtCenterPoint(t.dc, angle, 50, 50, 20, 40, 10, 5, 10, 20));
      int red = 0, green = 0;
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
          const Bgra p = At(t.image, x, y);
          green += p[1] != 0;
          red += p[2] != 0;
        }
      EXPECT_EQ(green, 0) << angle << " smooth " << smooth;
      EXPECT_GT(red, 600) << angle;
    }
  }
}

}  // namespace
}  // namespace melodeck
