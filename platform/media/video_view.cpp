/*
 * Paints from a shared copy of the slot's image, taken under its mutex, so the lock is not held
 * while drawing.
 */
#include "platform/media/video_view.h"

#include <QPainter>
#include <QRegion>

namespace melodeck::media {

VideoView::VideoView(std::shared_ptr<FrameSlot> slot, QWidget* parent) : QWidget(parent), slot_(std::move(slot)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void VideoView::paintEvent(QPaintEvent*) {
  QImage image;
  {
    std::lock_guard lock(slot_->mutex);
    image = slot_->image;
  }
  QPainter p(this);
  if (image.isNull()) {
    p.fillRect(rect(), Qt::black);
    return;
  }
  const QSize fit = image.size().scaled(size(), Qt::KeepAspectRatio);
  const QRect place(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit);
  // Qt clears nothing under an opaque widget, so the bars must be filled: 1920x1080 in an 800x600
  // view fits 800x450, leaving 75 rows above and below.
  for (const QRect& bar : QRegion(rect()).subtracted(QRegion(place))) p.fillRect(bar, Qt::black);
  if (fit != image.size()) p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(place, image);
}

}  // namespace melodeck::media
