/*
 * Checks the two ways of turning picture bytes into an image: PictureFromBytes, which refuses PNG,
 * and PictureFromBytesGDIplus, which takes PNG as well and needs a background colour. The tests
 * feed both the same encoded bytes, first directly and then as extracted by cTaggedImages from ID3
 * and ASF tags built in memory. Failure is an empty optional in either path, whether the bytes are
 * garbage, cut short, absent or claim an enormous size.
 */
#include "imaging/tagged/picture_from_bytes.h"

#include "imaging/decoder_utils.h"
#include "imaging/tag_reading.h"
#include "imaging/tag_writer.h"
#include "imaging/tagged/tagged_images.h"

#include <gtest/gtest.h>


namespace melodeck {
namespace {

const QColor kBack(10, 200, 30);

// False for an empty optional and also for a picture of the wrong size, so a false here does not
// by itself prove that decoding was refused.
bool Decodes(const std::optional<QImage>& image, QSize size) { return image && image->size() == size; }

TEST(TaggedPicture, EachPathTakesItsFormats) {
  const QImage noise = test::NoiseImage(12, 7);
  const QByteArray jpeg = test::Encode(noise, "jpeg"), png = test::Encode(noise, "png"), bmp = test::Encode(noise, "bmp");
  // Qt writes no GIF: a 1 x 1 GIF89a with one transparent pixel.
  const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
                       ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;", 43);
  const QSize size = noise.size();
  struct Case {
    const char* name;
    QByteArray bytes;
    QSize size;
    // Expected outcome of each path; PNG is the one row where the two differ.
    bool system, gdiplus;
  };
  const std::vector<Case> cases = {
      {"JPEG", jpeg, size, true, true},
      {"GIF", gif, QSize(1, 1), true, true},
      {"BMP", bmp, size, true, true},
      {"PNG", png, size, false, true},
      {"garbage", QByteArray(300, '\x42'), size, false, false},
      {"cut JPEG", jpeg.left(20), size, false, false},
      {"no bytes", QByteArray(), size, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decodes(PictureFromBytes(c.bytes), c.size), c.system);
    EXPECT_EQ(Decodes(PictureFromBytesGDIplus(c.bytes, kBack), c.size), c.gdiplus);
  }
  // Without GDI+ the second path gives nothing; the system loader is not affected.
  ImagingCaps off;
  off.gdiplus = false;
  // Installed only after the table has run, because its rows expect GDI+ to decode.
  ScopedImagingCaps scoped(off);
  EXPECT_FALSE(PictureFromBytesGDIplus(png, kBack));
  EXPECT_FALSE(PictureFromBytesGDIplus(jpeg, kBack));
  EXPECT_TRUE(Decodes(PictureFromBytes(jpeg), size));
}

TEST(TaggedPicture, GdiplusComposesOverAnOpaqueBackground) {
  // Left half transparent, right half opaque noise.
  const QImage picture = test::NoiseImage(10, 4, true);
  // Same colour as kBack but with alpha 0: the result must still be opaque, so the background's
  // own alpha may not leak into it.
  const std::optional<QImage> out = PictureFromBytesGDIplus(test::Encode(picture, "png"), QColor(10, 200, 30, 0));
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), picture.size());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 10; ++x) {
      const QRgb got = out->pixel(x, y);
      EXPECT_EQ(qAlpha(got), 255);
      // Columns 0 to 4 are transparent and must show the plain background; columns 5 to 9 must
      // keep their colours exactly.
      const QRgb want = x < 5 ? kBack.rgb() : picture.pixel(x, y) | 0xFF000000u;
      EXPECT_EQ(got, want) << x << "," << y;
    }
}

TEST(TaggedPicture, OversizedPicturesGiveNothing) {
  // A real JPEG whose frame header claims 60000 x 60000 pixels.
  QByteArray jpeg = test::Encode(test::NoiseImage(8, 8), "jpeg");
  // FF C0 is the baseline frame header marker. After it come two length bytes and one precision
  // byte, so height and width start at offset 5, two big-endian bytes each.
  const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  // indexOf gives -1 when the marker is absent, and the replace below would then patch the wrong
  // place.
  ASSERT_GT(sof, 0);
  jpeg.replace(sof + 5, 4, test::Be16(60000) + test::Be16(60000));
  EXPECT_FALSE(PictureFromBytes(jpeg));
  EXPECT_FALSE(PictureFromBytesGDIplus(jpeg, kBack));
}

// The bytes the tag reader hands out are the pictures themselves: both paths decode them.
TEST(TaggedPicture, TagPicturesDecode) {
  const QImage cover = test::NoiseImage(16, 9);
  const QByteArray jpeg = test::Encode(cover, "jpeg"), png = test::Encode(test::NoiseImage(5, 3, true), "png");
  const QByteArray audio(64, '\x11');
  test::Id3Frame v24 = test::PictureFrame(4, 3, "image/png", 0, "", png);
  // Sets the flag on this one frame, in addition to the tag-wide one passed below.
  v24.unsynchronise = true;
  const std::vector<std::pair<const char*, QByteArray>> files = {
      {"v2.2", test::Id3Tag{2, {test::PictureFrame(2, 1, "JPG", 3, "A", jpeg), test::PictureFrame(2, 0, "PNG", 0, "", png)}, true}.Build() + audio},
      {"v2.3", test::Id3Tag{3, {test::PictureFrame(3, 1, "image/jpeg", 3, "A", jpeg), test::PictureFrame(3, 0, "image/png", 0, "", png)}, true}.Build() + audio},
      {"v2.4", test::Id3Tag{4, {test::PictureFrame(4, 0, "image/jpeg", 3, "", jpeg), v24}, true}.Build() + audio},
      {"ASF", test::AsfFile({test::AsfExtendedContent({{"WM/Picture", 1, test::WMPictureValue(3, "image/jpeg", "", jpeg)}}),
                             test::AsfHeaderExtension({test::AsfMetadataLibrary({{"WM/Picture", 1, test::WMPictureValue(0, "image/png", "", png)}})})})},
  };
  for (const auto& [name, file] : files) {
    SCOPED_TRACE(name);
    cTaggedImages t;
    ASSERT_EQ(test::LoadTagBytes(t, file), 2);
    QByteArray first, second;
    // Picture numbers start at 1: the JPEG was put in first, the PNG second.
    ASSERT_TRUE(t.ExtractImageData(1, first));
    ASSERT_TRUE(t.ExtractImageData(2, second));
    const std::optional<QImage> system = PictureFromBytes(first);
    // Must stop the test on failure, since the optional is dereferenced below.
    ASSERT_TRUE(Decodes(system, cover.size()));
    EXPECT_TRUE(Decodes(PictureFromBytesGDIplus(first, kBack), cover.size()));
    EXPECT_EQ(*system, *PictureFromBytes(jpeg));  // the same pixels as the JPEG put in
    EXPECT_FALSE(PictureFromBytes(second));
    EXPECT_TRUE(Decodes(PictureFromBytesGDIplus(second, kBack), QSize(5, 3)));
  }
}

}  // namespace
}  // namespace melodeck
