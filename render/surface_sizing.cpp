/*
 * Turns the theme's design size, the settings and the window size into rectangles, then applies
 * them to the screen's boxes. The calculation comes first and touches no box, so junk theme sizes
 * are refused while the old surface still stands. Applying it places the surface and video, sizes
 * the caches, and only then derives the scale, because the scale is read back from the surface's
 * own size. Problems gather in one list along the way and are logged together at the end, or just
 * before an early return.
 */
#include "render/surface_sizing.h"

#include <QColor>

#include <cmath>

#include "platform/log/log.h"
#include "platform/picture/image_limits.h"
#include "platform/surface/device_context.h"

namespace melodeck {

namespace {

// Smallest explicit surface side: smaller sizes in config.ini leave the surface automatic.
constexpr double kMinExplicitSide = 480;

// Takes a long long so that sums of two theme values can be checked before they are narrowed to
// int.
bool SideOk(long long v) { return v >= 1 && v <= kMaxDesignSide; }

// Rounds to the nearest pixel, an exact half to the even one.
int Pixel(double v) { return int(std::nearbyint(v)); }

// A pixel text of config.ini: a decimal number (read as a float), or nothing. Text that is
// no number, or a value no screen could hold, counts as empty and is logged.
std::optional<double> PixelText(const QString& key, const QString& text, QStringList* log) {
  const QString t = text.trimmed();
  // An empty setting is the normal way to ask for the automatic value, so it is not logged.
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v) || std::fabs(v) > double(kMaxImageSide)) {
    if (log) *log << QStringLiteral(" : config.ini %1 illisible, ignoree : \"%2\"").arg(key, text);
    return std::nullopt;
  }
  return v;
}

// A size of config.ini for a box: as PixelText, and at least one pixel.
std::optional<double> SizeText(const QString& key, const QString& text, QStringList* log) {
  std::optional<double> v = PixelText(key, text, log);
  // The test is on the rounded value: 0.5 rounds to 0 and is refused, 0.6 rounds to 1 and passes.
  // The caller still gets the unrounded number.
  if (v && Pixel(*v) < 1) {
    if (log) *log << QStringLiteral(" : config.ini %1 illisible, ignoree : \"%2\"").arg(key, text);
    return std::nullopt;
  }
  return v;
}

// True when the box got the pixels it was sized for.
bool Allocated(const PictureBox& box, int w, int h) { return w <= 0 || h <= 0 || !box.image().isNull(); }

}  // namespace

std::optional<SurfaceLayout> LayOutJukeboxSurface(const JukeboxState& s, QSize window, QStringList* log) {
  const ThemeModel& t = s.theme;
  const Configuration& c = s.config;
  const ButtonRect& zone = t.ZoneListRect;
  SurfaceLayout out;

  if (!SideOk(zone.W) || !SideOk(zone.H)) {
    if (log) *log << QStringLiteral(" : Taille de la zone liste invalide : %1 x %2").arg(zone.W).arg(zone.H);
    return std::nullopt;
  }
  // The caches start at the design's origin, not at the zone's corner: a zone 800 wide at X 100
  // needs a cache 900 wide. Adding as long long keeps large theme values from overflowing before
  // the check.
  const long long cacheW = (long long)zone.X + zone.W, cacheH = (long long)zone.Y + zone.H;
  if (!SideOk(cacheW) || !SideOk(cacheH)) {
    if (log)
      *log << QStringLiteral(" : Zone liste hors limites : %1 x %2 a %3,%4").arg(zone.W).arg(zone.H).arg(zone.X).arg(zone.Y);
    return std::nullopt;
  }
  out.cache = QSize(int(cacheW), int(cacheH));

  long long w = zone.W, h = zone.H;
  if (c.ShowMainZone == QLatin1String("true")) {
    const cAlphaImage& main = s.skins.PngMain;
    if (main.Width() > 0 && main.Height() > 0) {
      w = (long long)t.BlockMainX + main.Width();
      h = (long long)t.BlockCommandY + main.Height();
    } else if (log) {
      // Without the main skin the design would end at the blocks' origins.
      *log << QStringLiteral(" : main.png absent : taille de conception de la zone liste");
    }
  }
  if (!SideOk(w) || !SideOk(h)) {
    if (log) *log << QStringLiteral(" : Taille de conception invalide : %1 x %2").arg(w).arg(h);
    return std::nullopt;
  }
  out.design = QSize(int(w), int(h));

  // A window of no size (no screen) shows the design as it is.
  const double fw = window.width() > 0 ? window.width() : w;
  const double fh = window.height() > 0 ? window.height() : h;

  const std::optional<double> pw = SizeText(QStringLiteral("PositionWidth"), c.PositionWidth, log);
  const std::optional<double> ph = SizeText(QStringLiteral("PositionHeight"), c.PositionHeight, log);
  double width = 0, height = 0;
  // The explicit size counts only as a pair: 1024 x 400 is dropped whole, and both sides become
  // automatic.
  if (pw && ph && *pw >= kMinExplicitSide && *ph >= kMinExplicitSide) {
    width = *pw;
    height = *ph;
  } else {
    width = fw;
    height = fh;
    const double ratio = double(w) / double(h);
    // Only the width is ever narrowed. A 1024 x 768 design in a 1920 x 1080 window would need a
    // height of 1440, so the width becomes 1440. In a 1080 x 1920 window it needs only 810, and
    // the surface keeps the full window.
    if (width / ratio > height) width = height * ratio;
  }
  const std::optional<double> pl = PixelText(QStringLiteral("PositionLeft"), c.PositionLeft, log);
  const std::optional<double> pt = PixelText(QStringLiteral("PositionTop"), c.PositionTop, log);
  // Without a setting the surface is centred: 1440 in 1920 gives 240. An explicit size larger than
  // the window gives a negative position.
  const double left = pl ? *pl : fw / 2 - width / 2;
  const double top = pt ? *pt : fh / 2 - height / 2;
  out.surface = QRect(Pixel(left), Pixel(top), Pixel(width), Pixel(height));

  const std::optional<double> vl = PixelText(QStringLiteral("VideoPositionLeft"), c.VideoPositionLeft, log);
  const std::optional<double> vt = PixelText(QStringLiteral("VideoPositionTop"), c.VideoPositionTop, log);
  const std::optional<double> vw = SizeText(QStringLiteral("VideoPositionWidth"), c.VideoPositionWidth, log);
  const std::optional<double> vh = SizeText(QStringLiteral("VideoPositionHeight"), c.VideoPositionHeight, log);
  // Each missing video value falls back on its own to the surface's already rounded one, so with
  // no video settings both rectangles match exactly.
  out.video = QRect(vl ? Pixel(*vl) : out.surface.left(), vt ? Pixel(*vt) : out.surface.top(),
                    vw ? Pixel(*vw) : out.surface.width(), vh ? Pixel(*vh) : out.surface.height());
  return out;
}

