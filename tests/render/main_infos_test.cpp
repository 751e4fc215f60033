/*
 * Drives the main zone's message machine one call at a time and checks both the texts it writes
 * and the state it leaves behind. Step loads a state into the fixture's jukebox, calls
 * BlockMainRedrawInfos under a fresh log capture and reads the texts back from the logged DrawText
 * calls, so the tables don't depend on how glyphs look. Later tests call the painter directly,
 * where state carries over from one call to the next, and compare placements, drawn regions and
 * pixels.
 */
#include "render/painters.h"

#include "render/painter_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace melodeck {
namespace {

using test::LogCapture;
using test::PainterJukebox;
using test::TextCalls;
using test::Texts;

// One call of the message machine from a given state.
struct Given {
  // The rows fill these fields by position, so their order is part of the tables below. The
  // defaults stand for coin mode off, no credit and an empty queue.
  const char* word;
  int ticks;
  int blink = 0;
  bool coin = false;
  int credits = 0;
  int count = 0;
  int playing = 0;
};
// The texts belong to the word the call came in with; word, ticks and blink are read after the
// call has made its transition.
struct After {
  QStringList drawn;  // the texts written, line 1 before line 2
  QString word;
  int ticks;
  int blink;
};

// Overwrites each input that the rows vary, so a row inherits none of them from the row before;
// titles and folder stay as SetUp left them. The capture starts once the state is set and so holds
// the messages of this one call.
After Step(PainterJukebox& j, const Given& g) {
  JukeboxState& s = j.s;
  s.zone.MainInfosState = g.word;
  s.zone.MainInfosTicks = g.ticks;
  s.zone.MainInfosBlink = g.blink;
  s.config.ManageCoin = g.coin ? "true" : "false";
  s.queue.Credits = g.credits;
  s.queue.PlaylistCount = g.count;
  s.queue.PlaylistPlaying = g.playing;
  LogCapture log;
  BlockMainRedrawInfos(s, j.screen);
  return {Texts(TextCalls(log.Messages())), s.zone.MainInfosState, s.zone.MainInfosTicks, s.zone.MainInfosBlink};
}

class MainInfosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queue counts from 1, so slot 0 is a filler that the loop skips. The names give the title
    // cleaning work to do: "02 - City_Lights.flac" is expected as CITY LIGHTS, without number,
    // extension or underscore.
    QStringList titles = {"", "01 - Aurora Lanes - Neon Highway.mp3", "02 - City_Lights.flac", "Last Call.wma"};
    for (int i = 1; i < titles.size(); ++i) j.s.queue.PlaylistTitle[size_t(i)] = titles[i];
    j.s.folders.CurrentPath = "/music/Rock";
  }
  PainterJukebox j;
};

