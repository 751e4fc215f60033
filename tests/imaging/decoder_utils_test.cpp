/*
 * Checks the helpers that the picture decoders build on: row size arithmetic, byte order,
 * bounds-checked reading, file tests, capability probes and the system picture loader. The cases
 * concentrate on limits, such as offsets near INT64_MAX, ranges one step past the end and sizes
 * that overflow. Capabilities are switched through ScopedImagingCaps, whose effect lasts until the
 * object leaves its scope.
 */
#include "imaging/decoder_utils.h"

#include "imaging/test_pictures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/stat.h>

namespace melodeck {
namespace {

TEST(ScanlineBytes, RowsRoundUpToFourBytes) {
  // Bits are rounded up to a multiple of 32 and then turned into bytes: 33 one-bit pixels need 64
  // bits, or 8 bytes, and 3 pixels of 24 bits need 72, rounded to 96, or 12 bytes.
  struct Case {
    int bits, width, bytes;
  } cases[] = {{32, 1, 4}, {24, 3, 12}, {1, 33, 8}, {8, 0, 0}, {24, 1, 4}, {4, 9, 8}, {32, 16384, 65536}};
  for (const Case& c : cases) {
    auto r = ScanlineBytes(static_cast<std::uint8_t>(c.bits), c.width);
    ASSERT_TRUE(r.has_value()) << c.bits << "x" << c.width;
    EXPECT_EQ(*r, c.bytes) << c.bits << "x" << c.width;
  }
  EXPECT_FALSE(ScanlineBytes(255, INT32_MAX).has_value());
  EXPECT_FALSE(ScanlineBytes(32, 0x4000000).has_value());  // 2^31 bits
  // The limit applies to the bit count, not the byte count: 0x3FFFFFF * 32 is 2^31 - 32, which
  // still fits a signed 32-bit number.
  EXPECT_TRUE(ScanlineBytes(32, 0x3FFFFFF).has_value());
}

TEST(ReverseLong, SwapsBytesSignBitIncluded) {
  EXPECT_EQ(ReverseLong(0x44332211), 0x11223344);
  // 128 is 0x00000080, so reversing it moves the set bit into the sign position, 0x80000000.
  EXPECT_EQ(ReverseLong(128), INT32_MIN);
  EXPECT_EQ(ReverseLong(-1), -1);
  EXPECT_EQ(ReverseLong(ReverseLong(0x12345678)), 0x12345678);
}

TEST(ByteView, ReadsAreBoundsChecked) {
  const std::uint8_t raw[] = {0x11, 0x22, 0x33, 0x44, 0x55};
  const ByteView v(raw, 5);
  EXPECT_EQ(v.U32LE(0), 0x44332211u);
  EXPECT_EQ(v.U32BE(1), 0x22334455u);
  EXPECT_EQ(v.U16LE(3), 0x5544u);
  EXPECT_EQ(v.U16BE(3), 0x4455u);
  EXPECT_EQ(v.I32LE(0), 0x44332211);
  // At and past the end, and with offsets that would overflow.
  EXPECT_FALSE(v.U32LE(2));
  EXPECT_FALSE(v.U16BE(4));
  EXPECT_FALSE(v.U8(5));
  EXPECT_FALSE(v.U8(-1));
  EXPECT_FALSE(v.U32LE(INT64_MAX - 1));
  EXPECT_FALSE(v.Has(1, INT64_MAX));
  EXPECT_TRUE(v.Has(5, 0));
  // Sub cuts a range down to what exists instead of failing: from offset 3 of 5 bytes, a request
  // for 100 yields 2. A start outside the data gives an empty view.
  EXPECT_EQ(v.Sub(3).size(), 2);
  EXPECT_EQ(v.Sub(3, 100).size(), 2);
  EXPECT_TRUE(v.Sub(9, 1).empty());
  EXPECT_TRUE(v.Sub(-1, 2).empty());
}

TEST(ByteReader, FailureSticks) {
  const std::uint8_t raw[] = {1, 0, 2, 0, 0, 0, 9};
  ByteReader r(ByteView(raw, sizeof raw));
  EXPECT_EQ(r.U16LE(), 1);
  EXPECT_EQ(r.U32LE(), 2u);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 1);
  // The first two reads took 6 of the 7 bytes. A failed read returns 0, which is also a legal
  // value, so a caller has to ask ok(); because failure sticks, one check after a series of reads
  // is enough.
  EXPECT_EQ(r.U16LE(), 0);  // one byte left
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.U8(), 0);  // stays failed though a byte is there
  EXPECT_TRUE(r.Bytes(1).empty());
  ByteReader s(ByteView(raw, sizeof raw));
  EXPECT_FALSE(s.Skip(8));
  ByteReader t(ByteView(raw, sizeof raw));
  EXPECT_TRUE(t.Seek(6));
  EXPECT_EQ(t.U8(), 9);
  EXPECT_FALSE(t.Seek(8));
}