bool SizeJukeboxSurface(JukeboxState& s, JukeboxScreen& screen, QSize window) {
  QStringList log;
  const std::optional<SurfaceLayout> layout = LayOutJukeboxSurface(s, window, &log);
  if (!layout) {
    LogLines(log);
    return false;
  }
  const QRect& r = layout->surface;
  ScreenPictureBox& main = screen.Picture_Main;
  main.SetBackColor(Qt::black);
  main.Move(r.left(), r.top(), r.width(), r.height());  // also clears it, to black
  bool ok = Allocated(main, r.width(), r.height());

  const QRect& v = layout->video;
  screen.Picture_MainVideo.SetBackColor(Qt::black);
  screen.Picture_MainVideo.Move(v.left(), v.top(), v.width(), v.height());
  // A failed allocation does not stop the sizing: the remaining boxes are still placed, and the
  // result is reported at the end.
  ok = ok && Allocated(screen.Picture_MainVideo, v.width(), v.height());

  for (PictureBox* cache : {&screen.Picture_Cache, &screen.Picture_CacheHilight}) {
    cache->SetBackColor(Qt::black);
    cache->SetSize(layout->cache.width(), layout->cache.height());
    SetStretchBltMode(cache->hDC(), HALFTONE);
    ok = ok && Allocated(*cache, layout->cache.width(), layout->cache.height());
  }
  SetStretchBltMode(screen.Picture_CacheTmp.hDC(), HALFTONE);
  SetStretchBltMode(screen.Picture_CacheTmp2.hDC(), HALFTONE);
  // The scroll counts design pixels of the queue's rows, so an offset kept from another theme
  // could land on different rows.
  s.touch.PlaylistScrollY = 0;

  ThemeModel& t = s.theme;
  t.ScaleX = double(main.Width()) / layout->design.width();
  t.ScaleY = double(main.Height()) / layout->design.height();
  // One factor for both axes keeps the theme's proportions, and the smaller one lets the whole
  // design fit: 1080 x 1920 for a 1024 x 768 design gives about 1.05 and 2.5, so 1.05 is used.
  if (t.ScaleX > t.ScaleY)
    t.ScaleX = t.ScaleY;
  else
    t.ScaleY = t.ScaleX;
  if (t.ScaleX != 1.0) SetStretchBltMode(main.hDC(), HALFTONE);

  if (!ok)
    log << QStringLiteral(" : Memoire insuffisante pour la surface du jukebox (%1 x %2, zone liste %3 x %4)")
               .arg(r.width())
               .arg(r.height())
               .arg(layout->cache.width())
               .arg(layout->cache.height());
  // A successful sizing can have lines too, such as an unreadable setting that was ignored.
  if (!log.isEmpty()) LogLines(log);
  return ok;
}

}  // namespace melodeck
