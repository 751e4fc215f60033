#pragma once
// The jukebox screen of the default theme without the rest of the jukebox: a state with the
// theme's model and skins from the source tree, a screen whose surface has the given size, and
// zone-list caches painted with known patterns. Header-only, for the render tests.

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "model/state.h"
#include "platform/log/log.h"
#include "platform/surface/device_context.h"
#include "render/jukebox_screen.h"
#include "render/placement.h"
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
  static constexpr int kDesignWidth = 1920;
  static constexpr int kDesignHeight = 1080;

  explicit ScreenFixture(int width = kDesignWidth, int height = kDesignHeight)
      : screen(&window), log_(folder.file(QStringLiteral("melodeck.log"))), installed_(&log_) {
    s.ProgramFolder = folder.path();
    const QString theme = SourcePath(QStringLiteral("themes/default"));
    ReadThemeIni(theme, QStringLiteral("horizontal"), &s.theme);
    LoadThemePositionPistes(theme, &s.theme);
    LoadSkins(theme);
    const double scale = std::min(double(width) / kDesignWidth, double(height) / kDesignHeight);
    s.theme.ScaleX = s.theme.ScaleY = scale;
    screen.Picture_Main.Move(0, 0, width, height);
    if (scale != 1.0) SetStretchBltMode(screen.Picture_Main.hDC(), HALFTONE);
    const ButtonRect& z = s.theme.ZoneListRect;
    for (PictureBox* box : {&screen.Picture_Cache, &screen.Picture_CacheHilight, &screen.Picture_CacheTmp,
                            &screen.Picture_CacheTmp2})
      SetStretchBltMode(box->hDC(), HALFTONE);
    Fill(screen.Picture_Main, Qt::black);
    screen.Picture_Cache.SetSize(z.X + z.W, z.Y + z.H);
    Fill(screen.Picture_Cache, QColor(20, 24, 40));
    FillPattern(screen.Picture_CacheHilight, z.X + z.W, z.Y + z.H);

    Configuration& c = s.config;
    c.TactileMode = QStringLiteral("false");
    c.ShowMainZone = c.ActiveMainZone = QStringLiteral("true");
    c.ShowPlaylistZone = c.ActivePlaylistZone = QStringLiteral("true");
    c.ShowCommandZone = c.ActiveCommandZone = QStringLiteral("true");
    c.ManageCoin = QStringLiteral("true");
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
  static std::vector<std::pair<cAlphaImage ThemeSkins::*, const char*>> SkinFiles() {
    return {
        {&ThemeSkins::PngFade, "fade.png"},
        {&ThemeSkins::PngWait, "wait.png"},
        {&ThemeSkins::PngZoneList, "zonelist.png"},
        {&ThemeSkins::PngZoneListHilight, "zonelist_hilight.png"},
        {&ThemeSkins::PngZoneListWithNumTrack, "zonelistWithNumTrack.png"},
        {&ThemeSkins::PngZoneListWithNumTrackHilight, "zonelistWithNumTrack_hilight.png"},
        {&ThemeSkins::PngZoneListNowPlaying, "zonelist_nowplaying.png"},
        {&ThemeSkins::PngZoneListComingNext, "zonelist_comingnext.png"},
        {&ThemeSkins::PngZoneListVideo, "zonelist_video.png"},
        {&ThemeSkins::PngZoneListNavigation, "zonelist_navigation.png"},
        {&ThemeSkins::PngMain, "main.png"},
        {&ThemeSkins::PngMainActiveSelected, "main_active_selected.png"},
        {&ThemeSkins::PngMainActiveSelectedHilight, "main_active_selected_hilight.png"},
        {&ThemeSkins::PngMainActiveUnselected, "main_active_unselected.png"},
        {&ThemeSkins::PngMainActiveUnselectedHilight, "main_active_unselected_hilight.png"},
        {&ThemeSkins::PngPlaylist, "playlist.png"},
        {&ThemeSkins::PngPlaylistActiveSelected, "playlist_active_selected.png"},
        {&ThemeSkins::PngPlaylistActiveSelectedHilight, "playlist_active_selected_hilight.png"},
        {&ThemeSkins::PngPlaylistActiveUnselected, "playlist_active_unselected.png"},
        {&ThemeSkins::PngPlaylistActiveUnselectedHilight, "playlist_active_unselected_hilight.png"},
        {&ThemeSkins::PngPlaylistPlaylistHilight, "playlist_playlisthilight.png"},
        {&ThemeSkins::PngCommand, "command.png"},
        {&ThemeSkins::PngCommandHilight, "command_hilight.png"},
        {&ThemeSkins::PngCommandListbox, "command_listbox.png"},
        {&ThemeSkins::PngCommandListboxHilight, "command_listbox_hilight.png"},
        {&ThemeSkins::PngCommandBtn, "command_btn.png"},
        {&ThemeSkins::PngCommandBtnHilight, "command_btn_hilight.png"},
    };
  }
  void LoadSkins(const QString& theme) {
    static ThemeSkins* decoded = [&theme] {
      auto* skins = new ThemeSkins;
      for (const auto& [member, name] : SkinFiles()) (skins->*member).LoadPicture_File(theme + '/' + QLatin1String(name));
      return skins;
    }();
    for (const auto& [member, name] : SkinFiles()) (decoded->*member).CopyImageTo(s.skins.*member);
  }

  LogWriter log_;
  ScopedLogWriter installed_;
};

}  // namespace melodeck::test
