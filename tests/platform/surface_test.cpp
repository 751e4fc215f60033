#include "platform/surface/device_context.h"
#include "platform/surface/picture_box.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QStaticText>

#include <climits>
#include <functional>

namespace melodeck {
namespace {

std::uint32_t At(const PictureBox& b, int x, int y) { return b.image().pixel(x, y); }

// Fills a box with distinct pixels (including their fourth byte).
void Pattern(PictureBox& box) {
  const PixelView& v = box.hDC()->bitmap;
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) v.row32(y)[x] = 0x80000000u | (x * 16) << 16 | (y * 16) << 8;
}

struct Filled : PictureBox {
  Filled(int w, int h, QColor c = QColor(1, 2, 3)) : PictureBox(w, h) {
    SetBackColor(c);
    Cls();
  }
};

TEST(BitBlt, CopiesAllFourBytesClippedToBothSurfaces) {
  Filled src(4, 4), dst(6, 6, QColor(9, 9, 9));
  Pattern(src);
  // Destination left of and above the surface, source rectangle beyond the source.
  EXPECT_TRUE(BitBlt(dst.hDC(), -1, -1, 10, 10, src.hDC(), 0, 0));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = x < 3 && y < 3;
      const std::uint32_t want = inside ? src.hDC()->bitmap.row32(y + 1)[x + 1] : qRgb(9, 9, 9);
      ASSERT_EQ(At(dst, x, y), want) << x << "," << y;
    }
  Filled dst2(6, 6, QColor(9, 9, 9));
  EXPECT_TRUE(BitBlt(dst2.hDC(), 2, 2, 3, 3, src.hDC(), -2, 1));  // source origin left of the source
  EXPECT_EQ(At(dst2, 4, 2), src.hDC()->bitmap.row32(1)[0]);
  EXPECT_EQ(At(dst2, 4, 4), src.hDC()->bitmap.row32(3)[0]);
  EXPECT_EQ(At(dst2, 3, 2), qRgb(9, 9, 9));
  EXPECT_EQ(At(dst2, 5, 2), qRgb(9, 9, 9));
  EXPECT_TRUE(BitBlt(dst2.hDC(), 50, 50, 3, 3, src.hDC(), 0, 0));  // clipped away
}

TEST(BitBlt, RefusalsAndOverlap) {
  Filled a(4, 4), b(4, 4);
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, b.hDC(), 0, 0));
  EXPECT_FALSE(BitBlt(a.hDC(), 0, 0, 1, 1, nullptr, 0, 0));
  EXPECT_FALSE(BitBlt(a.hDC(), 0, 0, 0, 1, b.hDC(), 0, 0));
  EXPECT_FALSE(BitBlt(a.hDC(), 0, 0, 1, 1, b.hDC(), 0, 0, 0x00EE0086));
  DeviceContext empty;
  EXPECT_FALSE(BitBlt(&empty, 0, 0, 1, 1, b.hDC(), 0, 0));
  // Within one surface, overlapping in both directions.
  Pattern(a);
  const QImage before = a.image().copy();
  EXPECT_TRUE(BitBlt(a.hDC(), 1, 1, 3, 3, a.hDC(), 0, 0));
  for (int y = 1; y < 4; ++y)
    for (int x = 1; x < 4; ++x) ASSERT_EQ(At(a, x, y), before.pixel(x - 1, y - 1));
  Pattern(a);
  EXPECT_TRUE(BitBlt(a.hDC(), 0, 0, 3, 3, a.hDC(), 1, 1));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) ASSERT_EQ(At(a, x, y), before.pixel(x + 1, y + 1));
}

TEST(BitBlt, BottomUpSourceIsReadUpright) {
  // Bottom-up memory: the first row in memory is the picture's bottom row.
  std::uint32_t mem[6] = {1, 2, 3, 4, 5, 6};  // rows {1,2,3} bottom, {4,5,6} top
  DeviceContext image;
  image.bitmap = PixelView::BottomUp(reinterpret_cast<std::uint8_t*>(mem), 3, 2);
  Filled box(3, 2);
  EXPECT_TRUE(BitBlt(box.hDC(), 0, 0, 3, 2, &image, 0, 0));
  EXPECT_EQ(At(box, 0, 0), 4u);
  EXPECT_EQ(At(box, 2, 1), 3u);
}