// A transition comes after the drawing and sets the ticks to 1, not 0. Limits differ by word and
// are strict except one: a hint stays at 10 and leaves at 11, now playing stays at 30 and leaves
// at 31, but an added track leaves at exactly 10, so a count that skips 10 stays there.
TEST_F(MainInfosTest, TransitionTable) {
  // Rule A goes to nowplaying with a queue, to selecttrack with a credit and to insertcoin with
  // neither. Rule B puts coins first: in coin mode without credit it goes to insertcoin even with
  // a track queued, otherwise to nowplaying, or to selecttrack if the queue is empty. Rule C
  // follows the last track: insertcoin in coin mode without credit, selecttrack when play is free.
  struct Row {
    const char* name;
    Given given;
    // Now playing takes the title at PlaylistPlaying, coming next the one after it, and an added
    // track the one at PlaylistCount. With 3 queued and 1 playing these are NEON HIGHWAY, CITY
    // LIGHTS and LAST CALL. Playing 1000 asks for title 1001 and must give an empty text.
    QStringList drawn;
    const char* next;
    int ticks;
  } rows[] = {
      {"hint shown for ten ticks", {"btnpreview", 10}, {"PLAY PREVIEW TRACK"}, "btnpreview", 10},
      {"hint, rule A: queue", {"btnstop", 11, 0, false, 0, 2, 1}, {"STOP TRACK"}, "nowplaying", 1},
      {"hint, rule A: credit", {"btnplay", 11, 0, true, 1}, {"PLAY TRACK"}, "selecttrack", 1},
      {"hint, rule A: nothing", {"btnnext", 11}, {"PLAY NEXT TRACK"}, "insertcoin", 1},
      {"insert coin, nothing to leave for", {"insertcoin", 16, 0, true}, {"PLEASE", "INSERT COIN"}, "insertcoin", 16},
      {"insert coin at 15", {"insertcoin", 15, 0, true, 1}, {"PLEASE", "INSERT COIN"}, "insertcoin", 15},
      {"insert coin, a credit", {"insertcoin", 16, 0, true, 1}, {"PLEASE", "INSERT COIN"}, "selecttrack", 1},
      {"insert coin, a queue", {"insertcoin", 16, 0, true, 0, 1}, {"PLEASE", "INSERT COIN"}, "nowplaying", 1},
      {"select a track stays", {"selecttrack", 99}, {"PLEASE", "SELECT A TRACK"}, "selecttrack", 99},
      {"folder at 15", {"currentpath", 15}, {"NOW IN...", "ROCK"}, "currentpath", 15},
      {"folder, rule B: no credit", {"currentpath", 16, 0, true, 0, 1}, {"NOW IN...", "ROCK"}, "insertcoin", 1},
      {"folder, rule B: queue", {"currentpath", 16, 0, false, 0, 1}, {"NOW IN...", "ROCK"}, "nowplaying", 1},
      {"folder, rule B: empty", {"currentpath", 16, 0, true, 2}, {"NOW IN...", "ROCK"}, "selecttrack", 1},
      {"charging at 5", {"charging", 5}, {"CHARGING", "PLEASE WAIT"}, "charging", 5},
      {"charging done", {"charging", 6}, {"CHARGING", "PLEASE WAIT"}, "nowplaying", 1},
      {"now playing at 30", {"nowplaying", 30, 0, false, 0, 3, 1}, {"NOW PLAYING", "NEON HIGHWAY"}, "nowplaying", 30},
      {"now playing, more queued", {"nowplaying", 31, 0, false, 0, 3, 2}, {"NOW PLAYING", "CITY LIGHTS"},
       "nextplaying", 1},
      {"now playing the last, rule C: coin", {"nowplaying", 31, 0, true, 0, 3, 3}, {"NOW PLAYING", "LAST CALL"},
       "insertcoin", 1},
      {"now playing the last, rule C: free", {"nowplaying", 31, 0, false, 0, 3, 3}, {"NOW PLAYING", "LAST CALL"},
       "selecttrack", 1},
      {"coming next at 10", {"nextplaying", 10, 0, false, 0, 3, 1}, {"COMING NEXT", "CITY LIGHTS"}, "nextplaying", 10},
      {"coming next, rule B", {"nextplaying", 11, 0, false, 0, 3, 1}, {"COMING NEXT", "CITY LIGHTS"}, "nowplaying", 1},
      {"coming next past the array", {"nextplaying", 1, 0, false, 0, 3, 1000}, {"COMING NEXT", ""}, "nextplaying", 1},
      {"added at 9", {"addtoplaylist", 9, 0, false, 0, 3}, {"ADD TO PLAYLIST", "LAST CALL"}, "addtoplaylist", 9},
      {"added at 10, rule B", {"addtoplaylist", 10, 0, false, 0, 3}, {"ADD TO PLAYLIST", "LAST CALL"}, "nowplaying",
       1},
      {"added at 11 stays (equal only)", {"addtoplaylist", 11, 0, false, 0, 3}, {"ADD TO PLAYLIST", "LAST CALL"},
       "addtoplaylist", 11},
      {"blink hides line 2", {"insertcoin", 3, 1, true}, {"PLEASE"}, "insertcoin", 3},
      {"blink hides a hint", {"btnload", 3, 1}, {}, "btnload", 3},
      {"blink 2 shows line 2", {"insertcoin", 3, 2, true}, {"PLEASE", "INSERT COIN"}, "insertcoin", 3},
      {"no word for the config button", {"btnconfig", 50}, {}, "btnconfig", 50},
      {"a word in another case", {"NowPlaying", 50}, {}, "NowPlaying", 50},
  };
  for (const Row& r : rows) {
    const After a = Step(j, r.given);
    EXPECT_EQ(a.drawn, r.drawn) << r.name;
    EXPECT_EQ(a.word, r.next) << r.name;
    // Rows that keep their word also keep their ticks, so the painter compares the count and
    // resets it on a change but doesn't advance it.
    EXPECT_EQ(a.ticks, r.ticks) << r.name;
    EXPECT_EQ(a.blink, r.given.blink) << r.name;  // the machine never moves the blink
  }
}

