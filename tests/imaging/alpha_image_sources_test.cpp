/*
 * Loads pictures into cAlphaImage from byte ranges, kept original bytes, picture objects and
 * resources, then checks the size calculation and the copying of an image. Most tests start from a
 * painted picture in which each pixel has its own colour, so one corner pixel is enough to reveal
 * a flip or a shift. The stream tests turn that picture into bitmap bytes with the class's own
 * SaveToStream and load them back. The copy tests run over several drawing paths and allow a
 * difference only where GDI+ blends.
 */
#include "imaging/alpha_image.h"
#include "imaging/decoder_utils.h"

#include <gtest/gtest.h>

#include <QDirIterator>

#include "alpha_image_picture.h"

namespace melodeck {
namespace {

using test::At;
using test::Bgra;
using test::Marked;
using test::Set;

QByteArray BitmapOf(int w, int h) {
  cAlphaImage image;
  test::Paint(image, w, h);
  QByteArray bmp;
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns nothing.
  EXPECT_TRUE(image.SaveToStream(bmp));
  return bmp;
}

TEST(AlphaImageSources, StreamRanges) {
  // The size is 54 bytes of headers plus 4 * 3 pixels of 4 bytes.
  const QByteArray bmp = BitmapOf(4, 3);  // 102 bytes
  const QByteArray junk(10, 'x');
  // A range has to lie inside the array and hold at least 57 bytes. Start 50 with length 60 would
  // end at 110, beyond the 102 bytes, and is refused rather than shortened.
  struct Case {
    const char* name;
    QByteArray bytes;
    std::int64_t start, length;
    bool loads;
  } cases[] = {
      {"start -5 counts from 0", bmp, -5, 0, true},
      {"length 0 to the end", junk + bmp, 10, 0, true},
      {"a range inside", junk + bmp + junk, 10, bmp.size(), true},
      {"56 bytes", bmp, 0, 56, false},
      {"past the end", bmp, 50, 60, false},
      {"start past the end", bmp, 200, 0, false},
      {"empty", QByteArray(), 0, 0, false},
  };
  for (const auto& c : cases) {
    cAlphaImage image;
    // The old picture is 2 wide and the new one 4, so the width tells which of them is there after
    // the call.
    test::Paint(image, 2, 2);
    EXPECT_EQ(image.LoadPicture_Stream(c.bytes, 0, 0, c.start, c.length), c.loads) << c.name;
    if (c.loads) {
      EXPECT_EQ(image.Width(), 4) << c.name;
      EXPECT_EQ(At(image, 3, 0), Marked(3, 0)) << c.name;
    } else {
      EXPECT_EQ(image.Width(), 2) << c.name << ": the picture stays";
    }
  }
}

TEST(AlphaImageSources, KeptBytesAreTheWholeArrayAndReload) {
  const QByteArray bmp = BitmapOf(4, 3);
  const QByteArray whole = QByteArray(10, 'x') + bmp + QByteArray(5, 'y');
  cAlphaImage image;
  QByteArray kept;
  // Only the middle 102 bytes are decoded, but all 117 are kept.
  ASSERT_TRUE(image.LoadPicture_Stream(whole, 0, 0, 10, bmp.size(), true));
  ASSERT_TRUE(image.GetOrginalFormat(kept));
  EXPECT_EQ(kept, whole);

  ASSERT_TRUE(image.LoadPicture_Stream(bmp, 0, 0, 0, 0, true));
  // Changes the pixels in memory only, so the reload has something to undo.
  Set(image, 0, 0, {1, 1, 1, 255});
  ASSERT_TRUE(image.LoadPicture_FromOrignalFormat());
  EXPECT_EQ(At(image, 0, 0), Marked(0, 0));
  EXPECT_TRUE(image.GetOrginalFormat(kept));
  EXPECT_EQ(kept, bmp);

  cAlphaImage plain;
  ASSERT_TRUE(plain.LoadPicture_Stream(bmp));
  // The array still holds the bytes from before, so this also shows that a failed request empties
  // it.
  EXPECT_FALSE(plain.GetOrginalFormat(kept));
  EXPECT_TRUE(kept.isEmpty());
  EXPECT_FALSE(plain.LoadPicture_FromOrignalFormat());
  EXPECT_EQ(plain.Width(), 4);
}

TEST(AlphaImageSources, PictureObjectsAndResources) {
  cAlphaImage image;
  test::Paint(image, 2, 2);
  // No picture object empties the image, unlike an unusable stream, which leaves the old picture.
  EXPECT_FALSE(image.LoadPicture_StdPicture(std::nullopt));
  EXPECT_EQ(image.Handle(), 0u);
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(qRgb(10, 20, 30));
  picture.setPixel(0, 0, qRgb(200, 0, 0));
  ASSERT_TRUE(image.LoadPicture_StdPicture(picture));
  EXPECT_EQ(image.Width(), 3);
  // The bytes are stored blue first, so the red value 200 stands third.
  EXPECT_EQ(At(image, 0, 0), (Bgra{0, 0, 200, 255}));

  // Qt's own built-in resources serve as the program's.
  QString found;
  for (QDirIterator it(":/", QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    // Smaller files are skipped because the loader refuses anything under 57 bytes.
    if (path.endsWith(".png") && QFileInfo(path).size() >= 57) {
      found = path;
      break;
    }
  }
  ASSERT_FALSE(found.isEmpty());
  // Cuts off the leading ":/" and serves only to split the text into name and folder. The same
  // resource is then asked for in both ways, in two parts and as one path.
  const QFileInfo info(found.mid(2));
  cAlphaImage fromBytes, fromPicture;
  EXPECT_TRUE(fromBytes.LoadPicture_Resource(info.fileName(), info.path()));
  EXPECT_TRUE(fromPicture.LoadPicture_Resource(found.mid(2)));
  EXPECT_EQ(fromBytes.Width(), QImage(found).width());
  EXPECT_FALSE(image.LoadPicture_Resource("no such resource", "nowhere") && image.Width() != 3);
}

TEST(AlphaImageSources, ScaleImageSizes) {
  // Mode 0 fits the picture into the box and may enlarge it, 1 only shrinks, 2 takes the box as it
  // is and 3 keeps the picture's size. Fractions are dropped: 7x3 in a box of 100 gives 100 * 3 /
  // 7 = 42.8, so 42.
  struct Case {
    int w, h, boxW, boxH, mode, outW, outH;
  } cases[] = {
      {200, 100, 50, 50, 0, 50, 25},  {200, 100, 50, 50, 1, 50, 25},  {200, 100, 50, 50, 2, 50, 50},
      {200, 100, 50, 50, 3, 200, 100}, {20, 10, 100, 100, 0, 100, 50}, {20, 10, 100, 100, 1, 20, 10},
      {20, 10, 100, 10, 1, 20, 10},   {3, 1, 100, 100, 0, 100, 33},   {7, 3, 100, 100, 0, 100, 42},
      {1, 3, 100, 100, 0, 33, 100},
  };
  for (const auto& c : cases) {
    cAlphaImage image;
    image.InitializeDIB(c.w, c.h);
    int w = -1, h = -1;
    image.ScaleImage(c.boxW, c.boxH, w, h, c.mode);
    EXPECT_EQ(w, c.outW) << c.w << "x" << c.h << " mode " << c.mode;
    EXPECT_EQ(h, c.outH) << c.w << "x" << c.h << " mode " << c.mode;
  }
  cAlphaImage empty;
  // An image without a bitmap leaves the outputs alone, and -1 is a value no real size could give.
  int w = -1, h = -1;
  empty.ScaleImage(10, 10, w, h, 0);
  EXPECT_EQ(w, -1);
}

TEST(AlphaImageSources, CopyImageToExactMirroredAndOverOldContent) {
  for (const auto& path : test::kDrawPaths) {
    // Set before the images exist, because an image takes its switches from these capabilities
    // when it is constructed.
    ScopedImagingCaps caps({true, true, true, path.alphaBlend});
    cAlphaImage source;
    test::Paint(source, 5, 3, true, 9);
    test::UsePath(source, path);
    std::unique_ptr<cAlphaImage> copy;
    source.CopyImageTo(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ImageType(), 9);
    EXPECT_TRUE(copy->alpha());
    EXPECT_EQ(std::memcmp(copy->BitsPointer(), source.BitsPointer(), 5 * 3 * 4), 0);

    std::unique_ptr<cAlphaImage> mirrored;
    // A negative width mirrors: the copy is still 5 wide, and column x shows source column 4 - x.
    source.CopyImageTo(mirrored, -5, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_TRUE(test::Near(At(*mirrored, x, y), Marked(4 - x, y), path.gdiplus ? 1 : 0))
            << "gdiplus " << path.gdiplus << " hq " << path.highQuality << " at " << x << "," << y;

    // A destination of the copy's size that already holds another picture.
    std::unique_ptr<cAlphaImage> fresh, reused = std::make_unique<cAlphaImage>();
    reused->InitializeDIB(10, 6);
    // Opaque white under the copy. The transparent pixel set at (2, 1) would let it through if the
    // copy were blended over the old content instead of replacing it.
    std::memset(reused->BitsPointer(), 0xFF, 10 * 6 * 4);
    source.SetAlpha(true);
    Set(source, 2, 1, {0, 0, 0, 0});
    source.CopyImageTo(fresh, 10, 6);
    source.CopyImageTo(reused, 10, 6);
    EXPECT_EQ(std::memcmp(fresh->BitsPointer(), reused->BitsPointer(), 10 * 6 * 4), 0)
        << "old content shows through, gdiplus " << path.gdiplus << " hq " << path.highQuality;
    EXPECT_EQ(At(*reused, 0, 0), Marked(0, 0));
  }
}

TEST(AlphaImageSources, CopyOntoItself) {
  cAlphaImage image;
  test::Paint(image, 5, 3, false, 7);
  image.CopyImageTo(image);
  EXPECT_EQ(At(image, 4, 2), Marked(4, 2));
  // Source and destination are the same object, so the pixels must be read before they are
  // replaced. Height 0 keeps the picture's own height.
  image.CopyImageTo(image, -5, 0);
  ASSERT_EQ(image.Width(), 5);
  EXPECT_TRUE(test::Near(At(image, 0, 2), Marked(4, 2), 1));
  EXPECT_EQ(image.ImageType(), 7);
}

}  // namespace
}  // namespace melodeck
