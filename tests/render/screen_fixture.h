#pragma once
// The jukebox screen of the default theme without the rest of the jukebox: a state with the
// theme's model and skins from the source tree, a screen sized for a window of the given size
// as a theme load sizes it, and zone-list caches painted with known patterns. Header-only,
// for the render tests.

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "model/state.h"
#include "model/theme_assets.h"
#include "platform/log/log.h"
#include "platform/surface/device_context.h"
#include "render/jukebox_screen.h"
#include "render/placement.h"
#include "render/surface_sizing.h"
#include "support/temp_folder.h"
#include "theme/theme_ini.h"

namespace melodeck::test {

// Fills a box with one colour.
inline void Fill(PictureBox& box, const QColor& colour) {
  box.SetBackColor(colour);
  box.Cls();
}

// A box of the given size whose pixel (x, y) is Pattern(x, y).
inline QRgb Pattern(int x, int y) { return qRgb(x % 251, y % 241, (x / 251 + y / 241 * 8) % 256); }
inline void FillPattern(PictureBox& box, int w, int h) {
  box.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = box.hDC()->bitmap.row32(y);
    for (int x = 0; x < w; ++x) row[x] = Pattern(x, y);
  }
}

// A skin of one colour (alpha 255 unless given).
inline void SolidSkin(cAlphaImage& skin, int w, int h, QColor colour) {
  skin.InitializeDIB(w, h);
  const PixelView v = skin.Pixels();
  const std::uint32_t p = qPremultiply(colour.rgba());
  for (int y = 0; y < h; ++y) std::fill_n(v.row32(y), w, p);
  skin.SetAlpha(colour.alpha() != 255);
}

class ScreenFixture {
 public:
  explicit ScreenFixture(int width = 1920, int height = 1080)
      : screen(&window), log_(folder.file(QStringLiteral("melodeck.log"))), installed_(&log_) {
    s.ProgramFolder = folder.path();
    const QString theme = SourcePath(QStringLiteral("themes/default"));
    ReadThemeIni(theme, QStringLiteral("horizontal"), &s.theme);
    LoadThemePositionPistes(theme, &s.theme);
    LoadSkins(theme);
    Configuration& c = s.config;
    c.TactileMode = QStringLiteral("false");
    c.ShowMainZone = c.ActiveMainZone = QStringLiteral("true");
    c.ShowPlaylistZone = c.ActivePlaylistZone = QStringLiteral("true");
    c.ShowCommandZone = c.ActiveCommandZone = QStringLiteral("true");
    c.ManageCoin = QStringLiteral("true");
    // As a theme load sizes them: the surface centred in the window, the caches, the scale.
    SizeJukeboxSurface(s, screen, QSize(width, height));
    const ButtonRect& z = s.theme.ZoneListRect;
    Fill(screen.Picture_Cache, QColor(20, 24, 40));
    FillPattern(screen.Picture_CacheHilight, z.X + z.W, z.Y + z.H);

    s.zone.CurrentZone = QStringLiteral("list");
    s.list.CursorColumn = 1;
    s.list.CursorRow = 1;
    s.preview.PreviewIndex = -1;
  }

  // A sprite sheet laid out like zonelist.png: transparent but for the given rectangles.
  static void Sheet(cAlphaImage& sheet, std::initializer_list<std::pair<PixelRect, QColor>> parts) {
    QImage image(1440, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (const auto& [r, colour] : parts)
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) image.setPixel(x, y, qPremultiply(colour.rgba()));
    sheet.LoadPicture_StdPicture(image);
  }

  // Entries 0.. of the double page (what DrawZoneList leaves in the entry arrays).
  void SetEntries(int count, const QString& type = QStringLiteral("file")) {
    for (int i = 0; i < kInfoCellMax + 1; ++i) {
      const bool filled = i < count;
      s.list.InfoType[size_t(i)] = filled ? type : QString();
      s.list.InfoPath[size_t(i)] = filled ? QStringLiteral("/music/track%1.mp3").arg(i) : QString();
      s.list.InfoTitre[size_t(i)] = filled ? QStringLiteral("track%1.mp3").arg(i) : QString();
    }
  }

  QRgb MainPixel(int x, int y) const { return screen.Picture_Main.image().pixel(x, y); }

  QStringList LogMessages() const {
    QStringList out;
    for (const QString& line : QString::fromUtf8(folder.read(QStringLiteral("melodeck.log"))).split(QStringLiteral("\r\n")))
      if (!line.isEmpty()) out << line.mid(19);
    return out;
  }

  TempFolder folder;  // the program folder
  JukeboxState s;
  QWidget window;  // the main window the surfaces sit in (never shown)
  JukeboxScreen screen;

 private:
  // The default theme's skins, decoded once per test program and copied into each fixture.
  void LoadSkins(const QString& theme) {
    static ThemeSkins* decoded = [&theme] {
      auto* skins = new ThemeSkins;
      LoadThemeSkins(theme, *skins);
      return skins;
    }();
    for (const SkinFile& file : ThemeSkinFiles()) (decoded->*file.skin).CopyImageTo(s.skins.*file.skin);
  }

  LogWriter log_;
  ScopedLogWriter installed_;
};

}  // namespace melodeck::test
