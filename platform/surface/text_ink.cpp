#include "platform/surface/text_ink.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace melodeck {
namespace {

// Canvases above this many pixels are not worth keeping (no box shows such a text).
constexpr std::int64_t kMostPixels = std::int64_t{1} << 20;

// The glyphs where QStaticText puts those of a plain text: a line per paragraph, leading
// included, as wide as it needs.
QList<QGlyphRun> GlyphsOf(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  qreal height = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(8388607.0);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  return layout.glyphRuns();
}

// The rows of a premultiplied image, read and written without the image's checks per row.
struct Rows {
  explicit Rows(QImage& image)
      : top(image.bits()), line(image.bytesPerLine()), width(image.width()), height(image.height()) {}
  std::uint32_t* operator[](int y) const { return reinterpret_cast<std::uint32_t*>(top + std::ptrdiff_t{y} * line); }
  std::uint8_t* top;
  std::ptrdiff_t line;
  int width, height;
};

bool BorderIsClear(const Rows& rows) {
  const int w = rows.width, h = rows.height;
  for (int x = 0; x < w; ++x)
    if (rows[0][x] || rows[h - 1][x]) return false;
  for (int y = 0; y < h; ++y)
    if (rows[y][0] || rows[y][w - 1]) return false;
  return true;
}

// The five canvases a text's ink is made on, kept from one text to the next: made anew for
// each text, their memory was most of the cost (taken from the system and faulted in).
enum Canvas { kWhole, kOne, kMerged, kDirect, kPut, kCanvases };
constexpr std::int64_t kKeptCanvasPixels = std::int64_t{1} << 18;

QImage CanvasOf(Canvas which, int w, int h) {
  const std::size_t pixels = std::size_t(w) * std::size_t(h);
  if (std::int64_t(pixels) > kKeptCanvasPixels) return QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  thread_local std::array<std::vector<std::uint32_t>, kCanvases> memory;
  std::vector<std::uint32_t>& m = memory[which];
  if (m.size() < pixels) m.resize(pixels);
  return QImage(reinterpret_cast<uchar*>(m.data()), w, h, w * 4, QImage::Format_ARGB32_Premultiplied);
}

// x * a / 255 on each byte, rounded as the raster engine rounds it.
std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
  std::uint32_t t = (x & 0xff00ffu) * a;
  t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
  t &= 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
  x &= 0xff00ff00u;
  return x | t;
}

// One glyph's premultiplied pixel over `under`, as the raster engine blends a glyph.
std::uint32_t Over(std::uint32_t glyph, std::uint32_t under) {
  if (glyph >= 0xff000000u) return glyph;
  return glyph + ByteMul(under, 255 - (glyph >> 24));
}

std::uint32_t Blend(const TextInk::Shared& p, std::uint32_t under) {
  for (int i = 0; i < p.count; ++i) under = Over(p.glyphs[size_t(i)], under);
  return under;
}

// Pixels that no picture of a text is likely to match by chance, opaque as the boxes are,
// made once and copied into each canvas.
void FillNoise(QImage& image) {
  auto next = [seed = std::uint32_t{0x9e3779b9u}]() mutable {
    seed = seed * 1664525u + 1013904223u;
    return 0xff000000u | (seed >> 8);
  };
  const std::size_t pixels = std::size_t(image.width()) * std::size_t(image.height());
  std::uint32_t* to = reinterpret_cast<std::uint32_t*>(image.bits());
  if (std::int64_t(pixels) > kKeptCanvasPixels || image.bytesPerLine() != image.width() * 4) {
    const Rows rows(image);
    for (int y = 0; y < rows.height; ++y)
      for (int x = 0; x < rows.width; ++x) rows[y][x] = next();
    return;
  }
  thread_local std::vector<std::uint32_t> noise;
  if (noise.empty()) {
    noise.resize(std::size_t(kKeptCanvasPixels));
    for (std::uint32_t& p : noise) p = next();
  }
  std::memcpy(to, noise.data(), pixels * 4);
}

}  // namespace