// Overlapping copies within one bottom-up bitmap (an image's own device context), moving
// down and right, then up and left: each pixel ends as the one it was copied from.
TEST(BitBlt, OverlapWithinBottomUpMemory) {
  struct Move {
    int x, y, srcX, srcY;
  } moves[] = {{1, 1, 0, 0}, {0, 0, 1, 1}, {0, 1, 0, 0}, {0, 0, 0, 1}};
  for (const Move& m : moves) {
    std::uint32_t mem[16];
    for (int i = 0; i < 16; ++i) mem[i] = 0xFF000000u | i;
    DeviceContext image;
    image.bitmap = PixelView::BottomUp(reinterpret_cast<std::uint8_t*>(mem), 4, 4);
    // Before the copy, picture pixel (x, y) holds the memory index of its place.
    auto original = [](int x, int y) { return 0xFF000000u | ((3 - y) * 4 + x); };
    EXPECT_TRUE(BitBlt(&image, m.x, m.y, 3, 3, &image, m.srcX, m.srcY));
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        ASSERT_EQ(image.bitmap.row32(m.y + j)[m.x + i], original(m.srcX + i, m.srcY + j))
            << "move " << m.srcX << "," << m.srcY << " -> " << m.x << "," << m.y << " at " << i << "," << j;
  }
}

// Scaling a two-colour picture: nearest keeps hard edges, HALFTONE blends them.
TEST(StretchBlt, HalftoneVersusNearest) {
  Filled src(2, 1);
  src.hDC()->bitmap.row32(0)[0] = 0xFF000000;
  src.hDC()->bitmap.row32(0)[1] = 0xFFFFFFFF;
  for (bool halftone : {false, true}) {
    Filled dst(8, 2, QColor(9, 9, 9));
    if (halftone) {
      EXPECT_EQ(SetStretchBltMode(dst.hDC(), HALFTONE), BLACKONWHITE);
    }
    EXPECT_TRUE(StretchBlt(dst.hDC(), 0, 0, 8, 2, src.hDC(), 0, 0, 2, 1));
    int between = 0;
    for (int x = 0; x < 8; ++x) {
      const int v = qRed(At(dst, x, 0));
      if (v != 0 && v != 255) ++between;
      EXPECT_EQ(At(dst, x, 1), At(dst, x, 0));
    }
    if (halftone) {
      EXPECT_GT(between, 0);
    } else {
      EXPECT_EQ(between, 0);
      for (int x = 0; x < 8; ++x) EXPECT_EQ(At(dst, x, 0), x < 4 ? 0xFF000000u : 0xFFFFFFFFu) << x;
    }
    EXPECT_EQ(qRed(At(dst, 0, 0)), 0);
    EXPECT_EQ(qRed(At(dst, 7, 0)), 255);
  }
  EXPECT_EQ(SetStretchBltMode(nullptr, HALFTONE), 0);
}

// Rectangles at the ends of the 32-bit range are refused or clipped without overflow, and a
// rectangle stretched far past the surface draws only what shows.
TEST(StretchBlt, ExtremeRectangles) {
  Filled src(8, 8, QColor(200, 0, 0));
  for (bool halftone : {false, true}) {
    Filled dst(6, 6, QColor(9, 9, 9));
    if (halftone) SetStretchBltMode(dst.hDC(), HALFTONE);
    StretchBlt(dst.hDC(), INT32_MAX - 1, 0, 10, 10, src.hDC(), 0, 0, 8, 8);
    StretchBlt(dst.hDC(), INT32_MIN, INT32_MIN, 10, 10, src.hDC(), 0, 0, 8, 8);
    StretchBlt(dst.hDC(), 0, 0, 3, 3, src.hDC(), INT32_MAX - 2, 0, 8, 8);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(At(dst, x, y), qRgb(9, 9, 9)) << x << "," << y;
    EXPECT_TRUE(StretchBlt(dst.hDC(), 0, 0, 1 << 30, 2, src.hDC(), 0, 0, 8, 8));
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(At(dst, x, 0), qRgb(200, 0, 0)) << x;
      EXPECT_EQ(At(dst, x, 2), qRgb(9, 9, 9)) << x;
    }
  }
}

