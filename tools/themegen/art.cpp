/*
 * Draws the theme's pictures from shapes, gradients and text, with no image files as input. A
 * picture starts as a filled NewImage, a caller's QPainter gets its smoothing from StartPainter,
 * the drawing functions paint on it in call order, and SavePng writes the result. The small
 * helpers build the larger ones: Bezel is made of FillRounded, StrokeRounded and InnerGlow, and
 * DrawIcon of Triangle and Arrow. FillRounded, StrokeRounded and Bezel leave their pen and brush
 * set on the painter, while InnerGlow, DrawIcon and DrawCaption restore its state.
 */
#include "tools/themegen/art.h"

#include "tools/themegen/palette.h"

#include <QImageWriter>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace melodeck::themegen {

QImage NewImage(QSize size, bool alpha) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so the fill is needed in both cases; without alpha
  // the picture starts as opaque black.
  img.fill(alpha ? Qt::transparent : Qt::black);
  img.setDotsPerMeterX(3780);  // 96 dpi
  img.setDotsPerMeterY(3780);
  return img;
}

// Looks for a pixel that is not fully opaque and stops at the first one. A picture without any is
// written as 24-bit RGB, which drops an alpha channel that would carry nothing. Returns false when
// the writer fails.
bool SavePng(const QImage& image, const QString& path) {
  // Converted out of the premultiplied format so that each scan line can be read as plain QRgb
  // values.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  bool opaque = true;
  for (int y = 0; y < argb.height() && opaque; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width() && opaque; ++x) opaque = qAlpha(line[x]) == 255;
  }
  QImageWriter writer(path, "png");
  writer.setQuality(0);  // for PNG: strongest zlib level
  return writer.write(opaque ? argb.convertToFormat(QImage::Format_RGB888) : argb);
}

QFont ThemeFont(const Layout& l, int points) {
  // Points at 96 dpi rounded as the jukebox's surfaces round them.
  QFont f(l.font);
  // Adding 36, half of 72, makes the integer division round to the nearest pixel: 11 points give
  // 1092 / 72 = 15, and 10 points give 996 / 72 = 13. A pixel size also keeps the text independent
  // of the resolution of the device it is painted on.
  f.setPixelSize((points * 96 + 36) / 72);
  return f;
}

void StartPainter(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

void FillRounded(QPainter& p, const QRectF& r, qreal radius, const QColor& top,
                 const QColor& bottom) {
  // The gradient runs between the rectangle's own top and bottom edges, so the full range of
  // colours shows whatever its height.
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(r, radius, radius);
}

void StrokeRounded(QPainter& p, const QRectF& r, qreal radius, const QColor& c, qreal width) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(c, width));
  // A pen paints half its width on each side of the path. Moving the path in by that half keeps
  // the whole stroke inside r: a width of 2 moves it in by 1.
  const qreal h = width / 2;
  p.drawRoundedRect(r.adjusted(h, h, -h, -h), radius, radius);
}

// Builds the glow from one-pixel outlines, each a pixel further in and fainter than the one
// before. The clip keeps their smoothed edges from spilling outside the rounded shape, and the
// restore at the end removes it again.
void InnerGlow(QPainter& p, const QRectF& r, qreal radius, const QColor& c, int width) {
  p.save();
  QPainterPath clip;
  clip.addRoundedRect(r, radius, radius);
  p.setClipPath(clip);
  for (int i = 0; i < width; ++i) {
    QColor k = c;
    // The squared fall-off fades quickly from the edge: with a width of 5 the rings get 1, 0.64,
    // 0.36, 0.16 and 0.04 of the colour's alpha.
    const qreal t = 1.0 - qreal(i) / width;
    k.setAlphaF(c.alphaF() * t * t);
    // The radius shrinks with the ring so that the corners stay concentric, but stops at 1 when
    // the glow is wider than the radius.
    StrokeRounded(p, r.adjusted(i, i, -i, -i), qMax<qreal>(1, radius - i), k, 1.0);
  }
  p.restore();
}

