#pragma once

// Drawing helpers shared by every skin: images at 96 dpi, panels, glows and the icons,
// all drawn as QPainter paths so that they stay sharp at any design size.

#include "tools/themegen/layout.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace melodeck::themegen {

enum class Icon {
  Previous, Stop, Play, Pause, Next,
  MoveDown, MoveUp, Remove, Load, Save,
  Back, PagePrevious, PageNext,
  Coin, Clock, Film, Equalizer, Queue, Backspace, Record, Space
};

// A transparent (alpha) or black (opaque) image of the given size at 96 dpi, so that
// point sizes become the pixel sizes the jukebox uses.
QImage NewImage(QSize size, bool alpha);
// Writes a PNG (opaque images without their alpha channel, to keep them small).
bool SavePng(const QImage& image, const QString& path);

QFont ThemeFont(const Layout& l, int points);
void StartPainter(QPainter& p);

void FillRounded(QPainter& p, const QRectF& r, qreal radius, const QColor& top,
                 const QColor& bottom);
void StrokeRounded(QPainter& p, const QRectF& r, qreal radius, const QColor& c, qreal width);
// A soft glow inside a rounded rectangle, strongest at its edge.
void InnerGlow(QPainter& p, const QRectF& r, qreal radius, const QColor& c, int width);
// The metal frame shared by the three blocks; the inner screen starts 7 px in.
void Bezel(QPainter& p, QSize size, bool focus);
// The page background of the whole design, so that every zone matches at its edges.
void DesignBackground(QPainter& p, const QRect& area, QSize design);

void DrawIcon(QPainter& p, Icon icon, const QRectF& box, const QColor& c);
// Text as the skin's own lettering (captions on buttons, the name in the header).
void DrawCaption(QPainter& p, const Layout& l, const QRectF& box, const QString& text,
                 int points, const QColor& c, Qt::Alignment align = Qt::AlignCenter,
                 qreal spacing = 0);

}  // namespace melodeck::themegen