TEST(StretchBlt, HalftoneDownscaleAveragesAreas) {
  Filled src(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) src.hDC()->bitmap.row32(y)[x] = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
  Filled smooth(2, 2), nearest(2, 2);
  SetStretchBltMode(smooth.hDC(), HALFTONE);
  EXPECT_TRUE(StretchBlt(smooth.hDC(), 0, 0, 2, 2, src.hDC(), 0, 0, 8, 8));
  EXPECT_TRUE(StretchBlt(nearest.hDC(), 0, 0, 2, 2, src.hDC(), 0, 0, 8, 8));
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(qRed(At(smooth, i % 2, i / 2)), 128, 8);
    const int n = qRed(At(nearest, i % 2, i / 2));
    EXPECT_TRUE(n == 0 || n == 255);
  }
}

TEST(StretchBlt, SourcePartlyOutsideDrawsOnlyWhatExists) {
  Filled src(2, 2, QColor(200, 0, 0));
  for (bool halftone : {false, true}) {
    Filled dst(8, 8, QColor(9, 9, 9));
    if (halftone) SetStretchBltMode(dst.hDC(), HALFTONE);
    // The source rectangle is twice the source: only the top-left quarter of the
    // destination rectangle has a source.
    EXPECT_TRUE(StretchBlt(dst.hDC(), 0, 0, 8, 8, src.hDC(), 0, 0, 4, 4));
    EXPECT_EQ(At(dst, 1, 1), qRgb(200, 0, 0));
    EXPECT_EQ(At(dst, 6, 6), qRgb(9, 9, 9));
    EXPECT_EQ(At(dst, 6, 1), qRgb(9, 9, 9));
  }
}