// Paints a frame from the outside in. The frame starts 2 pixels from the edge and the screen 7
// pixels from it, which leaves a band of 5 pixels; the focus glow is 5 rings wide to fill just
// that band. The screen comes last and covers whatever the frame's fill has painted in the middle.
void Bezel(QPainter& p, QSize size, bool focus) {
  const QRectF outer(2, 2, size.width() - 4, size.height() - 4);
  FillRounded(p, outer, 14, kBezelTop, kBezelBottom);
  StrokeRounded(p, outer, 14, QColor(255, 255, 255, 28), 1);
  if (focus) {
    StrokeRounded(p, outer, 14, kCyan, 2);
    QColor glow = kCyan;
    glow.setAlpha(120);
    InnerGlow(p, outer, 14, glow, 5);
  }
  const QRectF screen(7, 7, size.width() - 14, size.height() - 14);
  p.setPen(Qt::NoPen);
  p.setBrush(kScreen);
  p.drawRect(screen);
}

// Both gradients are laid out over the whole design and only the fill is limited to the area. A
// part painted on its own therefore matches the same part of the full background; with gradients
// sized to the area, the seams would show.
void DesignBackground(QPainter& p, const QRect& area, QSize design) {
  // Drawn in design coordinates: the caller translates so that `area` lands at 0, 0.
  QLinearGradient g(0, 0, 0, design.height());
  g.setColorAt(0, kBgTop);
  g.setColorAt(1, kBgBottom);
  p.fillRect(area, g);
  // For a 1920 x 1080 design the glow is centred at 691, 324 with a radius of 960. Beyond the
  // radius the last, transparent colour continues, so the base gradient stays as it is there.
  QRadialGradient glow(design.width() * 0.36, design.height() * 0.3, design.width() * 0.5);
  QColor c = kGlow;
  c.setAlpha(110);
  glow.setColorAt(0, c);
  glow.setColorAt(1, QColor(0, 0, 0, 0));
  p.fillRect(area, glow);
}

namespace {

QPainterPath Triangle(const QRectF& b, bool right) {
  QPainterPath t;
  if (right) {
    t.moveTo(b.left(), b.top());
    t.lineTo(b.right(), b.center().y());
    t.lineTo(b.left(), b.bottom());
  } else {
    t.moveTo(b.right(), b.top());
    t.lineTo(b.left(), b.center().y());
    t.lineTo(b.right(), b.bottom());
  }
  t.closeSubpath();
  return t;
}

// Only lays out lines, so the caller sets a pen and clears the brush first; a brush would fill the
// head. The sign s turns the same path over, and the head's arms go back from the tip by w both
// ways, which makes them 45 degrees at any box size.
void Arrow(QPainter& p, const QRectF& b, int dir) {
  // dir: 0 up, 1 down
  const QPointF c = b.center();
  const qreal h = b.height() / 2, w = b.width() / 2;
  QPainterPath path;
  const qreal s = dir == 0 ? -1 : 1;
  path.moveTo(c.x(), c.y() - s * h);
  path.lineTo(c.x(), c.y() + s * h);
  path.moveTo(c.x() - w, c.y() + s * (h - w));
  path.lineTo(c.x(), c.y() + s * h);
  path.lineTo(c.x() + w, c.y() + s * (h - w));
  p.drawPath(path);
}

}  // namespace

