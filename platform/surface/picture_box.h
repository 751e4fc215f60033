#pragma once

#include "platform/surface/device_context.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

namespace melodeck {

// What a text primitive needs of a surface: the current font face and size (points, at
// 96 dpi), the text colour, measures in pixels, and text placed by its top-left corner.
class TextSurface {
 public:
  virtual ~TextSurface() = default;
  virtual void SetFont(const QString& face, int points) = 0;
  virtual void SetTextColor(const QColor& colour) = 0;
  virtual int TextWidth(const QString& text) = 0;
  virtual int TextHeight(const QString& text) = 0;
  // Writes the text with the top-left of its cell at (x, y), over the pixels already there.
  virtual void TextOutA(int x, int y, const QString& text) = 0;
};

// A picture box: a persistent 32-bit premultiplied pixel buffer that keeps what is drawn
// into it, with a back colour, a device context for BitBlt, StretchBlt and Render, and a
// current font and text colour. Sizes are device pixels.
class PictureBox : public TextSurface {
 public:
  explicit PictureBox(int width = 0, int height = 0);
  ~PictureBox() override;
  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  // A new size; the content is then cleared to the back colour.
  void SetSize(int width, int height);

  const QColor& BackColor() const { return backColor_; }
  void SetBackColor(const QColor& colour) { backColor_ = colour; }
  // Fills the whole surface with the back colour.
  void Cls();
  // Shows the current content (on-screen boxes); nothing for an off-screen box.
  virtual void Refresh() {}

  // The device context; its bitmap is this box's pixels. SetStretchBltMode sets its mode.
  DeviceContext* hDC() { return &dc_; }
  // The pixels (Format_ARGB32_Premultiplied). Draw through hDC(), never into a copy.
  const QImage& image() const { return image_; }

  // Holds the picture: the box takes its size and shows it over the back colour.
  void SetPicture(const QImage& picture);

  QString FontName() const { return fontName_; }
  int FontSize() const { return fontSize_; }
  QColor ForeColor() const { return foreColor_; }

  void SetFont(const QString& face, int points) override;
  void SetTextColor(const QColor& colour) override { foreColor_ = colour; }
  int TextWidth(const QString& text) override;
  int TextHeight(const QString& text) override;
  void TextOutA(int x, int y, const QString& text) override;

  // Font points to pixels at 96 dpi (MulDiv(points, 96, 72)); at least 1.
  static int PointsToPixels(int points);
  // The bytes of the text inks the boxes keep (a text written only a few times keeps none).
  static qsizetype KeptTextInkBytes();

 protected:
  // Called after the pixels changed in `area` (on-screen boxes schedule a repaint).
  virtual void Changed(const QRect& area) { (void)area; }

 private:
  QImage image_;
  DeviceContext dc_;
  QColor backColor_{Qt::black};
  QString fontName_;
  int fontSize_ = 8;
  QColor foreColor_{Qt::black};
  QFont font_;
  std::optional<QFontMetrics> metrics_;
  QString fontKey_;  // the face and pixel size: texts already laid out in this font are kept
  // The painter texts are written with, kept from one text to the next while the pixels stay
  // where they are (beginning a painter on a large surface costs more than a short text).
  std::unique_ptr<ViewPainter> textPainter_;
};

// A picture box on the window: a widget that shows its buffer. Drawing goes into the buffer
// outside of painting; Refresh repaints at once.
class ScreenPictureBox : public QWidget, public PictureBox {
  Q_OBJECT

 public:
  explicit ScreenPictureBox(QWidget* parent = nullptr);

  int Left() const { return x(); }
  int Top() const { return y(); }
  // Places and sizes the box (the buffer follows the size and is cleared).
  void Move(int left, int top, int width, int height);
  // The box's own visible flag, also while the window that holds it is not on screen.
  bool Visible() const { return !isHidden(); }
  void SetVisible(bool visible) { setVisible(visible); }
  // The window handle: parent of the video window.
  QWidget* hWnd() { return this; }

  void Refresh() override;
  // Repaints only a part of the box at once (an animation in one zone).
  void Refresh(const QRect& area);
  void Refresh(const QRegion& area);
  // How many times the box has been painted on the window: what was painted last is on screen.
  std::uint64_t Paints() const { return paints_; }

  // While held, what is drawn is shown by the Refresh that covers it; what none covered is
  // shown once the last hold ends. A drawing that ends with its own Refresh then leaves no
  // paint to come (and no wake-up of the window for it).
  void HoldUpdates() { ++holds_; }
  void ReleaseUpdates();

 protected:
  void Changed(const QRect& area) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::uint64_t paints_ = 0;
  int holds_ = 0;
  QRegion held_;  // drawn while held, not shown yet
};

// Holds a screen box's updates for a scope (ScreenPictureBox::HoldUpdates).
class HeldUpdates {
 public:
  explicit HeldUpdates(ScreenPictureBox& box) : box_(box) { box_.HoldUpdates(); }
  ~HeldUpdates() { box_.ReleaseUpdates(); }
  HeldUpdates(const HeldUpdates&) = delete;
  HeldUpdates& operator=(const HeldUpdates&) = delete;

 private:
  ScreenPictureBox& box_;
};

}  // namespace melodeck