TEST(PictureBox, ResizeClearsToTheBackColourAndPictureTakesItsSize) {
  PictureBox box(3, 3);
  box.SetBackColor(QColor(10, 20, 30));
  Pattern(box);
  box.SetSize(5, 4);
  EXPECT_EQ(box.Width(), 5);
  EXPECT_EQ(box.Height(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(At(box, x, y), qRgb(10, 20, 30));
  EXPECT_EQ(box.hDC()->bitmap.width, 5);
  QImage picture(7, 2, QImage::Format_ARGB32);
  picture.fill(QColor(0, 255, 0));
  picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
  box.SetPicture(picture);
  EXPECT_EQ(box.Width(), 7);
  EXPECT_EQ(box.Height(), 2);
  EXPECT_EQ(At(box, 0, 0), qRgb(10, 20, 30));  // transparent: the back colour shows
  EXPECT_EQ(At(box, 6, 1), qRgb(0, 255, 0));
  box.SetSize(0, 0);
  EXPECT_TRUE(box.hDC()->bitmap.empty());
}

TEST(PictureBox, PointsAreMeasuredAt96Dpi) {
  EXPECT_EQ(PictureBox::PointsToPixels(12), 16);
  EXPECT_EQ(PictureBox::PointsToPixels(9), 12);
  EXPECT_EQ(PictureBox::PointsToPixels(10), 13);  // 13.33
  EXPECT_EQ(PictureBox::PointsToPixels(0), 1);
  EXPECT_EQ(PictureBox::PointsToPixels(-5), 1);
}

// Text is anchored at the top-left of its cell and fills no background.
TEST(PictureBox, TextIsTopAnchoredWithoutBackground) {
  Filled box(120, 60, QColor(0, 0, 0));
  box.SetFont("DejaVu Sans", 18);
  box.SetTextColor(QColor(255, 255, 255));
  const int h = box.TextHeight("HELLO");
  const int w = box.TextWidth("HELLO");
  EXPECT_GT(h, 18);
  EXPECT_LT(h, 40);
  EXPECT_GT(w, 30);
  box.TextOutA(10, 20, "HELLO");
  int top = 1000, bottom = -1, inked = 0, unchanged = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      if (At(box, x, y) != qRgb(0, 0, 0)) {
        ++inked;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        EXPECT_GE(x, 9);
        EXPECT_LE(x, 10 + w + 1);
      } else if (y >= 20 && y < 20 + h && x >= 10 && x < 10 + w) {
        ++unchanged;
      }
    }
  EXPECT_GT(inked, 20);
  EXPECT_GT(unchanged, 20);  // between and around the letters the old pixels stay
  EXPECT_GE(top, 20);
  EXPECT_LT(top, 20 + h / 2);
  EXPECT_LT(bottom, 20 + h);
}

// Texts are kept laid out between calls: what is written and measured is what Qt's own text
// drawing gives, also for a text written again, in another font, or after a font change.
TEST(PictureBox, KeptTextsWriteAsQtDrawsThem) {
  const char* texts[] = {"SLOW DANCE ON THE PIER", "AB ...", " lead", "fi ffl AV To", "\xc3\x89T\xc3\x89 CAF\xc3\x89", "3"};
  for (int points : {11, 16, 21, 35}) {
    for (const char* t : texts) {
      const QString text = QString::fromUtf8(t);
      for (int pass = 0; pass < 2; ++pass) {
        Filled box(420, 70, QColor(10, 20, 30));
        box.SetFont("DejaVu Sans", points);
        box.SetTextColor(QColor(244, 247, 252));
        box.TextOutA(7, 9, text);
        QImage expected(420, 70, QImage::Format_ARGB32_Premultiplied);
        expected.fill(QColor(10, 20, 30));
        QFont font("DejaVu Sans");
        font.setPixelSize(PictureBox::PointsToPixels(points));
        const QFontMetrics metrics(font);
        QPainter p(&expected);
        p.setFont(font);
        p.setPen(QColor(244, 247, 252));
        p.drawText(QPoint(7, 9 + metrics.ascent()), text);
        p.end();
        EXPECT_EQ(box.image(), expected) << t << " at " << points << " pass " << pass;
        EXPECT_EQ(box.TextWidth(text), metrics.horizontalAdvance(text)) << t;
      }
    }
  }
}

// A text written again and again is put down from its kept ink in that font and colour (made
// at its fourth write): over pixels of every value, in each of two colours in turn, partly
// outside the box, and with glyphs that touch one pixel ("TR", "RA", accents stacked on one
// letter), every write gives Qt's own pixels.
TEST(PictureBox, KeptInkWritesAsQtDrawsThem) {
  const struct {
    const char* text;
    int points;
    QPoint at;
  } cases[] = {
      {"TITLE OF TRACK 01", 16, {7, 9}},
      {"r/ f/ j, y, //\\\\ ///", 33, {3, 2}},
      {"A\xcc\x81\xcc\x82 e\xcc\x88\xcc\x81 \xc3\x89T\xc3\x89", 33, {5, 4}},
      {"SLOW DANCE ON THE PIER", 11, {-20, -3}},  // cut at the left and the top
      {"WAVE", 35, {300, 40}},                      // cut at the right and the bottom
      {"3", 21, {7, 9}},
  };
  const QColor colours[] = {QColor(244, 247, 252), QColor(26, 18, 5)};
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    for (int pass = 0; pass < 12; ++pass) {
      const QColor& colour = colours[pass % 2];
      PictureBox box(340, 70);
      Pattern(box);
      for (int y = 0; y < 70; ++y)  // every value in each byte, opaque
        for (int x = 0; x < 340; ++x) box.hDC()->bitmap.row32(y)[x] = 0xff000000u | ((x * 7 + y * 251) * 40503u);
      QImage expected = box.image().copy();
      box.SetFont("DejaVu Sans", c.points);
      box.SetTextColor(colour);
      box.TextOutA(c.at.x(), c.at.y(), text);
      QFont font("DejaVu Sans");
      font.setPixelSize(PictureBox::PointsToPixels(c.points));
      QPainter p(&expected);
      p.setFont(font);
      p.setPen(colour);
      p.drawText(QPoint(c.at.x(), c.at.y() + QFontMetrics(font).ascent()), text);
      p.end();
      EXPECT_EQ(box.image(), expected) << c.text << " pass " << pass;
    }
  }
  // Written far outside the box (a broken theme rectangle), it leaves the box as it was.
  for (const QPoint at : {QPoint(INT_MAX, 10), QPoint(10, INT_MAX), QPoint(INT_MIN, INT_MIN)}) {
    for (int pass = 0; pass < 2; ++pass) {
      Filled box(100, 40, QColor(10, 20, 30));
      const QImage before = box.image().copy();
      box.SetFont("DejaVu Sans", 16);
      box.SetTextColor(QColor(244, 247, 252));
      box.TextOutA(at.x(), at.y(), "TITLE OF TRACK 01");
      EXPECT_EQ(box.image(), before) << at.x() << "," << at.y() << " pass " << pass;
    }
  }
}