std::optional<TextInk> MakeTextInk(const QStaticText& glyphs, const QFont& font, const QColor& colour) {
  const QString text = glyphs.text();
  const QFontMetrics metrics(font);
  // Room around the line for ink past its advance and its height (slanted or accented glyphs).
  const int pad = std::max(4, metrics.height() / 2);
  const std::int64_t w = std::int64_t{metrics.horizontalAdvance(text)} + 2 * pad;
  const std::int64_t h = std::int64_t{metrics.height()} + 2 * pad;
  if (w <= 0 || h <= 0 || w * h > kMostPixels) return std::nullopt;
  // A text laid out on more lines than one (a line separator) does not fit the canvas.
  if (glyphs.size().width() > w - pad || glyphs.size().height() > h - pad) return std::nullopt;
  const QPointF origin(pad, pad);

  // The text's own pixels over nothing, as the box would write them.
  QImage whole = CanvasOf(kWhole, int(w), int(h));
  whole.fill(0);
  {
    QPainter p(&whole);
    p.setFont(font);
    p.setPen(colour);
    p.drawStaticText(origin, glyphs);
  }
  const Rows wholeRows(whole);
  if (!BorderIsClear(wholeRows)) return std::nullopt;  // ink may reach past the canvas

  // The same glyphs one at a time, each cut to its own box: together they must give the text's
  // own pixels. A pixel a second glyph touches keeps each glyph's pixel.
  QImage one = CanvasOf(kOne, int(w), int(h));
  one.fill(0);
  QImage merged = CanvasOf(kMerged, int(w), int(h));
  merged.fill(0);
  const Rows oneRows(one), mergedRows(merged);
  TextInk ink;
  QHash<qint64, std::size_t> sharedAt;
  int left = int(w), right = -1, top = int(h), bottom = -1;  // of the ink  // y * width + x -> index in ink.shared
  {
    QPainter p(&one);
    p.setPen(colour);
    for (const QGlyphRun& run : GlyphsOf(text, font)) {
      const QRawFont raw = run.rawFont();
      const QList<quint32> indexes = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
        const QRect box = raw.boundingRect(indexes[i])
                              .translated(positions[i] + origin)
                              .toAlignedRect()
                              .adjusted(-3, -3, 3, 3);
        // A glyph wholly past the canvas (marks stacked far above or below the line) would
        // be missing from both pictures compared below, and from the ink.
        if (!one.rect().contains(box)) return std::nullopt;
        QGlyphRun single;
        single.setRawFont(raw);
        single.setGlyphIndexes({indexes[i]});
        single.setPositions({positions[i]});
        single.setFlags(run.flags());
        p.setClipRect(box);
        p.drawGlyphRun(origin, single);
        for (int y = box.top(); y <= box.bottom(); ++y) {
          std::uint32_t* from = oneRows[y];
          std::uint32_t* to = mergedRows[y];
          for (int x = box.left(); x <= box.right(); ++x) {
            if (!from[x]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            const qint64 key = qint64{y} * w + x;
            if (!to[x]) {
              to[x] = from[x];
            } else {
              auto known = sharedAt.constFind(key);
              if (known == sharedAt.constEnd()) {
                known = sharedAt.insert(key, ink.shared.size());
                ink.shared.push_back({QPoint(x, y), 1, {to[x]}});
              }
              TextInk::Shared& shared = ink.shared[*known];
              if (shared.count == int(shared.glyphs.size())) return std::nullopt;
              shared.glyphs[size_t(shared.count++)] = from[x];
            }
            from[x] = 0;
          }
        }
      }
    }
  }
  for (const TextInk::Shared& shared : ink.shared) {
    const std::uint32_t own = wholeRows[shared.at.y()][shared.at.x()];
    if (Blend(shared, 0) != own) return std::nullopt;
    mergedRows[shared.at.y()][shared.at.x()] = own;  // compared whole below, then cleared
  }
  if (merged != whole) return std::nullopt;
  for (const TextInk::Shared& shared : ink.shared) mergedRows[shared.at.y()][shared.at.x()] = 0;

  // Over opaque pixels too, the ink must give what the glyphs give there.
  {
    QImage direct = CanvasOf(kDirect, int(w), int(h));
    FillNoise(direct);
    QImage put = CanvasOf(kPut, int(w), int(h));
    std::memcpy(put.bits(), direct.constBits(), std::size_t(direct.sizeInBytes()));
    {
      QPainter p(&direct);
      p.setFont(font);
      p.setPen(colour);
      p.drawStaticText(origin, glyphs);
    }
    TextInk probe{merged, QPoint(-pad, -pad), ink.shared};
    {
      QPainter p(&put);
      DrawTextInk(probe, p, PixelView::Of(put), QPoint(pad, pad));
    }
    if (put != direct) return std::nullopt;
  }

  // Kept cut to the ink (the glyphs' ink is the text's: compared above).
  if (right < 0) return TextInk{};
  const QRect cut(QPoint(left, top), QPoint(right, bottom));
  ink.pixels = merged.copy(cut);
  ink.offset = cut.topLeft() - QPoint(pad, pad);
  for (TextInk::Shared& shared : ink.shared) shared.at -= cut.topLeft();
  return ink;
}

void DrawTextInk(const TextInk& ink, QPainter& painter, const PixelView& target, QPoint at) {
  // Nothing of it on the target: nothing to do (this also keeps the sums below inside int).
  const std::int64_t left = std::int64_t{at.x()} + ink.offset.x(), top = std::int64_t{at.y()} + ink.offset.y();
  if (ink.pixels.isNull() || left >= target.width || top >= target.height || left + ink.pixels.width() <= 0 ||
      top + ink.pixels.height() <= 0)
    return;
  const QPoint corner(static_cast<int>(left), static_cast<int>(top));
  painter.drawImage(corner, ink.pixels);
  for (const TextInk::Shared& shared : ink.shared) {
    const QPoint p = corner + shared.at;
    if (p.x() < 0 || p.y() < 0 || p.x() >= target.width || p.y() >= target.height) continue;
    std::uint32_t& pixel = target.row32(p.y())[p.x()];
    pixel = Blend(shared, pixel);
  }
}

}  // namespace melodeck
