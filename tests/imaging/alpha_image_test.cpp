/*
 * Checks the life of a cAlphaImage bitmap, from creation and release to its device context, and
 * then the loading of files through the chain of decoders. Loading has two stages with different
 * results on failure: a file that cannot be used is turned away before the decoders and leaves the
 * old picture, while one that no decoder can read leaves the image empty. Spy decoders in a
 * replaced chain show which decoders are asked and in what order. The last test sends shortened
 * and altered files through the real chain.
 */
#include "imaging/alpha_image.h"

#include "imaging/decoder_utils.h"
#include "imaging/image_decoder.h"
#include "imaging/test_pictures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>

namespace melodeck {
namespace {

using test::PixelAt;

TEST(InitializeDIB, SizesAndRefusals) {
  // A negative height is accepted and counts by its size, a negative width is not. 16384 is the
  // largest width taken. 8192x8193 is refused although both sides are below that, and INT32_MIN
  // has no positive counterpart in 32 bits, so simply negating it would overflow.
  struct Case {
    int w, h;
    bool ok;
    int rows;
  } cases[] = {{10, -5, true, 5},      {10, 5, true, 5},         {1, 1, true, 1},        {16384, 1, true, 1},
               {10, 0, false, 0},      {-1, 5, false, 0},        {0, 5, false, 0},       {16385, 1, false, 0},
               {8192, 8193, false, 0}, {100000, 100000, false, 0}, {INT32_MIN, 5, false, 0}, {5, INT32_MIN, false, 0}};
  for (const Case& c : cases) {
    cAlphaImage img;
    ASSERT_TRUE(img.InitializeDIB(3, 3));  // a previous bitmap is always dropped
    EXPECT_EQ(img.InitializeDIB(c.w, c.h), c.ok) << c.w << "x" << c.h;
    if (c.ok) {
      EXPECT_EQ(img.Width(), c.w);
      EXPECT_EQ(img.Height(), c.rows);
      EXPECT_NE(img.Handle(), 0u);
      EXPECT_EQ(img.ScanWidth(), c.w * 4);
      const std::uint8_t* p = img.BitsPointer();
      // Collects all bytes into one flag, so that a failure is reported once per case and not once
      // for each byte.
      bool zero = true;
      for (int i = 0; i < img.ScanWidth() * img.Height(); ++i) zero &= p[i] == 0;
      EXPECT_TRUE(zero);
    } else {
      EXPECT_EQ(img.Handle(), 0u);
      EXPECT_EQ(img.Width(), 0);
      EXPECT_EQ(img.Height(), 0);
      EXPECT_EQ(img.BitsPointer(), nullptr);
    }
  }
}

TEST(DestroyDIB, EmptiesButKeepsTheSwitches) {
  cAlphaImage img;
  EXPECT_TRUE(img.isGDIplusEnabled());
  EXPECT_TRUE(img.HighQualityInterpolation());
  EXPECT_TRUE(img.isAlphaBlendFriendly());
  // Both switches are set against their starting values or explicitly on, so that keeping them can
  // be told from a return to the defaults. Alpha and image type belong to the picture and go with
  // it.
  img.SetManageOwnDC(true);
  img.SetHighQualityInterpolation(false);
  ASSERT_TRUE(img.InitializeDIB(4, 4));
  img.SetAlpha(true);
  img.SetImageType(7);
  img.DestroyDIB();
  EXPECT_EQ(img.Handle(), 0u);
  EXPECT_EQ(img.ImageType(), 0);
  EXPECT_FALSE(img.alpha());
  EXPECT_TRUE(img.ManageOwnDC());
  EXPECT_FALSE(img.HighQualityInterpolation());
  EXPECT_TRUE(img.isGDIplusEnabled());
}

TEST(Construction, WithoutGdiplusNoSmoothingAndNoBridge) {
  ImagingCaps caps;
  caps.gdiplus = false;
  caps.alphaBlend = false;
  // Has to be in force before the image is constructed, since the image picks up its switches
  // then.
  ScopedImagingCaps scoped(caps);
  cAlphaImage img;
  EXPECT_FALSE(img.isGDIplusEnabled());
  EXPECT_FALSE(img.HighQualityInterpolation());
  EXPECT_FALSE(img.isAlphaBlendFriendly());
  // Without GDI+ on the system the request is ignored, not stored for later.
  img.SetGDIplusEnabled(true);
  EXPECT_FALSE(img.isGDIplusEnabled());
}

TEST(LoadDIBinDC, LendsOneContextOverThePixels) {
  cAlphaImage img;
  // Without a bitmap there are no pixels to lend.
  EXPECT_EQ(img.LoadDIBinDC(true), nullptr);
  ASSERT_TRUE(img.InitializeDIB(3, 2));
  DeviceContext* dc = img.LoadDIBinDC(true);
  ASSERT_NE(dc, nullptr);
  // A second request gives the same context, so callers must not count on having one each.
  EXPECT_EQ(img.LoadDIBinDC(true), dc);
  EXPECT_EQ(dc->bitmap.width, 3);
  EXPECT_EQ(dc->bitmap.height, 2);
  // Picture row 0 is the last row in memory.
  EXPECT_EQ(dc->bitmap.row(0), img.BitsPointer() + 12);
  EXPECT_EQ(img.LoadDIBinDC(false), nullptr);
}

// ---- LoadPicture_File ------------------------------------------------------------------------

class LoadFile : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so files written by one test are not
  // seen by another.
  test::TempFolder dir;
  QByteArray png = test::EncodeWithQt(test::QuadrantPicture(), "png");
};

TEST_F(LoadFile, UnusableFilesLeaveThePreviousPicture) {
  cAlphaImage img;
  ASSERT_TRUE(img.LoadPicture_File(dir.write("a.png", png)));
  // The handle is compared as well as the size: the very same bitmap has to remain, not an equal
  // one loaded again.
  const std::uintptr_t handle = img.Handle();
  QDir(dir.path()).mkdir("dir.png");
  // The short file is cut to 56 bytes, one below the smallest length that is passed on to the
  // decoders.
  const QString cases[] = {dir.file("missing.png"), dir.file("dir.png"), dir.write("short.png", png.left(56)),
                           dir.write("empty.png", QByteArray())};
  for (const QString& f : cases) {
    EXPECT_FALSE(img.LoadPicture_File(f)) << f;
    EXPECT_EQ(img.Handle(), handle) << f;
    EXPECT_EQ(img.Width(), 16);
  }
}

TEST_F(LoadFile, FiftySevenBytesReachTheDecoders) {
  int calls = 0;
  struct Spy : ImageDecoder {
    // A local struct cannot use the test's local variables, so the counter is handed in by
    // address.
    int* calls;
    explicit Spy(int* c) : calls(c) {}
    bool LoadStream(ByteView bytes, cAlphaImage&, DecodeRequest&) override {
      EXPECT_EQ(bytes.size(), 57);
      ++*calls;
      return false;
    }
  };
  ScopedLoadChain chain({[&] { return std::make_unique<Spy>(&calls); }});
  cAlphaImage img;
  EXPECT_FALSE(img.LoadPicture_File(dir.write("x.bin", QByteArray(57, 'x'))));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(img.LoadPicture_File(dir.write("y.bin", QByteArray(56, 'x'))));
  // The count stays at 1: the 56-byte file is turned away without asking a decoder.
  EXPECT_EQ(calls, 1);
}

TEST_F(LoadFile, UndecodableFileLeavesTheImageEmpty) {
  cAlphaImage img;
  ASSERT_TRUE(img.LoadPicture_File(dir.write("a.png", png)));
  // 500 bytes are enough to reach the decoders, and by then the old picture has been given up.
  EXPECT_FALSE(img.LoadPicture_File(dir.write("junk.jpg", QByteArray(500, '\x33'))));
  EXPECT_EQ(img.Handle(), 0u);
  EXPECT_EQ(img.Width(), 0);
}

// The chain offers the bytes in order and stops at the first decoder that takes them, even
// when that decoder then fails (a PNG signature with a broken body).
TEST_F(LoadFile, ChainStopsAtTheFirstDecoderThatClaimsTheBytes) {
  std::vector<std::string> calls;
  struct Spy : ImageDecoder {
    std::vector<std::string>* calls;
    std::string name;
    bool claim;
    Spy(std::vector<std::string>* c, std::string n, bool k) : calls(c), name(std::move(n)), claim(k) {}
    bool LoadStream(ByteView, cAlphaImage&, DecodeRequest&) override {
      calls->push_back(name);
      return claim;
    }
  };
  auto spy = [&](std::string name, bool claim) -> DecoderFactory {
    // The name and the claim are copied because the factory is called after spy has returned; the
    // list of calls outlives the chain and is held by reference.
    return [&calls, name, claim] { return std::make_unique<Spy>(&calls, name, claim); };
  };
  // The first 8 bytes are the PNG signature, and 200 zero bytes bring the file well over the
  // minimum length.
  QByteArray broken = png.left(8) + QByteArray(200, '\0');
  {
    // The real PNG decoder claims a broken PNG: nothing after it runs.
    ScopedLoadChain chain({NewPngDecoder, spy("gif", false), spy("bmp", false)});
    cAlphaImage img;
    EXPECT_FALSE(img.LoadPicture_File(dir.write("broken.png", broken)));
    EXPECT_EQ(img.Handle(), 0u);
    EXPECT_TRUE(calls.empty());
  }
  {
    ScopedLoadChain chain({spy("png", false), spy("gif", false), spy("ico", true), spy("bmp", false)});
    cAlphaImage img;
    // The spy claims the bytes but makes no picture, so the load fails although the chain has
    // stopped at it.
    EXPECT_FALSE(img.LoadPicture_File(dir.write("any.bin", broken)));
    EXPECT_EQ(calls, (std::vector<std::string>{"png", "gif", "ico"}));
  }
}

TEST_F(LoadFile, SaveFormatKeepsTheFileBytes) {
  const QByteArray bmp = test::Bmp32(test::QuadrantPicture());
  const QByteArray jpeg = test::EncodeWithQt(test::QuadrantPicture().convertToFormat(QImage::Format_RGB32), "jpeg");
  for (const QByteArray& bytes : {png, bmp, jpeg}) {
    cAlphaImage img;
    ASSERT_TRUE(img.LoadPicture_File(dir.write("f.img", bytes), 0, 0, true));
    EXPECT_EQ(img.OriginalFormat(), bytes);
    // The same image is loaded again without the flag, so the bytes kept by the first load have to
    // be dropped.
    ASSERT_TRUE(img.LoadPicture_File(dir.write("g.img", bytes)));
    EXPECT_TRUE(img.OriginalFormat().isEmpty());
  }
}

// One asymmetric picture with a half-transparent quadrant in every format this chain reads:
// upright, premultiplied, with the expected alpha judgement.
TEST_F(LoadFile, EveryFormatLoadsUprightAndPremultiplied) {
  const QImage picture = test::QuadrantPicture();
  // The tolerance of 1 allows for rounding when colours are multiplied by alpha. JPEG is lossy and
  // gets 40, even at quality 100. The formats without alpha are expected to turn the
  // half-transparent quadrant into opaque white.
  struct Case {
    const char* name;
    QByteArray bytes;
    bool hasAlpha;
    int imageType;
    int tolerance;
  } cases[] = {
      {"png", png, true, 10, 1},
      {"bmp32 bottom-up", test::Bmp32(picture), true, 6, 1},
      {"bmp32 top-down", test::Bmp32(picture, true), true, 6, 1},
      {"bmp24", test::Bmp24(picture), false, 1, 0},
      {"jpeg", test::EncodeWithQt(picture.convertToFormat(QImage::Format_RGB32), "jpeg", 100), false, 1, 40},
  };
  for (bool gdiplus : {true, false}) {
    ImagingCaps caps;
    caps.gdiplus = gdiplus;
    ScopedImagingCaps scoped(caps);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (gdiplus ? " with GDI+" : " without GDI+"));
      cAlphaImage img;
      ASSERT_TRUE(img.LoadPicture_File(dir.write("pic", c.bytes)));
      EXPECT_EQ(img.Width(), 16);
      EXPECT_EQ(img.Height(), 16);
      EXPECT_EQ(img.alpha(), c.hasAlpha);
      EXPECT_EQ(img.ImageType(), c.imageType);
      EXPECT_TRUE(test::Premultiplied(img));
      auto near = [&](std::uint32_t got, QRgb want) {
        // The stored bytes blue, green, red, alpha read as one little-endian number have the
        // layout of a QRgb, so Qt's channel functions work on both sides.
        const int t = c.tolerance;
        return std::abs(int(qRed(got)) - qRed(want)) <= t && std::abs(int(qGreen(got)) - qGreen(want)) <= t &&
               std::abs(int(qBlue(got)) - qBlue(want)) <= t && std::abs(int(qAlpha(got)) - qAlpha(want)) <= t;
      };
      // The first stored row is the bottom of the picture.
      EXPECT_TRUE(near(PixelAt(img, 3, 3), qRgba(255, 0, 0, 255))) << std::hex << PixelAt(img, 3, 3);
      EXPECT_TRUE(near(PixelAt(img, 12, 3), qRgba(0, 255, 0, 255))) << std::hex << PixelAt(img, 12, 3);
      EXPECT_TRUE(near(PixelAt(img, 3, 12), qRgba(0, 0, 255, 255))) << std::hex << PixelAt(img, 3, 12);
      // White at alpha 128, premultiplied, is 255 * 128 / 255 = 128 in each channel.
      const QRgb br = c.hasAlpha ? qRgba(128, 128, 128, 128) : qRgba(255, 255, 255, 255);
      EXPECT_TRUE(near(PixelAt(img, 12, 12), br)) << std::hex << PixelAt(img, 12, 12);
      std::uint32_t topLeftStored;
      // Looks past the helper at the memory itself: with 64 bytes a row, the top row of 16 starts
      // at byte 15 * 64 = 960.
      std::memcpy(&topLeftStored, img.BitsPointer() + 15 * img.ScanWidth(), 4);
      EXPECT_TRUE(near(topLeftStored, qRgba(255, 0, 0, 255)));
    }
  }
}

