// Mouse and touch on Picture_Main, through Qt's events: the press on each target, drawn where
// the screen draws it at any scale, hidden zones, the queue's drag and tap, the double click.
#include "control/mouse_input.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>

#include "control/action_steps.h"
#include "control/playback.h"
#include "render/composition_steps.h"
#include "render/placement.h"
#include "render/playback_view.h"
#include "support/action_jukebox.h"

namespace melodeck {
namespace {

using test::ActionJukebox;

const QByteArray kTouch =
    "tactilemode=true\nManageCoin=true\nActiveMainZone=true\nShowPlaylistZone=true\nActivePlaylistZone=true\n"
    "ShowCommandZone=true\nActiveCommandZone=true\n";

const QStringList kThree = {"Spoken Word/01 - Melodeck - Welcome.mp3", "Spoken Word/02 - Melodeck - How to Choose.flac",
                            "Aurora Lanes/Aurora Lanes - Night Drive/03 - Aurora Lanes - Last Exit.flac"};

QPoint Centre(const PixelRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// A started touch jukebox in the folder "Spoken Word" with the queue of kThree, entry 2
// playing and selected, and credits to spend.
struct TouchJukebox {
  explicit TouchJukebox(DisplayMode screen = {1920, 1080, 24}, const QByteArray& more = {})
      : jb(kTouch + more, {}, "Spoken Word", screen) {
    Reset();
  }
  void Reset() {
    JukeboxState& st = s();
    Visit("Spoken Word");
    ClearQueue(st.queue);
    jb.Queue(kThree);
    StartEntry(f(), 2);
    st.queue.PlaylistSelected = 2;
    st.queue.Credits = 5;
    st.zone.CurrentButton.clear();
    DrawPlaylist(st, f().screen);
    RedrawJukebox(st, f().screen);
  }
  void Visit(const QString& folder) {
    jb.Visit(folder);
    RedrawJukebox(s(), f().screen);
  }
  Form_Main& f() { return jb.f(); }
  JukeboxState& s() { return jb.s(); }
  QWidget* surface() { return &f().screen.Picture_Main; }
  void Tap(QPoint at) {
    QTest::mousePress(surface(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(surface(), Qt::LeftButton, {}, at);
  }
  PixelRect Block(int bx, int by, const ButtonRect& r) { return PlaceInBlock(s().theme, bx, by, r); }
  PixelRect Main(const ButtonRect& r) { return Block(s().theme.BlockMainX, s().theme.BlockMainY, r); }
  PixelRect Playlist(const ButtonRect& r) { return Block(s().theme.BlockPlaylistX, s().theme.BlockPlaylistY, r); }
  // The command row that holds `word` in the group shown.
  PixelRect CommandRow(const QString& word) {
    const CommandTable& c = s().command;
    for (int i = 1; i <= c.CommandNb[size_t(c.CommandCurrentId)]; ++i)
      if (c.Entry(c.CommandCurrentId, i).CommandName == word) return CommandRowOnScreen(s(), f().screen, i).to;
    return {};
  }
  bool Playing(int k) { return s().queue.PlaylistPlaying == k && s().playback.IsPlaying; }

  ActionJukebox jb;
};

void PressEachTarget(DisplayMode screen) {
  TouchJukebox t(screen);
  JukeboxState& s = t.s();
  const ThemeModel& th = s.theme;
  struct Target {
    const char* name;
    std::function<PixelRect()> where;
    std::function<bool()> done;
  };
  const auto stream = [&]() -> test::FakeMediaEngine::Stream& { return t.jb.media.streams[s.playback.BassChannel]; };
  constexpr QWORD k30s = QWORD(30 * test::FakeMediaEngine::kBytesPerSecond);
  const Target targets[] = {
      {"a cell: its track queued", [&] { return PlaceInZoneList(th, CellHilightRect(th, 1, 2)); },
       [&] { return s.queue.PlaylistCount == 4 && s.queue.Credits == 4; }},
      {"the coin box", [&] { return t.Main(th.BlockMainInsertCoin.Box); }, [&] { return s.queue.Credits == 6; }},
      {"preview", [&] { return t.Main(th.BlockMainBtnPreview); }, [&] { return t.Playing(1); }},
      {"next", [&] { return t.Main(th.BlockMainBtnNext); }, [&] { return t.Playing(3); }},
      {"stop", [&] { return t.Main(th.BlockMainBtnStop); },
       [&] { return !stream().playing && stream().position == 0; }},
      {"pause", [&] { return t.Main(th.BlockMainBtnPause); },
       [&] { return !stream().playing && stream().position == k30s; }},
      {"play (after a pause)", [&] { return t.Main(th.BlockMainBtnPlay); }, [&] { return stream().playing; }},
      {"down", [&] { return t.Playlist(th.BlockPlaylistBtnDown); },
       [&] { return s.queue.PlaylistSelected == 3 && s.queue.PlaylistPlaying == 3; }},
      {"up", [&] { return t.Playlist(th.BlockPlaylistBtnUp); }, [&] { return s.queue.PlaylistSelected == 1; }},
      {"remove", [&] { return t.Playlist(th.BlockPlaylistBtnRemove); }, [&] { return s.queue.PlaylistCount == 2; }},
      {"save", [&] { return t.Playlist(th.BlockPlaylistBtnSave); }, [&] { return t.jb.keyboard.shown == 1; }},
      {"load", [&] { return t.Playlist(th.BlockPlaylistBtnLoad); }, [&] { return ShowsPlaylistsFolder(t.f()); }},
      {"back, out of the playlists", [&] { return PlaceInZoneList(th, th.ZoneListNavigationBack); },
       [&] { return s.folders.CurrentPath == t.jb.Music("Spoken Word"); }},
      {"a list-box row: the previous choice", [&] { return t.CommandRow("order"); },
       [&] { return s.folders.CurrentOrder == "playcount" && s.command.CommandCurrentIndex == 1; }},
      {"a button row", [&] { return t.CommandRow("config"); }, [&] { return t.jb.settings.shown == 1; }},
  };
  for (const Target& target : targets) {
    t.Reset();
    t.jb.media.Advance(s.playback.BassChannel, 30);
    if (QByteArray(target.name) == "play (after a pause)") t.jb.media.ChannelPause(s.playback.BassChannel);
    if (QByteArray(target.name) == "back, out of the playlists") {
      s.zone.CurrentButton = "load";
      ValiderPlaylist(t.f());
      ASSERT_TRUE(ShowsPlaylistsFolder(t.f()));
    }
    const PixelRect r = target.where();
    ASSERT_FALSE(r.Empty()) << target.name;
    t.Tap(Centre(r));
    EXPECT_TRUE(target.done()) << target.name << " at " << screen.width;
    EXPECT_EQ(s.InputBusy, 0) << target.name;
  }
  EXPECT_FALSE(t.f().Quitting());
}

TEST(TouchPress, EachTargetWhereItIsDrawn) { PressEachTarget({1920, 1080, 24}); }
TEST(TouchPress, EachTargetWhereItIsDrawnOnAScaledScreen) { PressEachTarget({1280, 1024, 24}); }

TEST(TouchPress, BordersEmptyCellsHiddenZonesAndKeyOperation) {
  TouchJukebox t({1280, 1024, 24});
  JukeboxState& s = t.s();
  const ThemeModel& th = s.theme;
  ASSERT_LT(th.ScaleX, 1.0);
  // On a cell's border: outside it.
  const PixelRect cell = PlaceInZoneList(th, CellHilightRect(th, 1, 1));
  t.Tap({cell.x, cell.y + cell.h / 2});
  t.Tap({cell.x + cell.w / 2, cell.y + cell.h});
  EXPECT_EQ(s.queue.PlaylistCount, 3);
  // An empty cell chooses nothing: no track, no credit.
  t.Tap(Centre(PlaceInZoneList(th, CellHilightRect(th, 2, 4))));
  EXPECT_EQ(s.queue.PlaylistCount, 3);
  EXPECT_EQ(s.queue.Credits, 5);

  // Zones that do not show their buttons or rows do not answer where they would lie.
  const PixelRect quit = t.CommandRow("quit");
  const PixelRect save = t.Playlist(th.BlockPlaylistBtnSave);
  const PixelRect coin = t.Main(th.BlockMainInsertCoin.Box);
  ASSERT_FALSE(quit.Empty());
  s.config.ActiveCommandZone = "false";
  t.Tap(Centre(quit));
  s.config.ActiveCommandZone = "true";
  s.config.ShowCommandZone = "false";
  RedrawJukebox(s, t.f().screen);
  t.Tap(Centre(quit));
  EXPECT_FALSE(t.f().Quitting());
  s.config.ActivePlaylistZone = "false";
  t.Tap(Centre(save));
  EXPECT_EQ(t.jb.keyboard.shown, 0);
  s.config.ShowMainZone = "false";
  t.Tap(Centre(coin));
  EXPECT_EQ(s.queue.Credits, 5);

  // In key operation only the pointer is recorded.
  s.config.ShowMainZone = "true";
  s.config.TactileMode = "false";
  t.Tap(Centre(coin));
  EXPECT_EQ(s.queue.Credits, 5);
  EXPECT_EQ(s.touch.MouseX, Centre(coin).x());
  EXPECT_EQ(s.touch.MouseY, Centre(coin).y());
}

TEST(TouchPress, PageButtonsTurnAndATouchOnTheCoinBoxWhileBusyIsKept) {
  ActionJukebox jb(kTouch, [](ActionJukebox& j) {
    for (int i = 1; i <= 25; ++i) j.Write(QStringLiteral("music/Many/t%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
  }, "Many");
  JukeboxState& s = jb.s();
  const ThemeModel& th = s.theme;
  ASSERT_EQ(s.list.ZoneListPageCount, 2);
  s.list.CursorColumn = 2;
  s.list.CursorRow = 3;
  QTest::mouseClick(&jb.f().screen.Picture_Main, Qt::LeftButton, {}, Centre(PlaceInZoneList(th, th.ZoneListNavigationNextPage)));
  EXPECT_EQ(s.list.ZoneListPage, 1);
  EXPECT_EQ(s.list.CursorColumn, 1);
  EXPECT_EQ(s.list.CursorRow, 3);
  EXPECT_EQ(s.folders.FolderStackPage[0], 1);  // the turn recorded the page

  // A coin touched while a handler runs is credited when the handler ends.
  const QPoint coin = Centre(PlaceInBlock(th, th.BlockMainX, th.BlockMainY, th.BlockMainInsertCoin.Box));
  s.InputBusy = 1;
  QTest::mousePress(&jb.f().screen.Picture_Main, Qt::LeftButton, {}, coin);
  EXPECT_EQ(s.queue.Credits, 0);
  EXPECT_EQ(s.queue.PendingCoins, 1);
  s.InputBusy = 0;
  QTest::mouseRelease(&jb.f().screen.Picture_Main, Qt::LeftButton, {}, coin);
  EXPECT_EQ(s.queue.Credits, 1);
  EXPECT_EQ(s.queue.PendingCoins, 0);
}

// The queue box of the touch jukebox with `count` entries, shown from its first row.
struct QueueDrag {
  explicit QueueDrag(int count) {
    JukeboxState& s = t.s();
    ClearQueue(s.queue);
    for (int i = 0; i < count; ++i) t.jb.Queue({kThree[i % 3]});
    s.queue.PlaylistSelected = 0;
    s.touch.PlaylistScrollY = 0;
    DrawPlaylist(s, t.f().screen);
    RedrawJukebox(s, t.f().screen);
    box = QueueBoxRect(s);
    rowH = PlaylistRowHeight(s.skins);
  }
  // Press at `from`, move to `to` with the left button held, release there.
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(t.surface(), Qt::LeftButton, {}, from);
    QTest::mouseMove(t.surface(), to);
    QTest::mouseRelease(t.surface(), Qt::LeftButton, {}, to);
  }
  QPoint Row(int k) { return {box.x + box.w / 2, box.y + (k - 1) * rowH + rowH / 2}; }  // at scale 1
  TouchJukebox t;
  PixelRect box;
  int rowH = 0;
};

TEST(TouchQueue, DragScrollsAndAShortOneIsATap) {
  QueueDrag q(12);
  JukeboxState& s = q.t.s();
  ASSERT_EQ(s.theme.ScaleY, 1.0);
  struct {
    const char* name;
    QPoint from, to;
    int selected, scroll;
  } cases[] = {
      {"3 px is a tap: the row under the finger", q.Row(2), q.Row(2) + QPoint(0, 3), 2, 0},
      {"5 px only scrolls", q.Row(3), q.Row(3) - QPoint(0, 5), 2, 5},
      {"scrolled further, the last row stops at the bottom", q.Row(4), q.Row(4) - QPoint(0, 900), 2, 12 * 48 - 192},
      {"a tap on the scrolled queue", q.Row(1), q.Row(1), 9, 12 * 48 - 192},
      {"back down past the first row", q.Row(1), q.Row(1) + QPoint(0, 900), 9, 0},
  };
  ASSERT_EQ(q.rowH, 48);
  for (const auto& c : cases) {
    q.Drag(c.from, c.to);
    EXPECT_EQ(s.queue.PlaylistSelected, c.selected) << c.name;
    EXPECT_EQ(s.touch.PlaylistScrollY, c.scroll) << c.name;
    EXPECT_EQ(s.touch.PlaylistDragging, 0) << c.name;
    EXPECT_EQ(s.touch.PlaylistDragDelta, 0) << c.name;
  }
  // While the finger moves the box shows the queue scrolled; the release keeps it so.
  QTest::mousePress(q.t.surface(), Qt::LeftButton, {}, q.Row(3));
  const QImage before = q.t.f().screen.Picture_Main.image().copy(q.box.x, q.box.y, q.box.w, q.box.h);
  QTest::mouseMove(q.t.surface(), q.Row(3) - QPoint(0, 60));
  EXPECT_EQ(s.touch.PlaylistScrollY, 0);  // not kept before the release
  const QImage moving = q.t.f().screen.Picture_Main.image().copy(q.box.x, q.box.y, q.box.w, q.box.h);
  EXPECT_NE(moving, before);
  QTest::mouseRelease(q.t.surface(), Qt::LeftButton, {}, q.Row(3) - QPoint(0, 60));
  EXPECT_EQ(s.touch.PlaylistScrollY, 60);
  EXPECT_EQ(q.t.f().screen.Picture_Main.image().copy(q.box.x, q.box.y, q.box.w, q.box.h), moving);
}

// Any button presses; only the left one drags the queue.
TEST(TouchQueue, TheRightButtonPressesButDoesNotDrag) {
  QueueDrag q(12);
  JukeboxState& s = q.t.s();
  const ThemeModel& th = s.theme;
  const QPoint coin = Centre(q.t.Main(th.BlockMainInsertCoin.Box));
  QTest::mouseClick(q.t.surface(), Qt::RightButton, {}, coin);
  EXPECT_EQ(s.queue.Credits, 6);
  QTest::mousePress(q.t.surface(), Qt::RightButton, {}, q.Row(3));
  QTest::mouseMove(q.t.surface(), q.Row(3) - QPoint(0, 60));
  EXPECT_EQ(s.touch.PlaylistDragDelta, 0);
  QTest::mouseRelease(q.t.surface(), Qt::RightButton, {}, q.Row(3) - QPoint(0, 60));
  EXPECT_EQ(s.touch.PlaylistScrollY, 0);
  EXPECT_EQ(s.queue.PlaylistSelected, 2);  // no drag: a tap where the button came up
}

TEST(TouchQueue, AShortQueueDoesNotScrollAndATapBelowItKeepsTheSelection) {
  QueueDrag q(2);
  JukeboxState& s = q.t.s();
  q.Drag(q.Row(1), q.Row(1) - QPoint(0, 100));
  EXPECT_EQ(s.touch.PlaylistScrollY, 0);
  q.Drag(q.Row(2), q.Row(2));
  EXPECT_EQ(s.queue.PlaylistSelected, 2);
  q.Drag(q.Row(4), q.Row(4));  // below the last row
  EXPECT_EQ(s.queue.PlaylistSelected, 2);
  // A tap that ends above the first row (the short queue does not scroll) selects nothing.
  q.Drag({q.box.x + 10, q.box.y + 2}, {q.box.x + 10, q.box.y - 2});
  EXPECT_EQ(s.queue.PlaylistSelected, 2);
  EXPECT_EQ(s.touch.PlaylistScrollY, 0);
}

TEST(TouchQueue, DoubleClickStartsTheSelectedEntry) {
  QueueDrag q(3);
  JukeboxState& s = q.t.s();
  QWindow* window = q.t.f().windowHandle();
  ASSERT_NE(window, nullptr);
  const auto doubleTap = [&](QPoint at) {
    const QPoint p = q.t.surface()->mapTo(&q.t.f(), at);
    QTest::mouseDClick(window, Qt::LeftButton, {}, p);
    QTest::mouseRelease(window, Qt::LeftButton, {}, p);
  };
  StartEntry(q.t.f(), 1);
  s.queue.Credits = 0;
  s.playback.Charging = 1;
  doubleTap(q.Row(3));  // the first tap selects row 3, the double click starts it
  EXPECT_EQ(s.queue.PlaylistSelected, 3);
  EXPECT_TRUE(q.t.Playing(3));
  EXPECT_EQ(s.playback.Charging, 0);
  EXPECT_EQ(s.queue.PlaylistPlayed[3], 1);  // a start is counted
  EXPECT_EQ(s.queue.Credits, 0);            // and takes no credit

  // On the entry playing, outside the box, or with no selection: nothing starts.
  doubleTap(q.Row(3));
  EXPECT_EQ(s.queue.PlaylistPlayed[3], 1);
  s.queue.PlaylistSelected = 1;
  doubleTap({q.box.x - 20, q.box.y + 10});
  EXPECT_TRUE(q.t.Playing(3));
  s.queue.PlaylistSelected = 0;
  s.touch.MouseX = q.Row(1).x();
  s.touch.MouseY = q.Row(1).y();
  Picture_Main_DblClick(q.t.f());
  EXPECT_TRUE(q.t.Playing(3));
  s.queue.PlaylistSelected = 7;  // a selection past the queue
  Picture_Main_DblClick(q.t.f());
  EXPECT_TRUE(q.t.Playing(3));
}

// The main zone's previous and next buttons move the selection with what plays: the queue box,
// drawn from its touch copy, highlights the entry now selected, not the one before.
TEST(TouchQueue, PreviousAndNextButtonsMoveTheHighlightedRow) {
  QueueDrag q(3);
  JukeboxState& s = q.t.s();
  const auto band = [&](const PictureBox& box, int k) {
    return box.image().copy(0, (k - 1) * q.rowH, box.Width(), q.rowH);
  };
  const auto highlighted = [&](int k) {
    const JukeboxScreen& screen = q.t.f().screen;
    return band(screen.Picture_PlaylistTmp, k) == band(screen.Picture_PlaylistHilight, k);
  };
  StartEntry(q.t.f(), 1);
  s.queue.PlaylistSelected = 1;
  ComposePlaylistTmp(s, q.t.f().screen);
  const QImage row2 = q.t.f().screen.Picture_Main.image().copy(q.box.x, q.box.y + q.rowH, q.box.w, q.rowH);
  q.t.Tap(Centre(q.t.Main(s.theme.BlockMainBtnNext)));
  ASSERT_TRUE(q.t.Playing(2));
  EXPECT_EQ(s.queue.PlaylistSelected, 2);
  EXPECT_TRUE(highlighted(2));
  EXPECT_FALSE(highlighted(1));
  EXPECT_NE(q.t.f().screen.Picture_Main.image().copy(q.box.x, q.box.y + q.rowH, q.box.w, q.rowH), row2);
  q.t.Tap(Centre(q.t.Main(s.theme.BlockMainBtnPreview)));
  ASSERT_TRUE(q.t.Playing(1));
  EXPECT_TRUE(highlighted(1));
  EXPECT_FALSE(highlighted(2));
}

TEST(TouchPress, DoubleTapOnACellConfirmsItOnce) {
  TouchJukebox t;
  JukeboxState& s = t.s();
  const PixelRect cell = PlaceInZoneList(s.theme, CellHilightRect(s.theme, 1, 1));
  const QPoint p = t.surface()->mapTo(&t.f(), Centre(cell));
  QTest::mouseDClick(t.f().windowHandle(), Qt::LeftButton, {}, p);
  QTest::mouseRelease(t.f().windowHandle(), Qt::LeftButton, {}, p);
  EXPECT_EQ(s.queue.PlaylistCount, 4);
  EXPECT_EQ(s.queue.Credits, 4);
}

// A zone list away from the design origin on a scaled screen: a touch just inside a cell as
// drawn hits it, one just outside does not.
TEST(TouchPress, CellsAwayFromTheOriginAreHitWhereTheyAreDrawn) {
  ActionJukebox jb(kTouch, [](ActionJukebox& j) {
    QByteArray text = j.jb.folder.read("themes/default/theme.ini");
    text.replace("ZoneListX=0\n", "ZoneListX=60\n").replace("ZoneListY=0\n", "ZoneListY=30\n");
    j.jb.folder.write("themes/default/theme.ini", text);
  }, "Spoken Word", {1280, 1024, 24});
  JukeboxState& s = jb.s();
  const ThemeModel& th = s.theme;
  ASSERT_EQ(th.ZoneListRect.X, 60);
  ASSERT_LT(th.ScaleX, 1.0);
  s.queue.Credits = 5;
  const PixelRect cell = PlaceInZoneList(th, CellHilightRect(th, 1, 2));
  QWidget* surface = &jb.f().screen.Picture_Main;
  QTest::mouseClick(surface, Qt::LeftButton, {}, {cell.x - 1, cell.y + cell.h / 2});
  EXPECT_EQ(s.queue.PlaylistCount, 0);
  QTest::mouseClick(surface, Qt::LeftButton, {}, {cell.x + 2, cell.y + cell.h / 2});
  ASSERT_EQ(s.queue.PlaylistCount, 1);
  EXPECT_EQ(s.queue.PlaylistTitle[1], "02 - Melodeck - How to Choose.flac");
}

}  // namespace
}  // namespace melodeck
