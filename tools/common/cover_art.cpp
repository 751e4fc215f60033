/*
 * Paints a square cover from a seed: a diagonal gradient, one of three motifs, then a darkened
 * band with two lines of text. All random choices come from one generator, so the order of draws
 * is part of the picture, and adding or moving a draw changes the covers of existing seeds. Shapes
 * are placed as fractions of the side, which keeps the composition the same at different sizes.
 */
#include "tools/common/cover_art.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace melodeck::tools {

QImage PaintCoverArt(int size, quint32 seed, const QString& title, const QString& subtitle) {
  QRandomGenerator rng(seed);
  QImage img(size, size, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;

  // Two hues far apart on the wheel make a background that never looks muddy.
  const int hue = int(rng.bounded(360));
  const QColor a = QColor::fromHsv(hue, 200, 120);
  // The offset is 140 to 219 degrees, so the hues stay at least 140 apart either way round; hue
  // 300 with offset 200 wraps to 140.
  const QColor b = QColor::fromHsv((hue + 140 + int(rng.bounded(80))) % 360, 220, 230);
  QLinearGradient bg(0, 0, s, s);
  bg.setColorAt(0, a.darker(160));
  bg.setColorAt(1, a);
  p.fillRect(img.rect(), bg);

  const int motif = int(rng.bounded(3));
  p.setPen(Qt::NoPen);
  if (motif == 0) {  // sun over stripes
    QRadialGradient sun(s * 0.5, s * 0.42, s * 0.3);
    sun.setColorAt(0, b.lighter(130));
    sun.setColorAt(1, b);
    p.setBrush(sun);
    p.drawEllipse(QPointF(s * 0.5, s * 0.42), s * 0.28, s * 0.28);
    for (int i = 0; i < 6; ++i) {
      p.setBrush(QColor(a.darker(200).rgb()));
      p.drawRect(QRectF(0, s * (0.46 + i * 0.045), s, s * (0.012 + i * 0.004)));
    }
  } else if (motif == 1) {  // concentric rings, like a record
    // Largest ring first, because each smaller one is painted over it.
    for (int i = 7; i > 0; --i) {
      QColor c = (i % 2) ? b : a.darker(140);
      c.setAlpha(230);
      p.setBrush(c);
      p.drawEllipse(QPointF(s * 0.62, s * 0.4), s * 0.06 * i, s * 0.06 * i);
    }
  } else {  // tilted bars
    p.save();
    p.translate(s * 0.5, s * 0.45);
    p.rotate(-18 - rng.bounded(30));
    for (int i = -3; i <= 3; ++i) {
      QColor c = b;
      // Opacity falls from 165 at the middle bar to 90 at the outer two.
      c.setAlpha(90 + 25 * (3 - std::abs(i)));
      p.setBrush(c);
      p.drawRoundedRect(QRectF(-s * 0.7, i * s * 0.09, s * 1.4, s * 0.05), s * 0.02, s * 0.02);
    }
    p.restore();
  }

  // Title band at the bottom.
  QLinearGradient shade(0, s * 0.62, 0, s);
  shade.setColorAt(0, QColor(0, 0, 0, 0));
  shade.setColorAt(1, QColor(0, 0, 0, 190));
  p.fillRect(QRectF(0, s * 0.62, s, s * 0.38), shade);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  // The floor keeps tiny covers valid: a side of 60 would give 5 pixels and gets 8.
  f.setPixelSize(qMax(8, int(s * 0.095)));
  p.setFont(f);
  p.setPen(QColor(250, 250, 250));
  const QRectF band(s * 0.07, s * 0.70, s * 0.86, s * 0.13);
  p.drawText(band, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(f).elidedText(title.toUpper(), Qt::ElideRight, int(band.width())));
  f.setBold(false);
  f.setPixelSize(qMax(7, int(s * 0.06)));
  p.setFont(f);
  p.setPen(QColor(255, 255, 255, 200));
  const QRectF sub(s * 0.07, s * 0.83, s * 0.86, s * 0.1);
  p.drawText(sub, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(f).elidedText(subtitle, Qt::ElideRight, int(sub.width())));
  return img;
}

}  // namespace melodeck::tools
