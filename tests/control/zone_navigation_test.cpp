// The direction keys and the zone switch: the zone-list cursor with its page turns, the
// button rings, the queue's selection, the command cursor and choices, the zone order.
#include "control/zone_navigation.h"

#include <gtest/gtest.h>

#include "render/composition.h"
#include "render/painters.h"
#include "support/action_jukebox.h"

namespace melodeck {
namespace {

using test::ActionJukebox;

// Every jukebox in these tests starts from this configuration text, with the tactile mode off and
// the three zones after the list active. ZoneSwitch later writes its own switches over it.
const QByteArray kZones =
    "tactilemode=false\nActiveMainZone=true\nShowPlaylistZone=true\nActivePlaylistZone=true\nShowCommandZone=true\n"
    "ActiveCommandZone=true\n";

// Folders of the music folder with as many tracks as their names say (ten cells a page).
void WriteFolders(ActionJukebox& j) {
  // The numbers are zero-padded to two digits (t02, t10), so that order by name is also order by
  // number. At ten rows a column and two columns a page, 15 entries fill one page, 25, 30 and 40
  // need two, and 60 need three.
  for (int count : {15, 25, 30, 40, 60})
    for (int i = 1; i <= count; ++i)
      j.Write(QStringLiteral("music/N%1/t%2.mp3").arg(count).arg(i, 2, 10, QLatin1Char('0')));
}

// Checks one key press per case: where the page and cursor end up, and which screen calls were
// made on the way.
TEST(ZoneListMoves, CursorAndPageTurns) {
  ActionJukebox jb(kZones, WriteFolders, "N15");
  JukeboxState& s = jb.s();
  // The rows below are worked out for ten cells a column; with another skin size none of them
  // would hold, so the test stops here.
  ASSERT_EQ(jb.N(), 10);
  using D = Direction;
  // Pages count from 0, columns and rows from 1. With 25 entries, page 1 holds only entries 21 to
  // 25 in its left column, so Down from row 5 finds nothing below and goes to page 0, cell (1, 1).
  // With 30, page 1 has a full left column and an empty right one, so Right settles on the last
  // entry, row 10, without a turn.
  struct {
    const char* name;
    int entries, page, column, row;
    Direction key;
    int wantPage, wantColumn, wantRow;
    QStringList moves;  // what the screen was asked to do
  } cases[] = {
      {"one page: left on the left page", 15, 0, 1, 3, D::Left, 0, 1, 3, {}},
      {"one page: right on the right page", 15, 0, 2, 3, D::Right, 0, 2, 3, {}},
      {"one page: up from the first cell to the page's last entry", 15, 0, 1, 1, D::Up, 0, 2, 5, {"redraw"}},
      {"one page: down past the last entry", 15, 0, 2, 5, D::Down, 0, 1, 1, {"redraw", "redraw"}},
      {"right onto the right page", 15, 0, 1, 3, D::Right, 0, 2, 3, {"redraw"}},
      {"left onto the left page", 15, 0, 2, 4, D::Left, 0, 1, 4, {"redraw"}},
      {"up from the right page's top", 15, 0, 2, 1, D::Up, 0, 1, 10, {"redraw"}},
      {"down from the left page's bottom", 15, 0, 1, 10, D::Down, 0, 2, 1, {"redraw"}},
      {"left from the first page wraps to the last", 60, 0, 1, 3, D::Left, 2, 2, 3, {"turn-"}},
      {"up from the first cell turns back", 60, 1, 1, 1, D::Up, 0, 2, 10, {"turn-"}},
      {"right from the right page turns forward", 60, 0, 2, 7, D::Right, 1, 1, 7, {"turn+"}},
      {"down from the last cell turns forward", 60, 1, 2, 10, D::Down, 2, 1, 1, {"turn+"}},
      {"right with no entry after: the next page", 25, 1, 1, 5, D::Right, 0, 1, 5, {"redraw", "turn+"}},
      {"down past the last entry: the first page", 25, 1, 1, 5, D::Down, 0, 1, 1, {"redraw", "turn+"}},
      {"down from the last page's last cell: the first page", 40, 1, 2, 10, D::Down, 0, 1, 1, {"turn+"}},
      {"right onto an empty right page settles back", 30, 1, 1, 3, D::Right, 1, 1, 10, {"redraw"}},
  };
  for (const auto& c : cases) {
    jb.Visit(QStringLiteral("N%1").arg(c.entries));
    // The page goes in before the draw, which reads it from the state. The cursor is placed after
    // the draw, so the case starts from its own cell whatever the draw leaves there.
    s.list.ZoneListPage = c.page;
    DrawZoneList(s, jb.f().screen);
    s.list.CursorColumn = float(c.column);
    s.list.CursorRow = float(c.row);
    // Declared inside the loop, so each case starts with an empty record; both callbacks below
    // write to it by reference.
    QStringList moves;
    // The screen's moves without the animation: a turn draws the new page, then redraws.
    const ListMoves screen{[&] {
                             moves << "redraw";
                             RedrawJukebox(s, jb.f().screen);
                           },
                           [&](const QString& sens) {
                             // The sign is only recorded. The drawing takes the page from the
                             // state, so the new page has to be stored there before the turn is
                             // called.
                             moves << "turn" + sens;
                             DrawZoneList(s, jb.f().screen);
                             RedrawJukebox(s, jb.f().screen);
                           }};
    MoveInZoneList(s, c.key, float(c.column), float(c.row), screen);
    EXPECT_EQ(s.list.ZoneListPage, c.wantPage) << c.name;
    EXPECT_EQ(s.list.CursorColumn, c.wantColumn) << c.name;
    EXPECT_EQ(s.list.CursorRow, c.wantRow) << c.name;
    // Compares order and number as well as kind: a second redraw, or a turn before the redraw,
    // fails even when the cursor ends up in the right cell.
    EXPECT_EQ(moves, c.moves) << c.name;
  }
}

TEST(ZoneMoves, ButtonRings) {
  // In the main ring, stop lies between preview and play, and next comes just before preview. The
  // other ring has save followed by down. A name that is not in the chosen ring comes back as it
  // went in, such as config in the main ring.
  struct {
    const char* button;
    bool mainRing, forward;
    const char* expected;
  } cases[] = {
      {"stop", true, true, "play"},     {"stop", true, false, "preview"}, {"preview", true, false, "next"},
      {"next", true, true, "preview"},  {"save", false, true, "down"},    {"down", false, false, "save"},
      {"config", true, true, "config"}, {"", false, true, ""},  // outside the ring: unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(StepInRing(c.button, c.mainRing, c.forward), c.expected) << c.button;

  ActionJukebox jb(kZones, {}, "Spoken Word");
  JukeboxState& s = jb.s();
  s.zone.CurrentZone = "main";
  s.zone.CurrentButton = "stop";
  // Starts at a value other than 0, so that the reset by the move can be seen.
  s.zone.MainInfosBlink = 2;
  MoveInZone(jb.f(), Direction::Right, 1, 1);
  EXPECT_EQ(s.zone.CurrentButton, "play");
  EXPECT_EQ(s.zone.MainInfosState, "btnplay");
  EXPECT_EQ(s.zone.MainInfosBlink, 0);
  EXPECT_EQ(s.zone.MainInfosTicks, 1);
  // The number of log lines is the measure for "nothing happened": it must be the same after both
  // keys.
  const int lines = jb.jb.LogMessages().size();
  MoveInZone(jb.f(), Direction::Up, 1, 1);  // up and down do nothing in the main zone, not even a redraw
  MoveInZone(jb.f(), Direction::Down, 1, 1);
  EXPECT_EQ(s.zone.CurrentButton, "play");
  EXPECT_EQ(jb.jb.LogMessages().size(), lines);
}

// Selection and command cursor both count from 1 and wrap at either end; for the queue, 0 means
// that nothing is selected.
TEST(ZoneMoves, QueueSelectionAndCommandCursorWrap) {
  ActionJukebox jb(kZones, {}, "Spoken Word");
  JukeboxState& s = jb.s();
  s.zone.CurrentZone = "playlist";
  for (Direction d : {Direction::Up, Direction::Down}) {
    MoveInZone(jb.f(), d, 1, 1);
    EXPECT_EQ(s.queue.PlaylistSelected, 0);  // an empty queue has no selection
  }
  // The first and third entries are the same file. The selection goes by position, so the repeated
  // track still counts as an entry of its own.
  jb.Queue({"Spoken Word/01 - Melodeck - Welcome.mp3", "Spoken Word/02 - Melodeck - How to Choose.flac",
            "Spoken Word/01 - Melodeck - Welcome.mp3"});
  // From 0, Up behaves as if it stood before the first entry and lands on the last, 3.
  struct {
    int from;
    Direction d;
    int to;
  } queue[] = {{1, Direction::Up, 3}, {3, Direction::Down, 1}, {2, Direction::Down, 3}, {0, Direction::Up, 3}};
  for (const auto& c : queue) {
    s.queue.PlaylistSelected = c.from;
    MoveInZone(jb.f(), c.d, 1, 1);
    EXPECT_EQ(s.queue.PlaylistSelected, c.to) << c.from;
  }

  s.zone.CurrentZone = "command";
  // The group is not chosen here, so the test relies on the jukebox starting in group 1.
  const int count = s.command.CommandNb[1];
  // With only two entries, a step up and a step down from the first would both land on the second,
  // and the wrap could not be told from a plain step.
  ASSERT_GT(count, 2);
  s.command.CommandCurrentIndex = 1;
  MoveInZone(jb.f(), Direction::Up, 1, 1);
  EXPECT_EQ(s.command.CommandCurrentIndex, count);
  MoveInZone(jb.f(), Direction::Down, 1, 1);
  EXPECT_EQ(s.command.CommandCurrentIndex, 1);
  EXPECT_EQ(s.command.Entry(1, 1).CommandChoiceCurrent, 1);  // moving applies no choice
}

// Left and Right on a list-box entry change its choice and apply it at once: the folder order
// follows without a further key.
TEST(ZoneMoves, ListBoxChoicesWrapAndApply) {
  ActionJukebox jb(kZones, {}, "Spoken Word");
  JukeboxState& s = jb.s();
  s.zone.CurrentZone = "command";
  s.command.CommandCurrentId = 1;
  s.command.CommandCurrentIndex = 1;
  // The entry, its two choices and the starting order are preconditions; the expected values below
  // mean nothing if one of them differs.
  ASSERT_EQ(s.command.Entry(1, 1).CommandName, "order");
  ASSERT_EQ(ChoiceCount(s.command.Entry(1, 1)), 2);
  ASSERT_EQ(s.folders.CurrentOrder, "alpha");
  MoveInZone(jb.f(), Direction::Left, 1, 1);  // before the first choice: the last
  EXPECT_EQ(s.folders.CurrentOrder, "playcount");
  EXPECT_EQ(s.command.Entry(1, 1).CommandChoiceCurrent, 2);
  MoveInZone(jb.f(), Direction::Right, 1, 1);  // past the last: the first
  EXPECT_EQ(s.folders.CurrentOrder, "alpha");
  EXPECT_EQ(s.command.Entry(1, 1).CommandChoiceCurrent, 1);

  // A button entry has no choices: left and right do nothing.
  const int buttons = s.command.CommandNb[1] - 1;
  ASSERT_EQ(s.command.Entry(1, buttons).CommandType, "btn");
  s.command.CommandCurrentIndex = std::int16_t(buttons);
  // Cleared first, so that only the two key presses below can raise the count.
  jb.settings.shown = 0;
  MoveInZone(jb.f(), Direction::Left, 1, 1);
  MoveInZone(jb.f(), Direction::Right, 1, 1);
  EXPECT_EQ(jb.settings.shown, 0);
}

// The order is list, main, playlist, command and back to list. A zone is passed over when it is
// hidden or inactive, and if all three others are, the list keeps the focus. The message in the
// list depends on the state: nowplaying with a queued track, insertcoin with coins managed,
// otherwise selecttrack.
TEST(ZoneSwitch, NextZoneThatMayHaveTheFocus) {
  struct {
    const char* name;
    const char* from;
    QStringList off;  // switches set to "false"
    const char* manageCoin;
    int queued;
    const char* zone;
    const char* button;
    const char* message;
    int commandId;  // the group shown afterwards (3 before)
  } cases[] = {
      {"list to main", "list", {}, "false", 0, "main", "pause", "btnpause", 3},
      {"main to playlist", "main", {}, "false", 0, "playlist", "down", "btndown", 3},
      {"playlist to command", "playlist", {}, "false", 0, "command", "config", "btnconfig", 3},
      {"command to list resets the command zone", "command", {}, "false", 1, "list", "", "nowplaying", 1},
      {"past an inactive main and a hidden playlist", "list", {"ActiveMainZone", "ShowPlaylistZone"}, "false", 0,
       "command", "config", "btnconfig", 3},
      {"every zone skipped", "list", {"ShowMainZone", "ActivePlaylistZone", "ActiveCommandZone"}, "true", 0, "list",
       "", "insertcoin", 3},
      {"a skipped command zone is not reset", "playlist", {"ShowCommandZone"}, "false", 0, "list", "", "selecttrack",
       3},
  };
  for (const auto& c : cases) {
    // A new jukebox for each case, so that no zone, queue or command state carries over.
    ActionJukebox jb(kZones, {}, "Spoken Word");
    JukeboxState& s = jb.s();
    Configuration& config = s.config;
    config.ShowMainZone = config.ActiveMainZone = config.ShowPlaylistZone = config.ActivePlaylistZone =
        config.ShowCommandZone = config.ActiveCommandZone = "true";
    // A name without a line here changes nothing, so a case that turns off a further switch needs
    // its line too.
    for (const QString& key : c.off) {
      if (key == "ShowMainZone") config.ShowMainZone = "false";
      if (key == "ActiveMainZone") config.ActiveMainZone = "false";
      if (key == "ShowPlaylistZone") config.ShowPlaylistZone = "false";
      if (key == "ActivePlaylistZone") config.ActivePlaylistZone = "false";
      if (key == "ShowCommandZone") config.ShowCommandZone = "false";
      if (key == "ActiveCommandZone") config.ActiveCommandZone = "false";
    }
    config.ManageCoin = c.manageCoin;
    if (c.queued) jb.Queue({"Spoken Word/01 - Melodeck - Welcome.mp3"});
    s.zone.CurrentZone = c.from;
    // Group 3 and index 2 differ from the reset values of 1, so a reset of the command zone shows,
    // and so does its absence.
    s.command.CommandCurrentId = 3;
    s.command.CommandCurrentIndex = 2;
    s.zone.MainInfosBlink = 1;
    GotoNextZone(jb.f());
    EXPECT_EQ(s.zone.CurrentZone, c.zone) << c.name;
    EXPECT_EQ(s.zone.CurrentButton, c.button) << c.name;
    EXPECT_EQ(s.zone.MainInfosState, c.message) << c.name;
    EXPECT_EQ(s.zone.MainInfosBlink, 0) << c.name;
    EXPECT_EQ(s.command.CommandCurrentId, c.commandId) << c.name;
    // Only the case that leaves the command zone for the list ends in group 1; there the current
    // and the saved index must be back at 1 as well.
    if (c.commandId == 1) {
      EXPECT_EQ(s.command.CommandCurrentIndex, 1) << c.name;
      EXPECT_EQ(s.command.CommandSavedIndex[1], 1) << c.name;
    }
  }
}

TEST(ZoneSwitch, QueueSlidesBackToThePlayingEntryPixelByPixel) {
  ActionJukebox jb(kZones, {}, "Spoken Word");
  JukeboxState& s = jb.s();
  Form_Main& f = jb.f();
  int reads = 0;
  // Each read moves the time on by 1000, so waits end without real delay. A frame costs two reads,
  // which makes reads / 2 the number of frames drawn.
  f.waitClock = [&reads, t = 0.0]() mutable {
    ++reads;
    return t += 1000;
  };
  const int r = PlaylistRowHeight(s.skins);
  for (int i = 0; i < 6; ++i) jb.Queue({"Spoken Word/01 - Melodeck - Welcome.mp3"});
  DrawPlaylist(s, f.screen);
  s.zone.CurrentZone = "playlist";
  s.queue.PlaylistPlaying = 2;
  s.queue.PlaylistSelected = 5;
  GotoNextZone(f);
  // Three rows of r pixels give 3 * r steps plus the starting position: with r = 20 that is 61
  // frames, or 122 reads. The slide has ended by the time GotoNextZone returns.
  EXPECT_EQ(reads / 2, 3 * r + 1);  // every pixel from entry 5 back to entry 2, both ends drawn
  EXPECT_EQ(s.queue.PlaylistSelected, 2);
  EXPECT_EQ(s.zone.CurrentZone, "command");

  // Nothing of the queue has started: no slide, and no entry stays highlighted.
  reads = 0;
  s.zone.CurrentZone = "playlist";
  s.queue.PlaylistPlaying = 0;
  s.queue.PlaylistSelected = 3;
  GotoNextZone(f);
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(s.queue.PlaylistSelected, 0);
}

// A patron who scrolled far down a long queue: the slide back moves several pixels a frame,
// so that the jukebox takes no longer than for four rows before it answers a key again.
TEST(ZoneSwitch, QueueSlideBackFromFarTakesNoLongerThanFourRows) {
  ActionJukebox jb(kZones, {}, "Spoken Word");
  JukeboxState& s = jb.s();
  Form_Main& f = jb.f();
  int reads = 0;
  f.waitClock = [&reads, t = 0.0]() mutable {
    ++reads;
    return t += 1000;
  };
  const int r = PlaylistRowHeight(s.skins);
  ASSERT_GT(r, 0);
  for (int i = 0; i < 40; ++i) jb.Queue({"Spoken Word/01 - Melodeck - Welcome.mp3"});
  DrawPlaylist(s, f.screen);
  // The distances are 36 rows towards the start and 38 towards the end, so both directions meet
  // the limit. In 4 * r steps, the first moves 9 pixels a frame and the second 9.5 on average.
  struct {
    int playing, selected;
  } cases[] = {{2, 38}, {39, 1}};
  for (const auto& c : cases) {
    reads = 0;
    s.zone.CurrentZone = "playlist";
    s.queue.PlaylistPlaying = c.playing;
    s.queue.PlaylistSelected = c.selected;
    GotoNextZone(f);
    EXPECT_EQ(reads / 2, 4 * r + 1) << c.selected;
    EXPECT_EQ(s.queue.PlaylistSelected, c.playing);
  }
}

}  // namespace
}  // namespace melodeck