TEST(FileExists, RegularFilesOnlyNamesTakenLiterally) {
  test::TempFolder dir;
  const QString plain = dir.write("cover.jpg", "x");
  const QString hidden = dir.write(".hidden", "x");
  const QString odd = dir.write("a?b*.png", "x");
  QDir(dir.path()).mkdir("folder.png");
  EXPECT_TRUE(FileExists(plain));
  EXPECT_TRUE(FileExists(hidden));
  EXPECT_TRUE(FileExists(odd));
  EXPECT_FALSE(FileExists(dir.file("a_b*.png")));  // "?" matches no other character
  EXPECT_FALSE(FileExists(dir.file("*.jpg")));
  EXPECT_FALSE(FileExists(dir.file("folder.png")));
  EXPECT_FALSE(FileExists(dir.file("missing.png")));
  EXPECT_FALSE(FileExists(QString()));
  // A pipe exists under its name but is not a regular file, and opening one for reading can block
  // until a writer appears.
  const QString fifo = dir.file("pipe.jpg");
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  EXPECT_FALSE(FileExists(fifo));
}

TEST(Capabilities, ProbesAnswerFromTheFlagsAndCanBeTurnedOff) {
  EXPECT_TRUE(IsDllFunctionAvailable("zlib.dll", "crc32"));
  EXPECT_TRUE(IsDllFunctionAvailable("zlib", "uncompress"));
  EXPECT_TRUE(IsDllFunctionAvailable("GDIPLUS.DLL", "GdiplusStartup"));
  EXPECT_FALSE(IsDllFunctionAvailable("gdiplus.dll", "GdipMissing"));
  EXPECT_FALSE(IsDllFunctionAvailable("nothere.dll", "crc32"));
  {
    // Turning off uncompress must not affect crc32 in the same library. The inner scope ends the
    // override, which the last check outside it confirms.
    ImagingCaps caps;
    caps.zlibUncompress = false;
    caps.gdiplus = false;
    ScopedImagingCaps scoped(caps);
    EXPECT_TRUE(IsDllFunctionAvailable("zlib.dll", "crc32"));
    EXPECT_FALSE(IsDllFunctionAvailable("zlib.dll", "uncompress"));
    EXPECT_FALSE(IsDllFunctionAvailable("gdiplus.dll", "GdiplusStartup"));
  }
  EXPECT_TRUE(IsDllFunctionAvailable("gdiplus.dll", "GdiplusStartup"));
}

TEST(ArrayToPicture, SystemFormatsOnTheExactRange) {
  const QImage picture = test::QuadrantPicture();
  const QByteArray jpeg = test::EncodeWithQt(picture.convertToFormat(QImage::Format_RGB32), "jpeg", 95);
  const QByteArray png = test::EncodeWithQt(picture, "png");
  // The JPEG starts at offset 4 and is followed by 4 more bytes, so the range has to be honoured
  // at both ends. Offset 4 with the full padded length would run 4 bytes past the end.
  const QByteArray padded = QByteArray("junk") + jpeg + QByteArray("tail");
  const ByteView view = ByteView::Of(padded);
  auto img = ArrayToPicture(view, 4, jpeg.size());
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->size(), QSize(16, 16));
  EXPECT_FALSE(ArrayToPicture(ByteView::Of(png), 0, png.size()).has_value());  // PNG is not its job
  EXPECT_FALSE(ArrayToPicture(view, 0, padded.size()).has_value());            // junk in front
  EXPECT_FALSE(ArrayToPicture(view, 4, padded.size()).has_value());            // range past the end
  EXPECT_FALSE(ArrayToPicture(view, -1, 10).has_value());
  EXPECT_FALSE(ArrayToPicture(view, 4, 0).has_value());
  const QByteArray garbage(300, '\x5a');
  EXPECT_FALSE(ArrayToPicture(ByteView::Of(garbage), 0, garbage.size()).has_value());
  ImagingCaps caps;
  caps.systemPicture = false;
  // This override lasts to the end of the test, so checks that need a working loader must come
  // before it.
  const ScopedImagingCaps scoped(caps);
  EXPECT_FALSE(ArrayToPicture(view, 4, jpeg.size()).has_value());  // the loader turned off
}

}  // namespace
}  // namespace melodeck
