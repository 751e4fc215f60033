#include "render/draw_text.h"

#include "platform/log/log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

namespace melodeck {
namespace {

// A fixed font: every character 10 pixels wide (so "..." is 30), every line 12 high.
class FixedSurface : public TextSurface {
 public:
  struct Out {
    int x, y;
    QString text;
  };
  void SetFont(const QString& face, int points) override {
    this->face = face;
    this->points = points;
  }
  void SetTextColor(const QColor& c) override { colour = c; }
  int TextWidth(const QString& text) override {
    measured.push_back(text);
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      EXPECT_FALSE(text.at(i).isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
          << "half a character measured";
      if (!text.at(i).isLowSurrogate()) ++n;
    }
    return n * 10;
  }
  int TextHeight(const QString&) override { return 12; }
  void TextOutA(int x, int y, const QString& text) override { outs.push_back({x, y, text}); }

  QString face;
  int points = 0;
  QColor colour;
  std::vector<QString> measured;
  std::vector<Out> outs;
};

FixedSurface::Out Draw(const QString& text, int x, int y, int w, int h, const QString& align = "center",
                       const QString& valign = "center", FixedSurface* into = nullptr) {
  FixedSurface local;
  FixedSurface& s = into ? *into : local;
  DrawText(s, text, x, y, w, h, "Arial", 18, "255,255,255", align, valign, false);
  EXPECT_EQ(s.outs.size(), 1u);
  return s.outs.back();
}

TEST(DrawText, ShorteningTable) {
  struct Case {
    QString text;
    int w;
    QString drawn;
  } cases[] = {
      {"ABCDE", 50, "ABCDE"},  // exactly as wide as the box: whole
      {"ABCDE", 49, "A..."},
      {"AB CDEF", 65, "AB ..."},  // holds "AB ..." but not "AB C...": the blank at the cut stays
      {"AB CDEF", 60, "AB ..."},
      {"AB CDEF", 59, "AB..."},
      {"ABCDE", 20, "..."},  // narrower than "...": the ellipsis alone
      {"ABCDE", 0, "..."},
      {"ABCDE", -5, "..."},
      {"", 0, ""},  // nothing to shorten, no ellipsis
      {QString::fromUtf8("ab\xF0\x9F\x98\x80" "cd"), 45, "a..."},
      {QString::fromUtf8("\xC3\xA9t\xC3\xA9s de"), 45, QString::fromUtf8("\xC3\xA9...")},
  };
  for (const Case& c : cases) {
    FixedSurface s;
    const auto out = Draw(c.text, 0, 0, c.w, 20, "left", "top", &s);
    EXPECT_EQ(out.text, c.drawn) << c.text << " in " << c.w;
    // The first measure is the text as passed; every later candidate carries the ellipsis.
    ASSERT_FALSE(s.measured.empty());
    EXPECT_EQ(s.measured.front(), c.text);
    for (size_t i = 1; i + 1 < s.measured.size(); ++i) EXPECT_TRUE(s.measured[i].endsWith("...")) << s.measured[i];
  }
}

// A title line of a damaged saved playlist can be megabytes long: shortening it must not
// measure one candidate per character of it (hours of work on every timer tick).
TEST(DrawText, VeryLongTextIsShortenedWithBoundedWork) {
  FixedSurface s;
  const QString text = QString(3000, u'A') + QString::fromUtf8("\xF0\x9F\x98\x80") + QString(3000, u'B');
  EXPECT_EQ(Draw(text, 0, 0, 200, 20, "left", "top", &s).text, QString(17, u'A') + "...");
  EXPECT_LT(s.measured.size(), 600u);
  qsizetype longest = 0;
  for (const QString& m : s.measured) longest = std::max(longest, m.size());
  EXPECT_LE(longest, 520);  // characters in the longest candidate measured
  // A long text that a box holds whole is still cut, and shows it was.
  FixedSurface wide;
  const auto out = Draw(QString(5000, u'C'), 0, 0, 1000000, 20, "left", "top", &wide);
  EXPECT_TRUE(out.text.endsWith("...")) << out.text.size();
  EXPECT_LE(out.text.size(), 515);
}

TEST(DrawText, AlignmentTable) {
  struct Case {
    QString text, align, valign;
    int x, y;
  } cases[] = {
      {"AAAAA", "center", "center", 36, 14},  // 10 + 50.5 - 25 = 35.5 -> 36; 0 + 20 - 6 = 14
      {"AAAAA", "left", "top", 10, 0},
      {"AAAAA", "Left", "TOP", 10, 0},
      {"AAAAA", "LEFT", "Top", 10, 0},
      {"AAAAA", "right", "bottom", 61, 28},  // ends at X + W = 111; Y + H - 12
      {"AAAAA", "centre", "middle", 36, 14},
      {"AAAAA", "", "", 36, 14},
  };
  for (const Case& c : cases) {
    const auto out = Draw(c.text, 10, 0, 101, 40, c.align, c.valign);
    EXPECT_EQ(out.x, c.x) << c.align;
    EXPECT_EQ(out.y, c.y) << c.valign;
  }
  // Halves go to the even pixel: X = 10, W = 99 and a text 50 wide give 34.5 -> 34.
  EXPECT_EQ(Draw("AAAAA", 10, 0, 99, 40).x, 34);
  EXPECT_EQ(Draw("AAAAA", 10, 0, 101, 40).x, 36);
  EXPECT_EQ(Draw("A", 0, 0, 20, 13).y, 0);   // 6.5 - 6 = 0.5 -> 0
  EXPECT_EQ(Draw("A", 0, 1, 20, 13).y, 2);   // 1.5 -> 2
  // A text taller than its box is centred over it, not shortened.
  const auto tall = Draw("AB", 0, 10, 100, 4);
  EXPECT_EQ(tall.text, "AB");
  EXPECT_EQ(tall.y, 6);
}

TEST(DrawText, LogsTheCallAsPassed) {
  test::TempFolder dir;
  LogWriter writer(dir.file("melodeck.log"));
  ScopedLogWriter scoped(&writer);
  FixedSurface s;
  DrawText(s, "PLEASE INSERT COIN", 412, 655, 300, 40, "Arial", 18, "255,255,255", "center", "Center");
  DrawText(s, "quiet", 0, 0, 10, 10, "Arial", 18, "255,255,255", "left", "top", false);
  DrawText(s, "", -3, 0, 0, 0, "Arial", 0, "1,2,3", "left", "top");
  QFile f(dir.file("melodeck.log"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].endsWith(" : DrawText (PLEASE INSERT COIN,412,655,300,40,Arial,18,255,255,255,center,Center)"))
      << lines[0];
  EXPECT_TRUE(lines[1].endsWith(" : DrawText (,-3,0,0,0,Arial,0,1,2,3,left,top)")) << lines[1];
}

TEST(DrawText, ColourAndFontStayOnTheSurface) {
  test::TempFolder dir;
  LogWriter writer(dir.file("melodeck.log"));
  ScopedLogWriter scoped(&writer);
  FixedSurface s;
  DrawText(s, "X", 0, 0, 50, 20, "DejaVu Sans", 14, "255,0,0", "left", "top", false);
  EXPECT_EQ(s.colour, QColor(255, 0, 0));
  EXPECT_EQ(s.face, "DejaVu Sans");
  EXPECT_EQ(s.points, 14);
  struct Case {
    QString colour;
    QColor want;
  } cases[] = {{" 10, 20 ,30", QColor(10, 20, 30)}, {"12", QColor(12, 0, 0)}, {"a,b,c", QColor(0, 0, 0)},
               {"300,-4,7", QColor(255, 0, 7)},       {"", QColor(0, 0, 0)},  {"12", QColor(12, 0, 0)}};
  for (const Case& c : cases) {
    DrawText(s, "X", 0, 0, 50, 20, "Arial", 14, c.colour, "left", "top", false);
    EXPECT_EQ(s.colour, c.want) << c.colour;
  }
  // Each bad colour text is reported once, however often it is drawn.
  QFile f(dir.file("melodeck.log"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString log = QString::fromUtf8(f.readAll());
  EXPECT_EQ(log.count("couleur invalide (12)"), 1);
  EXPECT_EQ(log.count("couleur invalide"), 4);
}

// The real surface: the text lands inside its box, shortened to fit.
TEST(DrawText, OnAPictureBox) {
  PictureBox box(200, 50);
  box.SetBackColor(QColor(0, 0, 0));
  box.Cls();
  DrawText(box, "A rather long title that cannot fit", 20, 10, 100, 30, "DejaVu Sans Mono", 10, "0,255,0", "left",
           "center", false);
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 200; ++x)
      if (box.image().pixel(x, y) != qRgb(0, 0, 0)) {
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        EXPECT_EQ(qRed(box.image().pixel(x, y)), 0);
      }
  EXPECT_GE(minX, 19);
  EXPECT_LE(maxX, 121);
  EXPECT_GE(minY, 10);
  EXPECT_LT(maxY, 40);
  EXPECT_GT(maxX, 60);
}

}  // namespace
}  // namespace melodeck