TEST_F(MainInfosTest, EveryButtonHasItsHint) {
  const std::pair<const char*, const char*> hints[] = {
      {"btnpreview", "PLAY PREVIEW TRACK"}, {"btnstop", "STOP TRACK"},        {"btnplay", "PLAY TRACK"},
      {"btnpause", "PAUSE TRACK"},          {"btnnext", "PLAY NEXT TRACK"},   {"btndown", "MOVE TRACK BEFORE"},
      {"btnup", "MOVE TRACK AFTER"},        {"btnremove", "REMOVE TRACK"},    {"btnload", "LOAD A PLAYLIST"},
      {"btnsave", "SAVE CURRENT PLAYLIST"},
  };
  for (const auto& [word, hint] : hints) {
    EXPECT_EQ(Step(j, {word, 10}).drawn, QStringList{hint}) << word;
    // One queued track makes rule A lead to nowplaying for each button; ticks 10 above and 11 here
    // sit on the two sides of the limit.
    EXPECT_EQ(Step(j, {word, 11, 0, false, 0, 1}).word, "nowplaying") << word;
  }
}

// Rule A can leave insertcoin behind with coin mode off, as the btnnext row shows, and the next
// call corrects it. That call is spent on the switch: it keeps ticks and blink and writes no text,
// so the new message appears one call later.
TEST_F(MainInfosTest, InsertCoinWithoutCoinModeTurnsIntoSelectATrackBeforeDrawing) {
  LogCapture log;
  j.s.zone.MainInfosState = "insertcoin";
  j.s.zone.MainInfosTicks = 7;
  j.s.zone.MainInfosBlink = 2;
  j.s.config.ManageCoin = "false";
  BlockMainRedrawInfos(j.s, j.screen);
  EXPECT_EQ(j.s.zone.MainInfosState, "selecttrack");
  EXPECT_EQ(j.s.zone.MainInfosTicks, 7);
  EXPECT_EQ(j.s.zone.MainInfosBlink, 2);
  EXPECT_EQ(log.Messages(), QStringList{" : BlockMainRedrawInfos"});
  BlockMainRedrawInfos(j.s, j.screen);
  // The capture spans both calls. The first added no text, so these two come from the second.
  EXPECT_EQ(Texts(TextCalls(log.Messages())), (QStringList{"PLEASE", "SELECT A TRACK"}));
}

TEST_F(MainInfosTest, HiddenMainZoneDoesNothing) {
  j.s.config.ShowMainZone = "True";  // only "true" shows it
  const QImage before = j.screen.Picture_Main.image().copy();
  // Ticks of 50 are far past a hint's limit of 10, so an unchanged word shows that the machine
  // didn't run.
  const After a = Step(j, {"btnstop", 50});
  EXPECT_TRUE(a.drawn.isEmpty());
  EXPECT_EQ(a.word, "btnstop");
  EXPECT_EQ(a.ticks, 50);
  LogCapture log;
  BlockMainRedrawInfos(j.s, j.screen);
  // Even the call's own name is absent, unlike in the insertcoin switch above: the visibility
  // check has to come before the logging.
  EXPECT_TRUE(log.Messages().isEmpty());
  EXPECT_EQ(j.screen.Picture_Main.image(), before);
}

TEST_F(MainInfosTest, TwoCallsOfOneRedrawSeeEachOthersState) {
  Given g{"nextplaying", 11, 0, false, 0, 3, 1};
  Step(j, g);
  EXPECT_EQ(j.s.zone.MainInfosState, "nowplaying");
  LogCapture log;
  BlockMainRedrawInfos(j.s, j.screen);  // the redraw's second call draws the new state
  EXPECT_EQ(Texts(TextCalls(log.Messages())), (QStringList{"NOW PLAYING", "NEON HIGHWAY"}));
  EXPECT_EQ(j.s.zone.MainInfosTicks, 1);
}

TEST_F(MainInfosTest, FolderNameIsTheLastPartOfThePath) {
  j.s.folders.CurrentPath = "/";
  EXPECT_EQ(Step(j, {"currentpath", 1}).drawn, (QStringList{"NOW IN...", ""}));
  j.s.folders.CurrentPath = "/music/Caf\xc3\xa9_Jazz";
  EXPECT_EQ(Step(j, {"currentpath", 1}).drawn, (QStringList{"NOW IN...", "CAF\xc3\x89_JAZZ"}));  // not cleaned
}

// The block's origin is added before scaling: x is (1440 + 32) * 0.75 = 1104. The font follows the
// same factor, 16 * 0.75 = 12.
TEST_F(MainInfosTest, LinesArePlacedAtTheScaledBoxes) {
  j.s.theme.ScaleX = j.s.theme.ScaleY = 0.75;
  j.s.zone.MainInfosState = "selecttrack";
  LogCapture log;
  BlockMainRedrawInfos(j.s, j.screen);
  const std::vector<test::TextCall> calls = TextCalls(log.Messages());
  ASSERT_EQ(calls.size(), 2u);
  // Block 1440,0; line 1 at 32,28 416x36 size 16; line 2 at 32,64 416x56 size 24.
  EXPECT_EQ(calls[0].x, 1104);
  EXPECT_EQ(calls[0].y, 21);
  EXPECT_EQ(calls[0].w, 312);
  EXPECT_EQ(calls[0].h, 27);
  EXPECT_EQ(calls[0].size, 12);
  EXPECT_EQ(calls[0].align, "center");
  EXPECT_EQ(calls[0].valign, "center");
  EXPECT_EQ(calls[1].y, 48);
  EXPECT_EQ(calls[1].h, 42);
  EXPECT_EQ(calls[1].size, 18);
  EXPECT_EQ(calls[1].colour, "244,247,252");
}

