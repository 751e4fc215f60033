#include "platform/surface/picture_box.h"

#include "platform/surface/text_ink.h"

#include <QGuiApplication>
#include <QHash>
#include <QPaintEvent>
#include <QStaticText>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>

namespace melodeck {
namespace {

// Texts laid out once per font, for measuring and writing them again: the painters draw the
// same labels and titles on every paint. Laying a text out (shaping) is most of the cost of
// measuring it and much of writing it. Emptied when fonts come or go (a theme's fonts are
// registered at its load), and when it grows past its bound. A text written again in a
// colour also keeps its ink in that colour, where one picture gives the glyphs' pixels.
class TextLayouts {
 public:
  struct Ink {
    QRgb colour = 0;
    int writes = 0;
    std::optional<TextInk> ink;  // made at the fourth write; none: the glyphs are written
    bool made = false;
  };
  struct Layout {
    int width = -1;  // -1 until measured
    QStaticText glyphs;
    bool prepared = false;
    QVarLengthArray<Ink, 2> inks;
  };

  // A font as the boxes use it, its metrics ready (a new QFont loads its engine again).
  struct Font {
    QFont font;
    QFontMetrics metrics;
    QString key;  // the face and pixel size
  };

  static TextLayouts& Get() {
    static TextLayouts* layouts = new TextLayouts;
    return *layouts;
  }

  const Font& FontOf(const QString& face, int pixels) {
    Watch();
    const std::pair<QString, int> key(face, pixels);
    if (const auto known = fonts_.constFind(key); known != fonts_.constEnd()) return *known;
    if (fonts_.size() >= kMaxFonts) fonts_.clear();
    QFont font(face);
    font.setPixelSize(pixels);
    return *fonts_.insert(key, Font{font, QFontMetrics(font), face + u'\x1f' + QString::number(pixels)});
  }

  Layout& Of(const QString& fontKey, const QString& text) {
    Watch();
    // A text is measured and written in a row of calls: the last one found is looked at first.
    if (last_ && text == lastText_ && fontKey == lastFont_) return *last_;
    if (layouts_.size() >= kMaxTexts || inkBytes_ > kMaxInkBytes) Clear();
    // (An insertion may move the other entries: only the one found is remembered.)
    last_ = &layouts_[fontKey + u'\x1f' + text];
    lastFont_ = fontKey;
    lastText_ = text;
    return *last_;
  }

  // The kept ink of the layout's prepared text in its `font` and `colour`; null while the glyphs are to be
  // written (the first writes, or a text whose ink one picture cannot give). A text written a
  // few times only (a title scrolled past, a remaining time that shows for a second) costs no
  // picture: making one costs more than those writes.
  const TextInk* InkOf(Layout& layout, const QFont& font, const QColor& colour) {
    const QRgb rgba = colour.rgba();
    Ink* kept = nullptr;
    for (Ink& i : layout.inks)
      if (i.colour == rgba) kept = &i;
    if (!kept) {
      if (layout.inks.size() >= kMaxInksPerText) {
        for (const Ink& i : layout.inks)
          if (i.ink) inkBytes_ -= i.ink->pixels.sizeInBytes();
        layout.inks.clear();
      }
      layout.inks.append(Ink{rgba, 0, std::nullopt, false});
      kept = &layout.inks.back();
    }
    if (!kept->made && ++kept->writes >= kWritesBeforeInk) {
      kept->ink = MakeTextInk(layout.glyphs, font, colour);
      kept->made = true;
      if (kept->ink) inkBytes_ += kept->ink->pixels.sizeInBytes();
    }
    return kept->ink ? &*kept->ink : nullptr;
  }

  qsizetype InkBytes() const { return inkBytes_; }

 private:
  void Watch() {
    if (watching_ || !qGuiApp) return;
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [this] {
      Clear();
      fonts_.clear();
    });
    watching_ = true;
  }
  void Clear() {
    layouts_.clear();
    inkBytes_ = 0;
    last_ = nullptr;
  }

  static constexpr qsizetype kMaxTexts = 8192;
  static constexpr qsizetype kMaxFonts = 256;
  // A zone-list page keeps about 1.2 MB of inks at 1920x1080: 4 MiB holds the pages a patron
  // goes back and forth between, and a long run's memory stays level.
  static constexpr qsizetype kMaxInkBytes = qsizetype{4} << 20;
  static constexpr qsizetype kMaxInksPerText = 4;
  // The heartbeat writes a remaining time two or three times (a tick every 399 ms).
  static constexpr int kWritesBeforeInk = 4;
  QHash<QString, Layout> layouts_;
  QHash<std::pair<QString, int>, Font> fonts_;
  Layout* last_ = nullptr;
  QString lastFont_, lastText_;
  qsizetype inkBytes_ = 0;
  bool watching_ = false;
};

}  // namespace

