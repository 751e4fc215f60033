// The whole jukebox driven as a patron drives it: Qt key events on the started Form_Main, and
// mouse events on its surface in tactile mode. After each step the state, the log and the
// screen where the step shows. With MELODECK_INPUT_SHOTS naming a folder, the screens are
// saved there as PNG files to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QTimer>

#include "control/form_main.h"
#include "render/composition.h"
#include "render/composition_steps.h"
#include "render/painters.h"
#include "render/placement.h"
#include "render/playback_view.h"
#include "support/patron.h"

namespace melodeck {
namespace {

using test::Patron;

TEST(JukeboxByKeys, CoinsCursorFolderTwoTracksBackAndQuit) {
  Patron p("tactilemode=false");
  JukeboxState& s = p.s();
  ASSERT_FALSE(p.f().Quitting());
  ASSERT_EQ(s.theme.ScaleX, 1.0);
  // Started: the zone list has the focus, its cursor on the first folder.
  EXPECT_EQ(s.zone.CurrentZone, "list");
  EXPECT_EQ(s.list.InfoTitre[0], "Aurora Lanes");
  EXPECT_EQ(p.Shown(p.Cell(1, 1)), p.Twin(1, 1));
  p.Shot("keys-1-started");

  // Two coins: two credits, and the credit box shows them.
  const QImage noCredit = p.Shown(p.CoinBox());
  int lines = p.jb.LogMessages().size();
  p.Key(Qt::Key_Insert);
  p.Key(Qt::Key_Insert);
  EXPECT_EQ(s.queue.Credits, 2);
  EXPECT_EQ(s.zone.MainInfosState, "selecttrack");
  EXPECT_EQ(p.LogSince(lines).count(" NumTrack : 0"), 2);
  EXPECT_NE(p.Shown(p.CoinBox()), noCredit);
  p.Shot("keys-2-coins");

  // Down: the cursor on the second folder, drawn there and no longer on the first.
  p.Key(Qt::Key_Down);
  EXPECT_EQ(s.list.CursorRow, 2);
  EXPECT_EQ(s.list.InfoTitre[1], "Spoken Word");
  EXPECT_EQ(p.Shown(p.Cell(1, 2)), p.Twin(1, 2));
  EXPECT_EQ(p.Shown(p.Cell(1, 1)), p.Plain(1, 1));
  p.Shot("keys-3-cursor");

  // Enter: into the folder, with its page turn.
  lines = p.jb.LogMessages().size();
  p.Key(Qt::Key_Return);
  EXPECT_EQ(s.folders.FolderDepth, 1);
  EXPECT_EQ(s.folders.CurrentPath, p.music + "/Spoken Word");
  EXPECT_EQ(s.list.InfoTitre[0], "01 - Melodeck - Welcome.mp3");
  EXPECT_TRUE(p.LogSince(lines).contains(" : PageAnim"));
  EXPECT_EQ(p.Shown(p.Cell(1, 1)), p.Twin(1, 1));
  p.Shot("keys-4-folder");

  // Two tracks: the first by the confirm key (it starts), the second by its code A2.
  const PixelRect queueBox = QueueBoxRect(s);
  const QImage emptyQueue = p.Shown(queueBox);
  p.Key(Qt::Key_Return);
  EXPECT_EQ(s.queue.PlaylistCount, 1);
  EXPECT_TRUE(s.playback.IsPlaying);
  EXPECT_EQ(s.playback.NowPlayingTitle, "01 - Melodeck - Welcome.mp3");
  p.Key(Qt::Key_A);
  EXPECT_EQ(s.list.KeySequence, "65");
  p.Key(Qt::Key_2);
  EXPECT_EQ(s.list.KeySequence, "");
  ASSERT_EQ(s.queue.PlaylistCount, 2);
  EXPECT_EQ(s.queue.PlaylistTitle[2], "02 - Melodeck - How to Choose.flac");
  EXPECT_EQ(s.queue.Credits, 0);
  EXPECT_NE(p.Shown(queueBox), emptyQueue);
  // The playing track's cell carries its mark over the zone list.
  EXPECT_NE(p.Shown(p.Cell(1, 1)), p.Plain(1, 1));
  p.Shot("keys-5-two-tracks");

  // Back: the start folder, the cursor where it was.
  lines = p.jb.LogMessages().size();
  p.Key(Qt::Key_Backspace);
  EXPECT_EQ(s.folders.FolderDepth, 0);
  EXPECT_EQ(s.folders.CurrentPath, p.music);
  EXPECT_EQ(s.list.CursorColumn, 1);
  EXPECT_EQ(s.list.CursorRow, 2);
  EXPECT_TRUE(p.LogSince(lines).contains(" : Retour"));
  EXPECT_EQ(p.Shown(p.Cell(1, 2)), p.Twin(1, 2));
  EXPECT_EQ(s.queue.PlaylistCount, 2);  // the queue goes on
  p.Shot("keys-6-back");

  // The Tab key is the zone switch, not a focus move.
  p.Key(Qt::Key_Tab);
  EXPECT_EQ(s.zone.CurrentZone, "main");
  EXPECT_EQ(s.zone.CurrentButton, "pause");

  p.Key(Qt::Key_Escape);
  EXPECT_TRUE(p.f().Quitting());
  EXPECT_EQ(p.jb.LogMessages().last(), " Fin ");
}

TEST(JukeboxByTouch, CoinsFolderTwoTracksTapDoubleClickBackAndQuit) {
  Patron p("tactilemode=true", {1280, 1024, 24});
  JukeboxState& s = p.s();
  const ThemeModel& t = s.theme;
  ASSERT_FALSE(p.f().Quitting());
  ASSERT_LT(t.ScaleX, 1.0);
  p.Shot("touch-1-started");

  const QImage noCredit = p.Shown(p.CoinBox());
  p.Touch(p.CoinBox());
  p.Touch(p.CoinBox());
  EXPECT_EQ(s.queue.Credits, 2);
  EXPECT_NE(p.Shown(p.CoinBox()), noCredit);

  // The folder's cell: in, with the back button drawn.
  const PixelRect back = PlaceInZoneList(t, t.ZoneListNavigationBack);
  const QImage noBack = p.Shown(back);
  p.Touch(p.Cell(1, 2));
  EXPECT_EQ(s.folders.CurrentPath, p.music + "/Spoken Word");
  EXPECT_NE(p.Shown(back), noBack);
  p.Shot("touch-2-folder");

  // Both tracks by touch; the first plays.
  p.Touch(p.Cell(1, 1));
  p.Touch(p.Cell(1, 2));
  ASSERT_EQ(s.queue.PlaylistCount, 2);
  EXPECT_EQ(s.queue.Credits, 0);
  EXPECT_EQ(s.playback.NowPlayingTitle, "01 - Melodeck - Welcome.mp3");

  // A tap on the second queue row selects it; a double click starts it.
  const PixelRect box = QueueBoxRect(s);
  const int rowH = ToPixel(PlaylistRowHeight(s.skins) * t.ScaleY);
  const QPoint row2(box.x + box.w / 2, box.y + rowH + rowH / 2);
  QWidget* surface = &p.f().screen.Picture_Main;
  QTest::mousePress(surface, Qt::LeftButton, {}, row2);
  QTest::mouseMove(surface, row2 + QPoint(0, 2));
  QTest::mouseRelease(surface, Qt::LeftButton, {}, row2 + QPoint(0, 2));
  EXPECT_EQ(s.queue.PlaylistSelected, 2);
  p.Shot("touch-3-row-selected");
  const QPoint inWindow = surface->mapTo(&p.f(), row2);
  QTest::mouseDClick(p.f().windowHandle(), Qt::LeftButton, {}, inWindow);
  QTest::mouseRelease(p.f().windowHandle(), Qt::LeftButton, {}, inWindow);
  EXPECT_EQ(s.queue.PlaylistPlaying, 2);
  EXPECT_EQ(s.playback.NowPlayingTitle, "02 - Melodeck - How to Choose.flac");

  // Back by its button.
  p.Touch(back);
  EXPECT_EQ(s.folders.FolderDepth, 0);
  EXPECT_EQ(s.folders.CurrentPath, p.music);
  EXPECT_EQ(p.Shown(back), noBack);
  p.Shot("touch-4-back");

  // The command zone's quit row ends the program.
  const CommandTable& c = s.command;
  int quit = 0;
  for (int i = 1; i <= c.CommandNb[1]; ++i)
    if (c.Entry(1, i).CommandName == "quit") quit = i;
  ASSERT_GT(quit, 0);
  p.Touch(CommandRowOnScreen(s, p.f().screen, quit).to);
  EXPECT_TRUE(p.f().Quitting());
}

// The other block layout (the queue above the main block), on both screens: the coin box, the
// queue rows and the buttons of both blocks answer a touch where they are drawn now.
TEST(JukeboxByTouch, VerticalLayoutBlocksAnswerWhereTheyAreDrawn) {
  for (const DisplayMode size : {DisplayMode{1920, 1080, 24}, DisplayMode{1280, 1024, 24}}) {
    const std::string name = std::to_string(size.width);
    Patron p("tactilemode=true\nOrientation=vertical", size);
    JukeboxState& s = p.s();
    const ThemeModel& t = s.theme;
    ASSERT_LT(t.BlockPlaylistY, t.BlockMainY) << name;
    p.Touch(p.CoinBox());
    p.Touch(p.CoinBox());
    EXPECT_EQ(s.queue.Credits, 2) << name;
    p.Touch(p.Cell(1, 2));
    p.Touch(p.Cell(1, 1));
    p.Touch(p.Cell(1, 2));
    ASSERT_EQ(s.queue.PlaylistCount, 2) << name;

    // The second row by a tap, then moved up by the queue's up button.
    const PixelRect box = QueueBoxRect(s);
    const int rowH = ToPixel(PlaylistRowHeight(s.skins) * t.ScaleY);
    p.Touch({box.x, box.y + rowH, box.w, rowH});
    EXPECT_EQ(s.queue.PlaylistSelected, 2) << name;
    p.Touch(p.PlaylistButton(t.BlockPlaylistBtnUp));
    EXPECT_EQ(s.queue.PlaylistTitle[1], "02 - Melodeck - How to Choose.flac") << name;
    p.Shot("vertical-" + QString::fromStdString(name) + "-queue");

    // The main block's stop button, below the queue now: pressed, it stops the track and
    // hands the focus to play.
    const QPoint stop = Patron::Centre(PlaceInBlock(t, t.BlockMainX, t.BlockMainY, t.BlockMainBtnStop));
    QTest::mousePress(p.surface(), Qt::LeftButton, {}, stop);
    EXPECT_EQ(s.zone.CurrentButton, "play") << name;
    QTest::mouseRelease(p.surface(), Qt::LeftButton, {}, stop);
    EXPECT_EQ(s.zone.CurrentButton, "") << name;
  }
}

// What input shows between two redraws, on both screens: the cursor after a move, the flash
// of a typed code, the queue while a finger drags it. Each lands where the screen draws the same.
TEST(InputScreens, CursorFlashAndDragWhereTheScreenDrawsThem) {
  for (const DisplayMode size : {DisplayMode{1920, 1080, 24}, DisplayMode{1280, 1024, 24}}) {
    const QString name = QString::number(size.width);
    Patron keys("tactilemode=false", size);
    JukeboxState& s = keys.s();
    keys.Key(Qt::Key_Right);  // the right page is empty: the cursor settles on the last entry
    EXPECT_EQ(s.list.CursorRow, 4) << name.toStdString();
    keys.Key(Qt::Key_Down);  // past the last entry: the first cell
    EXPECT_EQ(s.list.CursorRow, 1) << name.toStdString();
    keys.Key(Qt::Key_Down);
    keys.Key(Qt::Key_Down);
    EXPECT_EQ(s.list.CursorColumn, 1) << name.toStdString();
    EXPECT_EQ(s.list.CursorRow, 3) << name.toStdString();
    const QImage cursor = keys.Shown(keys.Cell(1, 3));
    keys.Shot("screen-" + name + "-cursor");

    // The flash of A4 with the focus in the main zone (no cursor drawn): the cell as the
    // cursor showed it.
    keys.Key(Qt::Key_Tab);
    ASSERT_EQ(s.zone.CurrentZone, "main");
    keys.Key(Qt::Key_Up);
    keys.Key(Qt::Key_Up);
    keys.Key(Qt::Key_Up);  // up does nothing in the main zone
    s.list.CursorRow = 3;
    RedrawJukebox(s, keys.f().screen);
    EXPECT_NE(keys.Shown(keys.Cell(1, 3)), cursor) << name.toStdString();
    keys.Key(Qt::Key_A);
    QImage flash, flashedCell;
    QTimer::singleShot(0, [&] {
      flash = keys.screen().copy();
      flashedCell = keys.Shown(keys.Cell(1, 3));
    });
    keys.Key(Qt::Key_3);  // A3: The Copper Tones, entered
    EXPECT_EQ(flashedCell, cursor) << name.toStdString();
    EXPECT_EQ(s.folders.FolderDepth, 1) << name.toStdString();
    EXPECT_EQ(s.zone.CurrentZone, "main") << name.toStdString();
    if (!qEnvironmentVariableIsEmpty("MELODECK_INPUT_SHOTS"))
      flash.save(qEnvironmentVariable("MELODECK_INPUT_SHOTS") + "/screen-" + name + "-typed-flash.png");

    // A drag of the queue, halfway: the box shows the rows scrolled as they will stay.
    Patron touch("tactilemode=true", size);
    JukeboxState& t = touch.s();
    for (int i = 0; i < 9; ++i)
      t.queue.Append(touch.music + "/Spoken Word/01 - Melodeck - Welcome.mp3",
                     QStringLiteral("0%1 - Artist %1 - Title %1.mp3").arg(i + 1), 1, 0);
    DrawPlaylist(t, touch.f().screen);
    RedrawJukebox(t, touch.f().screen);
    const PixelRect box = QueueBoxRect(t);
    QWidget* surface = &touch.f().screen.Picture_Main;
    const QPoint from(box.x + box.w / 2, box.y + box.h - 10), to = from - QPoint(0, box.h / 2);
    const QImage still = touch.Shown(box);
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    QTest::mouseMove(surface, to);
    const QImage dragged = touch.Shown(box);
    touch.Shot("screen-" + name + "-queue-drag");
    QTest::mouseRelease(surface, Qt::LeftButton, {}, to);
    EXPECT_NE(dragged, still) << name.toStdString();
    EXPECT_GT(t.touch.PlaylistScrollY, 0) << name.toStdString();
    EXPECT_EQ(touch.Shown(box), dragged) << name.toStdString();

    // A queue button held down shows its pressed look until the finger lifts.
    const ThemeModel& th = t.theme;
    const PixelRect down = PlaceInBlock(th, th.BlockPlaylistX, th.BlockPlaylistY, th.BlockPlaylistBtnDown);
    const QPoint onDown(down.x + down.w / 2, down.y + down.h / 2);
    const QImage up = touch.Shown(down);
    QTest::mousePress(surface, Qt::LeftButton, {}, onDown);
    EXPECT_EQ(t.zone.CurrentButton, "down") << name.toStdString();
    EXPECT_NE(touch.Shown(down), up) << name.toStdString();
    touch.Shot("screen-" + name + "-button-held");
    QTest::mouseRelease(surface, Qt::LeftButton, {}, onDown);
    EXPECT_EQ(t.zone.CurrentButton, "") << name.toStdString();
    EXPECT_EQ(touch.Shown(down), up) << name.toStdString();
  }
}

}  // namespace
}  // namespace melodeck