// The heartbeat draws the lines on every tick: a line that already shows its text is left as
// it is (its DrawText is still logged), and one that something else has drawn over is drawn
// again.
TEST_F(MainInfosTest, LineThatShowsItsTextIsNotDrawnAgain) {
  PictureBox& main = j.screen.Picture_Main;
  DrawnBoxes& boxes = j.screen.drawnBoxes;
  const QRect line1(1472, 28, 416, 36), line2(1472, 64, 416, 56);
  j.s.zone.MainInfosState = "selecttrack";
  // Taking the region empties it, so the check below sees what this one call drew and nothing from
  // the setup.
  boxes.TakeDrawn();
  BlockMainRedrawInfos(j.s, j.screen);
  EXPECT_EQ(boxes.TakeDrawn().boundingRect(), line1 | line2);
  // A deep copy, because plain QImage copies share their pixels and the fill below writes through
  // a row pointer.
  const QImage drawn = main.image().copy();

  LogCapture log;
  BlockMainRedrawInfos(j.s, j.screen);
  EXPECT_TRUE(boxes.TakeDrawn().isEmpty());
  EXPECT_EQ(main.image(), drawn);
  EXPECT_EQ(Texts(TextCalls(log.Messages())), (QStringList{"PLEASE", "SELECT A TRACK"}));

  // Another painter over line 1: it comes back, and only it.
  for (int y = 40; y < 60; ++y) std::fill_n(main.hDC()->bitmap.row32(y) + 1500, 64, 0xFF000000u);
  BlockMainRedrawInfos(j.s, j.screen);
  EXPECT_EQ(boxes.TakeDrawn(), QRegion(line1));
  EXPECT_EQ(main.image(), drawn);

  // The blink's blank line 2 is drawn, and so is its text after it.
  j.s.zone.MainInfosBlink = 1;
  BlockMainRedrawInfos(j.s, j.screen);
  EXPECT_EQ(boxes.TakeDrawn(), QRegion(line2));
  EXPECT_NE(main.image(), drawn);
  j.s.zone.MainInfosBlink = 2;
  BlockMainRedrawInfos(j.s, j.screen);
  EXPECT_EQ(boxes.TakeDrawn(), QRegion(line2));
  EXPECT_EQ(main.image(), drawn);
}

TEST_F(MainInfosTest, DefaultThemeProbe) {
  // The surface shows something else first: the lines' boxes come back from main.png.
  PictureBox& main = j.screen.Picture_Main;
  main.SetBackColor(QColor(255, 0, 255));
  main.Cls();
  Step(j, {"selecttrack", 1});
  // The skin is laid out in the surface's own coordinates, so both images can be read at the same
  // pixel.
  const QImage skin = test::SkinAt(j.s.skins.PngMain, {1920, 1080}, {1440, 0});
  const QImage& out = main.image();
  // A corner of line 1's box holds main.png's pixel; outside the boxes the surface is as it was.
  EXPECT_EQ(out.pixel(1440 + 33, 29), skin.pixel(1440 + 33, 29));
  EXPECT_EQ(out.pixel(1440 + 10, 10), qRgb(255, 0, 255));
  // "SELECT A TRACK" is centred in line 2's box (1472, 64, 416 x 56).
  const QRect text = test::Difference(out, skin, QRect(1472, 64, 416, 56));
  // Inside the box the surface differs from the bare skin just where glyphs were drawn, so the
  // difference is the text's extent.
  ASSERT_FALSE(text.isEmpty());
  // The tolerance leaves room for glyph shapes, whose inked area is rarely centred to the pixel.
  EXPECT_NEAR(text.center().x(), 1472 + 208, 3);
  EXPECT_NEAR(text.center().y(), 64 + 28, 4);
  EXPECT_GT(text.width(), 150);
  EXPECT_EQ(QColor(out.pixel(text.center().x(), text.center().y())).alpha(), 255);
  PainterJukebox::Shot(main, "main_zone_select_a_track");
}

}  // namespace
}  // namespace melodeck
