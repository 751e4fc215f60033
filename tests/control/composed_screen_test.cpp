// The whole screen as start-up composes it on the default theme and the demo library, probed
// where the composition puts the cursor cell, a queue mark and the main zone's boxes.
#include <gtest/gtest.h>

#include "control/folder_list.h"
#include "render/composition.h"
#include "render/painters.h"
#include "render/placement.h"
#include "support/fake_media_engine.h"
#include "support/test_jukebox.h"

namespace melodeck {
namespace {

using test::FakeMediaEngine;
using test::TestJukebox;

QColor Unpremultiplied(std::uint32_t p) { return QColor::fromRgba(qUnpremultiply(p)); }

TEST(ComposedScreen, CursorCellMarkAndMainZoneBoxes) {
  for (const DisplayMode screen : {DisplayMode{1920, 1080, 24}, DisplayMode{1280, 1024, 24}}) {
    FakeMediaEngine media;
    TestJukebox jb(screen);
    jb.media = &media;
    jb.InstallTheme();
    const QString music = jb.InstallDemoLibrary();
    jb.WriteConfig("[Main]\nStartPath=" + music.toUtf8() +
                   "\nOrientation=horizontal\nDefaultOrder=alpha\nShowCover=true\nShowFolderCover=true\n"
                   "ShowMainZone=true\nActiveMainZone=true\nShowPlaylistZone=true\nActivePlaylistZone=true\n"
                   "ShowCommandZone=true\nManageCoin=true\n");
    Form_Main& f = jb.form();
    f.Form_Load();
    ASSERT_FALSE(f.Quitting());
    JukeboxState& s = f.state;
    const ThemeModel& t = s.theme;

    // The album, its second track queued twice: once playing, once coming next.
    s.folders.CurrentPath = music + "/Aurora Lanes/Aurora Lanes - Night Drive";
    CreateList(s, s.ProgramFolder);
    DrawZoneList(s, f.screen);
    ASSERT_FALSE(s.list.InfoPath[1].isEmpty());
    s.queue.Append(s.list.InfoPath[1], s.list.InfoTitre[1], 1, 0);
    s.queue.PlaylistPlaying = 1;
    s.playback.NowPlayingPath = s.list.InfoPath[1];
    s.playback.NowPlayingTitle = s.list.InfoTitre[1];
    s.playback.IsPlaying = true;
    s.playback.TrackLength = 161;
    s.queue.Credits = 7;
    s.list.CursorColumn = 1;
    s.list.CursorRow = 3;
    DrawPlaylist(s, f.screen);
    RedrawJukebox(s, f.screen);
    const QImage& shown = f.screen.Picture_Main.image();
    const std::string size = std::to_string(screen.width);

    // The cursor cell: its middle shows the highlighted twin's pixel (copied 1:1 at scale 1).
    const PixelRect cursor = PlaceInZoneList(t, CellHilightRect(t, 1, 3));
    const QPoint mid(cursor.x + cursor.w * 3 / 4, cursor.y + cursor.h / 2);
    if (t.ScaleX == 1.0) {
      EXPECT_EQ(shown.pixel(mid), f.screen.Picture_CacheHilight.image().pixel(mid)) << size;
    }
    EXPECT_GT(QColor(shown.pixel(mid)).red(), 200) << size;  // the default theme's amber cursor

    // The mark of the track playing: a pixel the now-playing sheet paints opaque shows it.
    const PixelRect cell = CellHilightRect(t, 1, 2);
    const PixelView sheet = s.skins.PngZoneListNowPlaying.Pixels();
    int opaque = 0, matched = 0;
    for (int y = cell.y + 1; y < cell.y + cell.h - 1; ++y)
      for (int x = cell.x + 1; x < cell.x + cell.w - 1; ++x) {
        const std::uint32_t p = sheet.row32(y)[x];
        // Inside an opaque stroke, so that a scaled copy does not blend it with its edge.
        bool inside = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) inside = inside && qAlpha(sheet.row32(y + dy)[x + dx]) == 255;
        if (!inside) continue;
        ++opaque;
        const QPoint at(ToPixel((t.ZoneListRect.X + x) * t.ScaleX), ToPixel((t.ZoneListRect.Y + y) * t.ScaleY));
        const QColor want = Unpremultiplied(p), got(shown.pixel(at));
        matched += std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) +
                       std::abs(want.blue() - got.blue()) < 60;
      }
    ASSERT_GT(opaque, 20) << size;
    EXPECT_GT(matched, opaque * 3 / 4) << size;

    // The main zone's boxes: restored from main.png, with the credits and the time left
    // written in their fonts' colours.
    const auto litIn = [&](const TextBoxStyle& box, QColor colour) {
      const PixelRect r = PlaceInBlock(t, t.BlockMainX, t.BlockMainY, box.Box);
      int lit = 0;
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
          const QColor c(shown.pixel(x, y));
          lit += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                     std::abs(c.blue() - colour.blue()) < 30;
        }
      return lit;
    };
    EXPECT_GT(litIn(t.BlockMainInsertCoin, QColor(255, 196, 74)), 30) << size;
    EXPECT_GT(litIn(t.BlockMainRemain, QColor(244, 247, 252)), 60) << size;
    EXPECT_EQ(s.playback.RemainText, "02:41");
  }
}

}  // namespace
}  // namespace melodeck
