// What the actions show: the confirm blink, the no-credit blink, the playlists folder and the
// command groups on the jukebox screen. With MELODECK_ACTION_SHOTS naming a folder, the
// screens are saved there as PNG files to look at.
#include "control/actions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <vector>

#include "render/placement.h"
#include "support/action_jukebox.h"

namespace melodeck {
namespace {

using test::ActionJukebox;

// Every zone shown and usable, covers on: the screen as it is installed.
const QByteArray kAllZones =
    "tactilemode=false\nShowFolderCover=true\nShowFileCover=true\nShowCover=true\nShowBigCover=true\n"
    "ShowMp3CoverTag=true\nShowTrackNum=true\nActiveMainZone=true\nShowPlaylistZone=true\n"
    "ActivePlaylistZone=true\nShowCommandZone=true\nActiveCommandZone=true\n";

void Shot(const QImage& image, const QString& name) {
  const QString folder = qEnvironmentVariable("MELODECK_ACTION_SHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  image.save(folder + "/" + name + ".png");
}

// The screen at each pause of a blink, taken through the blink's clock.
struct Frames {
  std::vector<QImage> images;
  void Watch(ActionJukebox& jb) {
    ScreenPictureBox* main = &jb.f().screen.Picture_Main;
    jb.f().waitClock = [this, main, t = 0.0, calls = 0]() mutable {
      if (calls++ % 2 == 0) images.push_back(main->image().copy());  // the first reading of each wait
      return t += 1000;
    };
  }
};

QImage Region(const QImage& image, const PixelRect& r) { return image.copy(r.x, r.y, r.w, r.h); }

TEST(ActionScreens, ConfirmBlinksTheCellAndTheCredits) {
  ActionJukebox jb(kAllZones + "ManageCoin=true\n", {}, "Spoken Word");
  JukeboxState& s = jb.s();
  s.queue.Credits = 2;
  Frames frames;
  frames.Watch(jb);
  ASSERT_TRUE(jb.Confirm("02 - Melodeck - How to Choose.flac"));  // cell 1: left page, row 2
  ASSERT_EQ(frames.images.size(), 6u);
  const ThemeModel& t = s.theme;
  const PixelRect cell = PlaceInZoneList(t, CellHilightRect(t, 1, 2));
  const PixelRect credits = PlaceInBlock(t, t.BlockMainX, t.BlockMainY, t.BlockMainInsertCoin.Box);
  ASSERT_FALSE(cell.Empty());
  for (size_t i = 0; i + 1 < frames.images.size(); i += 2) {
    // Dark then lit: the cell as the zone list shows it, then as the cursor shows it; the
    // credit box blank, then with the count.
    EXPECT_NE(Region(frames.images[i], cell), Region(frames.images[i + 1], cell)) << i;
    EXPECT_NE(Region(frames.images[i], credits), Region(frames.images[i + 1], credits)) << i;
  }
  // The lit cell is the highlighted twin of the zone list, where the screen puts the cursor.
  const QImage lit = Region(frames.images[1], cell);
  const QImage twin = jb.f().screen.Picture_CacheHilight.image().copy(InZoneListCache(t, CellHilightRect(t, 1, 2)).x,
                                                                     InZoneListCache(t, CellHilightRect(t, 1, 2)).y,
                                                                     cell.w, cell.h);
  ASSERT_EQ(t.ScaleX, 1.0);  // the default theme on a 1920 x 1080 screen: one pixel each
  EXPECT_EQ(lit.convertToFormat(QImage::Format_ARGB32), twin.convertToFormat(QImage::Format_ARGB32));
  Shot(frames.images[1], "confirm-blink-lit");
  Shot(jb.f().screen.Picture_Main.image(), "track-queued");
}

// On a screen the theme is scaled for, the lit cell of the blink is exactly the cursor cell
// that the screen then shows.
TEST(ActionScreens, BlinkLandsOnTheCursorCellWhenScaled) {
  ActionJukebox jb(kAllZones, {}, "Spoken Word", {1280, 1024, 24});
  JukeboxState& s = jb.s();
  ASSERT_LT(s.theme.ScaleX, 1.0);
  s.playback.IsPlaying = true;  // only queued: no start, no marks of the playing entry
  Frames frames;
  frames.Watch(jb);
  ASSERT_TRUE(jb.Confirm("02 - Melodeck - How to Choose.flac"));
  ASSERT_EQ(frames.images.size(), 6u);
  const PixelRect cell = PlaceInZoneList(s.theme, CellHilightRect(s.theme, 1, 2));
  const QImage& shown = jb.f().screen.Picture_Main.image();
  EXPECT_EQ(Region(frames.images[1], cell), Region(shown, cell));
  EXPECT_NE(Region(frames.images[0], cell), Region(shown, cell));
  Shot(frames.images[1], "confirm-blink-lit-1280x1024");
}

TEST(ActionScreens, NoCreditBlinksTheCount) {
  ActionJukebox jb(kAllZones + "ManageCoin=true\n", {}, "Spoken Word");
  Frames frames;
  frames.Watch(jb);
  ASSERT_TRUE(jb.Confirm("01 - Melodeck - Welcome.mp3"));
  ASSERT_EQ(frames.images.size(), 6u);
  EXPECT_EQ(jb.s().queue.PlaylistCount, 0);
  const ThemeModel& t = jb.s().theme;
  const PixelRect credits = PlaceInBlock(t, t.BlockMainX, t.BlockMainY, t.BlockMainInsertCoin.Box);
  const PixelRect rest{0, 0, credits.x, 1080};  // everything left of the main block stays
  for (size_t i = 0; i + 1 < frames.images.size(); i += 2) {
    EXPECT_NE(Region(frames.images[i], credits), Region(frames.images[i + 1], credits)) << i;
    EXPECT_EQ(Region(frames.images[i], rest), Region(frames.images[i + 1], rest)) << i;
  }
  Shot(frames.images[0], "no-credit-blank");
  Shot(frames.images[1], "no-credit-count");
}

TEST(ActionScreens, FolderPlaylistsAndCommandGroups) {
  ActionJukebox jb(kAllZones, [](ActionJukebox& j) {
    j.Write("playlists/Party.mdkls", " 0\r\n");
    j.Write("playlists/Slow dances.mdkls", " 0\r\n");
  });
  JukeboxState& s = jb.s();
  ASSERT_TRUE(jb.Confirm("The Copper Tones"));
  EXPECT_EQ(s.list.InfoTitre[0], "The Copper Tones - Brass Tacks");
  Shot(jb.f().screen.Picture_Main.image(), "folder-entered");

  s.queue.Append(jb.Music("Spoken Word/01 - Melodeck - Welcome.mp3"), "01 - Melodeck - Welcome.mp3", 1, 0);
  s.zone.CurrentZone = "playlist";
  s.zone.CurrentButton = "load";
  ValiderPlaylist(jb.f());
  EXPECT_EQ(s.list.InfoTitre[0], "Party.mdkls");
  EXPECT_EQ(s.list.InfoTitre[1], "Slow dances.mdkls");
  Shot(jb.f().screen.Picture_Main.image(), "playlists-folder");

  s.zone.CurrentZone = "command";
  RedrawJukebox(s, jb.f().screen);
  const QImage group1 = jb.f().screen.Picture_Command.image();
  Shot(jb.f().screen.Picture_Main.image(), "command-group-1");
  s.command.CommandCurrentId = 2;
  s.command.CommandCurrentIndex = 1;
  DrawCommand(s, jb.f().screen);
  s.command.CommandCurrentIndex = s.command.CommandNb[2];  // "Back"
  ValiderCommand(jb.f());
  EXPECT_EQ(s.command.CommandCurrentId, 1);
  s.command.CommandCurrentId = 2;
  s.command.CommandCurrentIndex = 3;
  DrawCommand(s, jb.f().screen);
  RedrawJukebox(s, jb.f().screen);
  EXPECT_NE(jb.f().screen.Picture_Command.image(), group1);
  Shot(jb.f().screen.Picture_Main.image(), "command-group-2");
}

}  // namespace
}  // namespace melodeck