PictureBox::PictureBox(int width, int height) {
  font_.setPixelSize(PointsToPixels(fontSize_));
  fontKey_ = font_.family() + u'\x1f' + QString::number(font_.pixelSize());
  SetSize(width, height);
}

PictureBox::~PictureBox() = default;

void PictureBox::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width != image_.width() || height != image_.height()) {
    textPainter_.reset();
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

qsizetype PictureBox::KeptTextInkBytes() { return TextLayouts::Get().InkBytes(); }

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
  const TextLayouts::Font& kept = TextLayouts::Get().FontOf(face, PointsToPixels(points));
  font_ = kept.font;
  metrics_ = kept.metrics;
  fontKey_ = kept.key;
}

int PictureBox::TextWidth(const QString& text) {
  if (!metrics_) metrics_.emplace(font_);
  TextLayouts::Layout& layout = TextLayouts::Get().Of(fontKey_, text);
  if (layout.width < 0) layout.width = metrics_->horizontalAdvance(text);
  return layout.width;
}

int PictureBox::TextHeight(const QString&) {
  if (!metrics_) metrics_.emplace(font_);
  return metrics_->height();
}

void PictureBox::TextOutA(int x, int y, const QString& text) {
  if (image_.isNull() || text.isEmpty()) return;
  if (!metrics_) metrics_.emplace(font_);
  TextLayouts::Layout& layout = TextLayouts::Get().Of(fontKey_, text);
  if (layout.width < 0) layout.width = metrics_->horizontalAdvance(text);
  // A line that cannot reach the box (with room for glyphs past its advance and its height)
  // draws nothing; this also keeps its rectangle's sums inside int.
  const std::int64_t h = metrics_->height(), reach = 2 * h + 4;
  if (x - reach >= image_.width() || y - reach >= image_.height() || std::int64_t{x} + layout.width + reach <= 0 ||
      std::int64_t{y} + h + reach <= 0)
    return;
  if (!layout.prepared) {
    layout.glyphs = QStaticText(text);
    layout.glyphs.setTextFormat(Qt::PlainText);
    layout.glyphs.prepare(QTransform(), font_);
    layout.prepared = true;
  }
  if (!textPainter_) textPainter_ = std::make_unique<ViewPainter>(dc_.bitmap);
  if (!textPainter_->active()) return;
  QPainter& g = textPainter_->painter();
  if (const TextInk* ink = TextLayouts::Get().InkOf(layout, font_, foreColor_)) {
    DrawTextInk(*ink, g, dc_.bitmap, QPoint(x, y));
  } else {
    g.setFont(font_);
    g.setPen(foreColor_);
    // Placed by the top of its line, as drawText(QPoint(x, y + ascent)) places it by its
    // baseline: the same pixels, without laying the text out again.
    g.drawStaticText(QPointF(x, y), layout.glyphs);
  }
  Changed(QRect(x, y, layout.width, metrics_->height()));
}

ScreenPictureBox::ScreenPictureBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScreenPictureBox::Move(int left, int top, int width, int height) {
  setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  SetSize(width, height);
}

void ScreenPictureBox::Refresh() {
  held_ = QRegion();
  repaint();
}

void ScreenPictureBox::Refresh(const QRect& area) {
  held_ -= area;
  repaint(area);
}

void ScreenPictureBox::Refresh(const QRegion& area) {
  held_ -= area;
  repaint(area);
}

void ScreenPictureBox::ReleaseUpdates() {
  if (holds_ == 0 || --holds_ > 0 || held_.isEmpty()) return;
  update(held_);
  held_ = QRegion();
}

void ScreenPictureBox::Changed(const QRect& area) {
  if (holds_ > 0)
    held_ += area;
  else
    update(area);
}

void ScreenPictureBox::paintEvent(QPaintEvent* event) {
  ++paints_;
  QPainter p(this);
  // The box is opaque (it paints all its pixels): seen as RGB32, its rows are copied as they
  // are where the premultiplied picture would be blended pixel by pixel. Each part of the
  // region alone: a tick shows a few small boxes far apart.
  const QImage& pixels = image();
  const QImage opaque(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), QImage::Format_RGB32);
  for (const QRect& r : event->region()) p.drawImage(r.topLeft(), opaque, r);
}

}  // namespace melodeck