// Centres the largest square that fits in the box and measures the shapes as fractions of its side
// u, so an icon keeps its proportions at any size: a box of 100 x 60 gives u = 60. The painter
// starts with a brush and no pen for solid icons; cases that draw outlines swap the two. Each case
// must leave by break, so that the restore at the end runs.
void DrawIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& c) {
  p.save();
  const qreal u = qMin(box.width(), box.height());
  const QRectF b(box.center().x() - u / 2, box.center().y() - u / 2, u, u);
  // A tenth of the side, but never under 2, so that lines stay visible in small icons.
  const qreal stroke = qMax<qreal>(2, u * 0.1);
  QPen pen(c, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  auto inset = [&](qreal f) { return b.adjusted(u * f, u * f, -u * f, -u * f); };
  switch (icon) {
    case Icon::Play:
      // A triangle's weight lies a third of the way from its base, so one centred by its box looks
      // too far left; the shift of 0.06 u makes up for part of that.
      p.drawPath(Triangle(inset(0.2).adjusted(u * 0.06, 0, u * 0.06, 0), true));
      break;
    case Icon::Pause: {
      const QRectF r = inset(0.22);
      p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * 0.34, r.height()), 2, 2);
      p.drawRoundedRect(QRectF(r.right() - r.width() * 0.34, r.top(), r.width() * 0.34, r.height()), 2, 2);
      break;
    }
    case Icon::Stop:
      p.drawRoundedRect(inset(0.25), u * 0.06, u * 0.06);
      break;
    case Icon::Previous:
    case Icon::Next: {
      const bool right = icon == Icon::Next;
      const QRectF r = inset(0.24);
      const qreal bar = r.width() * 0.16;
      // Leaves 1.4 bar widths free on the side the arrows point to: one for the bar and 0.4 as the
      // gap before it.
      const QRectF tri(r.left() + (right ? 0 : bar * 1.4), r.top(), r.width() - bar * 1.4, r.height());
      const qreal half = tri.width() / 2;
      // One unit wider than its half, so that the two triangles overlap a little instead of
      // showing a seam.
      p.drawPath(Triangle(QRectF(tri.left(), tri.top(), half + 1, tri.height()), right));
      p.drawPath(Triangle(QRectF(tri.left() + half, tri.top(), half, tri.height()), right));
      p.drawRoundedRect(QRectF(right ? r.right() - bar : r.left(), r.top(), bar, r.height()), 1.5, 1.5);
      break;
    }
    case Icon::MoveDown:
    case Icon::MoveUp:
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      Arrow(p, inset(0.26), icon == Icon::MoveUp ? 0 : 1);
      break;
    case Icon::Remove: {  // a bin
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      const QRectF r = inset(0.24);
      QPainterPath bin;
      // The path stays open at the top, where the lid line and the short handle are drawn apart
      // from it.
      bin.moveTo(r.left() + r.width() * 0.15, r.top() + r.height() * 0.28);
      bin.lineTo(r.left() + r.width() * 0.24, r.bottom());
      bin.lineTo(r.right() - r.width() * 0.24, r.bottom());
      bin.lineTo(r.right() - r.width() * 0.15, r.top() + r.height() * 0.28);
      p.drawPath(bin);
      p.drawLine(QPointF(r.left(), r.top() + r.height() * 0.16), QPointF(r.right(), r.top() + r.height() * 0.16));
      p.drawLine(QPointF(r.center().x() - r.width() * 0.14, r.top()), QPointF(r.center().x() + r.width() * 0.14, r.top()));
      p.drawLine(QPointF(r.center().x() - r.width() * 0.12, r.top() + r.height() * 0.42),
                 QPointF(r.center().x() - r.width() * 0.1, r.bottom() - r.height() * 0.14));
      p.drawLine(QPointF(r.center().x() + r.width() * 0.12, r.top() + r.height() * 0.42),
                 QPointF(r.center().x() + r.width() * 0.1, r.bottom() - r.height() * 0.14));
      break;
    }
    case Icon::Load: {  // an open folder
      const QRectF r = inset(0.2);
      QPainterPath back;
      back.moveTo(r.left(), r.bottom());
      back.lineTo(r.left(), r.top() + r.height() * 0.12);
      back.lineTo(r.left() + r.width() * 0.36, r.top() + r.height() * 0.12);
      back.lineTo(r.left() + r.width() * 0.46, r.top() + r.height() * 0.26);
      back.lineTo(r.right() - r.width() * 0.08, r.top() + r.height() * 0.26);
      back.lineTo(r.right() - r.width() * 0.08, r.top() + r.height() * 0.42);
      back.lineTo(r.left() + r.width() * 0.1, r.top() + r.height() * 0.42);
      back.closeSubpath();
      QColor dim = c;
      // The back is dimmed to 60 % of the colour's alpha so that the front, in the full colour,
      // stands out from it.
      dim.setAlphaF(c.alphaF() * 0.6);
      p.setBrush(dim);
      p.drawPath(back);
      QPainterPath front;
      front.moveTo(r.left() + r.width() * 0.14, r.top() + r.height() * 0.48);
      front.lineTo(r.right(), r.top() + r.height() * 0.48);
      front.lineTo(r.right() - r.width() * 0.14, r.bottom());
      front.lineTo(r.left(), r.bottom());
      front.closeSubpath();
      p.setBrush(c);
      p.drawPath(front);
      break;
    }
    case Icon::Save: {  // a disk with an arrow into it
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      const QRectF r = inset(0.24);
      p.drawRoundedRect(r.adjusted(0, r.height() * 0.35, 0, 0), u * 0.05, u * 0.05);
      // The arrow's box starts just above r and ends at about 0.64 of its height, so the tip
      // reaches into the tray, whose top is at 0.35.
      Arrow(p, QRectF(r.center().x() - r.width() * 0.22, r.top() - u * 0.04, r.width() * 0.44, r.height() * 0.72), 1);
      break;
    }
    case Icon::Back: {  // a curved arrow returning left
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      const QRectF r = inset(0.24);
      QPainterPath path;
      path.moveTo(r.left() + r.width() * 0.1, r.top() + r.height() * 0.35);
      path.lineTo(r.left() + r.width() * 0.62, r.top() + r.height() * 0.35);
      // Qt counts angles counterclockwise from three o'clock, so 90 with a sweep of -180 runs from
      // the top over the right side to the bottom. The arc ends at 0.95 of the height, where the
      // next line goes on to the left.
      path.arcTo(QRectF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.35, r.width() * 0.6, r.height() * 0.6), 90, -180);
      path.lineTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.95);
      p.drawPath(path);
      QPainterPath head;
      head.moveTo(r.left() + r.width() * 0.34, r.top() + r.height() * 0.08);
      head.lineTo(r.left() + r.width() * 0.08, r.top() + r.height() * 0.35);
      head.lineTo(r.left() + r.width() * 0.34, r.top() + r.height() * 0.62);
      p.drawPath(head);
      break;
    }
    case Icon::PagePrevious:
    case Icon::PageNext: {
      p.setPen(QPen(c, stroke * 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      const QRectF r = inset(0.3);
      QPainterPath path;
      const bool next = icon == Icon::PageNext;
      for (int i = 0; i < 2; ++i) {
        // Puts the two chevrons 0.21 of the width left and right of the centre; x0 is the open
        // side and x1 the tip, and only these swap with the direction.
        const qreal dx = (i - 0.5) * r.width() * 0.42;
        const qreal x0 = r.center().x() + dx + (next ? -r.width() * 0.18 : r.width() * 0.18);
        const qreal x1 = r.center().x() + dx + (next ? r.width() * 0.18 : -r.width() * 0.18);
        path.moveTo(x0, r.top());
        path.lineTo(x1, r.center().y());
        path.lineTo(x0, r.bottom());
      }
      p.drawPath(path);
      break;
    }
    case Icon::Coin: {
      const QRectF r = inset(0.08);
      // The light spot sits up and to the left of the centre, which makes the disc look raised.
      // The coin has its own gold colours and does not use c.
      QRadialGradient g(r.center() - QPointF(u * 0.12, u * 0.14), u * 0.6);
      g.setColorAt(0, kGoldLight.lighter(115));
      g.setColorAt(1, kGoldDeep);
      p.setBrush(g);
      p.drawEllipse(r);
      p.setPen(QPen(QColor(120, 70, 0, 160), qMax<qreal>(1.5, u * 0.05)));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(r.adjusted(u * 0.1, u * 0.1, -u * 0.1, -u * 0.1));
      // a musical note stamped on the coin
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(120, 70, 0, 200));
      const QPointF n = r.center();
      p.drawEllipse(QPointF(n.x() - u * 0.08, n.y() + u * 0.12), u * 0.09, u * 0.07);
      p.drawRect(QRectF(n.x(), n.y() - u * 0.2, u * 0.045, u * 0.33));
      p.drawRect(QRectF(n.x(), n.y() - u * 0.2, u * 0.15, u * 0.05));
      break;
    }
    case Icon::Clock: {
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      const QRectF r = inset(0.14);
      p.drawEllipse(r);
      p.drawLine(r.center(), r.center() - QPointF(0, r.height() * 0.3));
      p.drawLine(r.center(), r.center() + QPointF(r.width() * 0.22, r.height() * 0.1));
      break;
    }
    case Icon::Film: {
      const QRectF r = inset(0.2).adjusted(0, u * 0.06, 0, -u * 0.06);
      p.setPen(QPen(c, stroke * 0.8));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(r, u * 0.05, u * 0.05);
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      for (int i = 0; i < 4; ++i) {
        // The holes sit at 0.14, 0.38, 0.62 and 0.86 of the width, evenly spaced and symmetric
        // about the middle.
        const qreal x = r.left() + r.width() * (0.14 + i * 0.24);
        p.drawRect(QRectF(x - u * 0.03, r.top() + u * 0.04, u * 0.06, u * 0.05));
        p.drawRect(QRectF(x - u * 0.03, r.bottom() - u * 0.09, u * 0.06, u * 0.05));
      }
      p.drawPath(Triangle(QRectF(r.center().x() - u * 0.07, r.center().y() - u * 0.1, u * 0.17, u * 0.2), true));
      break;
    }
    case Icon::Equalizer: {
      const QRectF r = inset(0.24);
      const qreal heights[4] = {0.55, 1.0, 0.7, 0.85};
      const qreal w = r.width() / 4;
      for (int i = 0; i < 4; ++i) {
        // Heights are measured up from the bottom edge, so the bars stand on one line; each takes
        // 70 % of its quarter, with 15 % free on both sides.
        const qreal h = r.height() * heights[i];
        p.drawRoundedRect(QRectF(r.left() + i * w + w * 0.15, r.bottom() - h, w * 0.7, h), 1.5, 1.5);
      }
      break;
    }
    case Icon::Queue: {
      const QRectF r = inset(0.24);
      p.drawPath(Triangle(QRectF(r.left(), r.top(), r.width() * 0.28, r.height() * 0.36), true));
      for (int i = 0; i < 3; ++i) {
        const qreal y = r.top() + r.height() * (0.06 + i * 0.36);
        // The first row starts further right to leave room for the triangle, which takes 0.28 of
        // the width.
        const qreal x = i == 0 ? r.left() + r.width() * 0.38 : r.left();
        p.drawRoundedRect(QRectF(x, y, r.right() - x, r.height() * 0.2), 1.5, 1.5);
      }
      break;
    }
    case Icon::Backspace: {
      const QRectF r = inset(0.18).adjusted(0, u * 0.1, 0, -u * 0.1);
      QPainterPath path;
      path.moveTo(r.left(), r.center().y());
      path.lineTo(r.left() + r.width() * 0.3, r.top());
      path.lineTo(r.right(), r.top());
      path.lineTo(r.right(), r.bottom());
      path.lineTo(r.left() + r.width() * 0.3, r.bottom());
      path.closeSubpath();
      p.setPen(QPen(c, stroke * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
      // The cross is centred in the body right of the point, which runs from 0.3 to 1.0 of the
      // width, not in the whole outline.
      const QPointF m(r.left() + r.width() * 0.64, r.center().y());
      const qreal d = r.height() * 0.2;
      p.drawLine(m + QPointF(-d, -d), m + QPointF(d, d));
      p.drawLine(m + QPointF(-d, d), m + QPointF(d, -d));
      break;
    }
    case Icon::Space: {
      p.setPen(QPen(c, stroke * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      const QRectF r = inset(0.1);
      QPainterPath path;
      path.moveTo(r.left(), r.center().y() - u * 0.06);
      path.lineTo(r.left(), r.center().y() + u * 0.1);
      path.lineTo(r.right(), r.center().y() + u * 0.1);
      path.lineTo(r.right(), r.center().y() - u * 0.06);
      p.drawPath(path);
      break;
    }
    case Icon::Record: {  // the vinyl of the name plate
      const QRectF r = inset(0.02);
      QRadialGradient g(r.center(), u / 2);
      g.setColorAt(0, QColor(40, 44, 54));
      g.setColorAt(1, QColor(12, 13, 17));
      p.setBrush(g);
      p.drawEllipse(r);
      p.setPen(QPen(QColor(255, 255, 255, 30), 1));
      p.setBrush(Qt::NoBrush);
      for (int i = 1; i <= 4; ++i) {
        // The grooves get radii of 0.19 to 0.40 u, between the label at 0.16 and the rim at 0.48.
        const qreal k = u * (0.12 + i * 0.07);
        p.drawEllipse(r.center(), k, k);
      }
      p.setPen(QPen(QColor(255, 255, 255, 70), u * 0.04, Qt::SolidLine, Qt::RoundCap));
      // drawArc takes sixteenths of a degree: the shine runs from 100 to 150 degrees, at the upper
      // left.
      p.drawArc(r.adjusted(u * 0.1, u * 0.1, -u * 0.1, -u * 0.1), 100 * 16, 50 * 16);
      p.setPen(Qt::NoPen);
      // Only the label takes the caller's colour; the disc and the hole have fixed dark ones.
      p.setBrush(c);
      p.drawEllipse(r.center(), u * 0.16, u * 0.16);
      p.setBrush(QColor(12, 13, 17));
      p.drawEllipse(r.center(), u * 0.035, u * 0.035);
      break;
    }
  }
  p.restore();
}

void DrawCaption(QPainter& p, const Layout& l, const QRectF& box, const QString& text,
                 int points, const QColor& c, Qt::Alignment align, qreal spacing) {
  QFont f = ThemeFont(l, points);
  // The spacing is in pixels added after each letter; 0 leaves the font's own spacing alone.
  if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  p.save();
  p.setFont(f);
  p.setPen(c);
  p.drawText(box, align, text);
  p.restore();
}

}  // namespace melodeck::themegen