// A text written three times in a colour (a remaining time shown for a second) keeps no ink;
// its fourth write makes one, and later writes keep that one.
TEST(PictureBox, TextKeepsItsInkFromItsFourthWrite) {
  PictureBox box(200, 40);
  box.SetFont("DejaVu Sans", 16);
  box.SetTextColor(QColor(244, 247, 252));
  const qsizetype before = PictureBox::KeptTextInkBytes();
  for (int write = 1; write <= 3; ++write) {
    box.TextOutA(4, 4, "03:07 LEFT");
    EXPECT_EQ(PictureBox::KeptTextInkBytes(), before) << "write " << write;
  }
  box.TextOutA(4, 4, "03:07 LEFT");
  const qsizetype kept = PictureBox::KeptTextInkBytes();
  EXPECT_GT(kept, before);
  box.TextOutA(4, 4, "03:07 LEFT");
  EXPECT_EQ(PictureBox::KeptTextInkBytes(), kept);
}

// Glyphs far from their line (marks stacked above or below it, a line separator) are written
// from the kept ink as they were written the first times: the ink holds all of them.
TEST(PictureBox, KeptInkHoldsGlyphsFarFromTheLine) {
  const struct {
    const char* text;
    const char* face;
    int points;
  } cases[] = {
      {"e\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81 x", "DejaVu Serif", 45},
      {"A\xe2\x80\xa8\xe2\x80\xa8" "C", "DejaVu Sans", 30},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    QFont font(c.face);
    font.setPixelSize(PictureBox::PointsToPixels(c.points));
    for (int pass = 0; pass < 6; ++pass) {
      Filled box(220, 300, QColor(30, 60, 90));
      QImage expected = box.image().copy();
      box.SetFont(c.face, c.points);
      box.SetTextColor(QColor(244, 247, 252));
      box.TextOutA(20, 110, text);
      QStaticText glyphs(text);
      glyphs.setTextFormat(Qt::PlainText);
      QPainter p(&expected);
      p.setFont(font);
      p.setPen(QColor(244, 247, 252));
      p.drawStaticText(QPointF(20, 110), glyphs);
      p.end();
      EXPECT_EQ(box.image(), expected) << c.text << " pass " << pass;
    }
  }
}

// A face a theme brings with it, asked for before the theme's fonts are registered: once they
// are, the boxes write it in the new face, also texts whose inks were kept before.
TEST(PictureBox, KeptTextsFollowFontsRegisteredLater) {
  QFile serif(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"));
  ASSERT_TRUE(serif.open(QIODevice::ReadOnly));
  QByteArray font = serif.readAll();
  // The same glyphs under a family no other font has: its name in UTF-16BE and in Latin-1.
  const QString from = QStringLiteral("DejaVu Serif"), to = QStringLiteral("Melodeck Tst");
  QByteArray fromBe, toBe;
  for (qsizetype i = 0; i < from.size(); ++i) {
    fromBe += '\0', fromBe += from[i].toLatin1();
    toBe += '\0', toBe += to[i].toLatin1();
  }
  font.replace(fromBe, toBe).replace(from.toLatin1(), to.toLatin1());
  const QString face = to, text = QStringLiteral("TITLE OF TRACK 01");
  const QColor ink(244, 247, 252);
  auto expected = [&] {
    Filled want(260, 40, QColor(30, 60, 90));
    QImage image = want.image().copy();
    QFont qfont(face);
    qfont.setPixelSize(PictureBox::PointsToPixels(18));
    QPainter p(&image);
    p.setFont(qfont);
    p.setPen(ink);
    p.drawText(QPoint(5, 4 + QFontMetrics(qfont).ascent()), text);
    return image;
  };
  Filled box(260, 40, QColor(30, 60, 90));
  auto write = [&] {
    box.Cls();
    box.SetFont(face, 18);
    box.SetTextColor(ink);
    box.TextOutA(5, 4, text);
    return box.image().copy();
  };
  const QImage before = expected();
  for (int pass = 0; pass < 5; ++pass) EXPECT_EQ(write(), before) << "pass " << pass;
  const int id = QFontDatabase::addApplicationFontFromData(font);
  ASSERT_GE(id, 0);
  ASSERT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{face});
  const QImage after = expected();
  ASSERT_NE(after, before);  // the face is another one now
  for (int pass = 0; pass < 5; ++pass) EXPECT_EQ(write(), after) << "pass " << pass;
  Filled later(260, 40, QColor(30, 60, 90));
  later.SetFont(face, 18);
  later.SetTextColor(ink);
  later.TextOutA(5, 4, text);
  EXPECT_EQ(later.image(), after);
}