// Every prefix of each file, and mutated copies, through the whole chain: an empty image or a
// sound picture, never a read outside the bytes (ASan watches).
TEST(LoadChain, TruncatedAndMutatedFiles) {
  const QImage picture = test::QuadrantPicture(8);
  const QByteArray files[] = {test::EncodeWithQt(picture, "png"), test::Bmp32(picture), test::Bmp24(picture),
                              test::EncodeWithQt(picture.convertToFormat(QImage::Format_RGB32), "jpeg")};
  auto check = [](const QByteArray& bytes) {
    cAlphaImage img;
    // A decoder may claim the bytes and still leave no picture, so success alone is not enough to
    // look at the pixels. In every other case the image has to be empty.
    if (img.LoadPicture_Stream(bytes) && img.Handle()) {
      EXPECT_GT(img.Width(), 0);
      EXPECT_TRUE(test::Premultiplied(img));
    } else {
      EXPECT_EQ(img.Handle(), 0u);
    }
  };
  // A fixed seed gives the same altered files on each run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (const QByteArray& file : files) {
    // Starts at 57 because anything shorter never reaches a decoder, then goes on in steps of 3:
    // 57, 60, 63 and so on.
    for (qsizetype n = 57; n < file.size(); n += 3) check(file.left(n));
    for (int round = 0; round < 150; ++round) {
      QByteArray b = file;
      // Up to three bytes change per copy. The first write gives b its own data, so the source
      // file stays intact for the next round. The new value comes from the top bits, which vary
      // better than the low ones in this kind of generator.
      for (int k = 0; k < 3; ++k) b[next() % b.size()] = static_cast<char>(next() >> 24);
      check(b);
    }
  }
}

}  // namespace
}  // namespace melodeck
