#include "platform/surface/picture_box.h"

#include <QPaintEvent>

#include <algorithm>

namespace melodeck {

PictureBox::PictureBox(int width, int height) {
  font_.setPixelSize(PointsToPixels(fontSize_));
  SetSize(width, height);
}

PictureBox::~PictureBox() = default;

void PictureBox::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width != image_.width() || height != image_.height()) {
    image_ = width && height ? QImage(width, height, QImage::Format_ARGB32_Premultiplied) : QImage();
    // The context sees this buffer until the next resize; nothing else may share it.
    dc_.bitmap = image_.isNull() ? PixelView{} : PixelView::Of(image_);
  }
  Cls();
}

void PictureBox::Cls() {
  if (image_.isNull()) return;
  const std::uint32_t fill = qPremultiply(backColor_.rgba());
  for (int y = 0; y < image_.height(); ++y) std::fill_n(dc_.bitmap.row32(y), image_.width(), fill);
  Changed(QRect(0, 0, image_.width(), image_.height()));
}

void PictureBox::SetPicture(const QImage& picture) {
  SetSize(picture.width(), picture.height());
  if (picture.isNull() || image_.isNull()) return;
  {
    ViewPainter view(dc_.bitmap);
    if (view.active()) view.painter().drawImage(0, 0, picture);
  }
  Changed(QRect(0, 0, image_.width(), image_.height()));
}

int PictureBox::PointsToPixels(int points) {
  // MulDiv rounds half away from zero.
  const long long num = static_cast<long long>(points) * 96;
  const long long px = num >= 0 ? (num + 36) / 72 : -((-num + 36) / 72);
  return static_cast<int>(std::clamp<long long>(px, 1, 4096));
}

void PictureBox::SetFont(const QString& face, int points) {
  if (face == fontName_ && points == fontSize_ && metrics_) return;
  fontName_ = face;
  fontSize_ = points;
  font_ = QFont(face);
  font_.setPixelSize(PointsToPixels(points));
  metrics_.reset();
}

int PictureBox::TextWidth(const QString& text) {
  if (!metrics_) metrics_.emplace(font_);
  return metrics_->horizontalAdvance(text);
}

int PictureBox::TextHeight(const QString&) {
  if (!metrics_) metrics_.emplace(font_);
  return metrics_->height();
}

void PictureBox::TextOutA(int x, int y, const QString& text) {
  if (image_.isNull() || text.isEmpty()) return;
  if (!metrics_) metrics_.emplace(font_);
  {
    ViewPainter view(dc_.bitmap);
    if (!view.active()) return;
    QPainter& g = view.painter();
    g.setFont(font_);
    g.setPen(foreColor_);
    // Qt places text by its baseline; the cell's top is an ascent above it.
    g.drawText(QPoint(x, y + metrics_->ascent()), text);
  }
  Changed(QRect(x, y, metrics_->horizontalAdvance(text), metrics_->height()));
}

ScreenPictureBox::ScreenPictureBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScreenPictureBox::Move(int left, int top, int width, int height) {
  setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  SetSize(width, height);
}

void ScreenPictureBox::Refresh() { repaint(); }

void ScreenPictureBox::Changed(const QRect& area) { update(area); }

void ScreenPictureBox::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect r = event->rect();
  p.drawImage(r.topLeft(), image(), r);
}

}  // namespace melodeck