TEST(ScreenPictureBox, PlacesAndShowsItsBuffer) {
  QWidget window;
  window.resize(300, 200);
  ScreenPictureBox box(&window);
  box.Move(10, 20, 100, 50);
  EXPECT_EQ(box.Left(), 10);
  EXPECT_EQ(box.Top(), 20);
  EXPECT_EQ(box.PictureBox::Width(), 100);
  EXPECT_EQ(box.hDC()->bitmap.height, 50);
  EXPECT_EQ(box.hWnd(), &box);
  window.show();
  box.SetVisible(true);
  EXPECT_TRUE(box.Visible());
  box.Cls();
  box.Refresh();
  box.SetVisible(false);
  EXPECT_FALSE(box.Visible());
}

// Texts written while the box's updates are held are shown by the Refresh that covers them;
// what no Refresh covered is painted once the last hold ends, and only then.
TEST(ScreenPictureBox, HeldUpdatesLeaveOnlyWhatNoRefreshShowedToPaint) {
  QWidget window;
  window.resize(300, 200);
  ScreenPictureBox box(&window);
  box.Move(0, 0, 300, 200);
  window.show();
  QCoreApplication::processEvents();  // the first paint
  struct Requests : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::UpdateRequest) ++count;
      return false;
    }
    int count = 0;
  } requests;
  window.installEventFilter(&requests);
  box.SetFont("DejaVu Sans", 12);
  // The paints at once, and those asked for later (each a wake-up of the window).
  auto afterwards = [&](const std::function<void()>& draw) {
    QCoreApplication::sendPostedEvents();
    const std::uint64_t paints = box.Paints();
    draw();
    const std::uint64_t shown = box.Paints() - paints;
    requests.count = 0;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(std::uint64_t(requests.count), box.Paints() - paints - shown);
    return std::pair<std::uint64_t, std::uint64_t>(shown, box.Paints() - paints - shown);
  };
  using Paints = std::pair<std::uint64_t, std::uint64_t>;
  EXPECT_EQ(afterwards([&] { box.TextOutA(5, 5, "ONE"); }), Paints(0, 1));  // not held
  EXPECT_EQ(afterwards([&] {
              const HeldUpdates held(box);
              box.TextOutA(5, 5, "ONE");
              box.TextOutA(5, 120, "TWO");
              box.Refresh(QRegion(0, 0, 300, 60) + QRect(0, 100, 300, 60));
            }),
            Paints(1, 0));
  EXPECT_EQ(afterwards([&] {
              const HeldUpdates held(box);
              box.TextOutA(5, 5, "ONE");
              {
                const HeldUpdates inner(box);
                box.TextOutA(5, 120, "TWO");
              }
              box.Refresh(QRect(0, 0, 300, 60));          // "TWO" is left
            }),
            Paints(1, 1));
  EXPECT_EQ(afterwards([&] {
              const HeldUpdates held(box);
              box.Cls();
              box.Refresh();
            }),
            Paints(1, 0));
}

}  // namespace
}  // namespace melodeck
