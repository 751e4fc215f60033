// Typed selection codes: the matcher over the cells' key lists, and a typed code confirming
// its cell on the started jukebox.
#include "control/typed_codes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

#include "render/placement.h"
#include "support/action_jukebox.h"

namespace melodeck {
namespace {

using test::ActionJukebox;

// A theme of N cells a page whose key lists are given per side (cell 1 first).
ThemeModel Theme(const QStringList& left, const QStringList& right) {
  ThemeModel t;
  t.ZoneListNbTracksParColonne = std::int16_t(std::max(left.size(), right.size()));
  for (int i = 0; i < left.size(); ++i) t.ZoneListPiste[1][size_t(i + 1)].ZoneListPisteNumSaisieKeys = left[i];
  for (int i = 0; i < right.size(); ++i) t.ZoneListPiste[2][size_t(i + 1)].ZoneListPisteNumSaisieKeys = right[i];
  return t;
}

TEST(TypedCodes, MatchingTable) {
  // Letters and digits: A1..A3 on the left page, B1..B3 on the right.
  const ThemeModel letters = Theme({"65|49", "65|50", "65|51"}, {"66|49", "66|50", "66|51"});
  // The page letter: [AP]1..[AP]3 on both pages.
  const ThemeModel paged = Theme({"33|49", "33|50", "33|51"}, {"33|49", "33|50", "33|51"});
  const ThemeModel twins = Theme({"65|49", "65|50"}, {"65|49", "65|50"});
  const ThemeModel lastEmpty = Theme({"65|49", "65|50"}, {"66|49", ""});
  const ThemeModel longCodes = Theme({"65|133|49"}, {"8|65"});
  struct {
    const char* name;
    const ThemeModel& theme;
    int page;
    const char* code;
    int side, cell;
    bool possible;
  } cases[] = {
      {"A then 3: left cell 3", letters, 0, "65|51", 1, 3, true},
      {"A alone may go on", letters, 0, "65", 0, 0, true},
      {"A then B: no cell", letters, 0, "65|66", 0, 0, false},
      {"a whole token, not a prefix of 49", letters, 0, "65|4", 0, 0, false},
      {"page 0: A1 on the left", paged, 0, "65|49", 1, 1, true},
      {"page 0: B1 on the right", paged, 0, "66|49", 2, 1, true},
      {"page 1: C1 on the left", paged, 1, "67|49", 1, 1, true},
      {"page 1: A1 is no cell of this page", paged, 1, "65|49", 0, 0, false},
      {"page 1: A alone begins no list", paged, 1, "65", 0, 0, false},
      {"Page Up then 1 matches the token as typed", paged, 4, "33|49", 1, 1, true},
      {"past Z the letters begin again: page 13", paged, 13, "66|50", 2, 2, true},
      {"page 2's right page is F", paged, 2, "70|51", 2, 3, true},
      {"the left page wins over the right", twins, 0, "65|50", 1, 2, true},
      {"an empty last list leaves a code alive", lastEmpty, 0, "65", 0, 0, true},
      {"Backspace begins no list", letters, 0, "8", 0, 0, false},
      {"a code longer than every list", letters, 0, "65|49|49", 0, 0, false},
      {"tokens, not text: 33 inside 133 stays", longCodes, 0, "65|133", 0, 0, true},
      {"a list that begins with Backspace", longCodes, 0, "8", 0, 0, true},
  };
  for (const auto& c : cases) {
    const TypedCodeMatch m = MatchTypedCode(c.theme, c.page, c.code);
    EXPECT_EQ(m.side, c.side) << c.name;
    EXPECT_EQ(m.cell, c.cell) << c.name;
    if (m.side == 0) {
      EXPECT_EQ(m.possible, c.possible) << c.name;
    }
  }
}

TEST(TypedCodes, KeysBuildTheCodeAndACompleteOneConfirmsItsCell) {
  ActionJukebox jb("tactilemode=false\nShowPlaylistZone=true\nActivePlaylistZone=true\n", {}, "Spoken Word");
  JukeboxState& s = jb.s();
  Form_Main& f = jb.f();
  ASSERT_EQ(s.theme.ZoneListPiste[1][2].ZoneListPisteNumSaisieKeys, "33|50");  // the shipped theme
  s.zone.CurrentZone = "playlist";
  s.zone.CurrentButton = "up";
  s.list.CursorRow = 1;

  Form_KeyDown(f, 65, 0);  // A
  EXPECT_EQ(s.list.KeySequence, "65");
  EXPECT_EQ(s.queue.PlaylistCount, 0);
  Form_KeyDown(f, 50, 0);  // 2: left cell 2
  EXPECT_EQ(s.list.KeySequence, "");
  ASSERT_EQ(s.queue.PlaylistCount, 1);
  EXPECT_EQ(s.queue.PlaylistTitle[1], "02 - Melodeck - How to Choose.flac");
  EXPECT_EQ(s.list.CursorColumn, 1);
  EXPECT_EQ(s.list.CursorRow, 2);
  EXPECT_EQ(s.zone.CurrentZone, "playlist");  // the focus stays where it was
  EXPECT_EQ(s.zone.CurrentButton, "up");

  // A stray key is dropped at once and does not spoil the next code.
  Form_KeyDown(f, 9, 0);  // Tab: no key of this jukebox
  EXPECT_EQ(s.list.KeySequence, "");
  // The code of an empty cell chooses nothing (no credit, nothing queued), and is dropped.
  s.config.ManageCoin = "true";
  s.queue.Credits = 1;
  Form_KeyDown(f, 65, 0);
  Form_KeyDown(f, 53, 0);  // A5: the folder has two entries
  EXPECT_EQ(s.list.KeySequence, "");
  EXPECT_EQ(s.queue.PlaylistCount, 1);
  EXPECT_EQ(s.queue.Credits, 1);
  EXPECT_EQ(s.list.CursorRow, 2);
}

TEST(TypedCodes, TheChosenCellFlashesWhereTheCursorIsDrawn) {
  ActionJukebox jb("tactilemode=true\n", {}, "Spoken Word");  // tactile: the screen draws no cursor
  JukeboxState& s = jb.s();
  Form_Main& f = jb.f();
  ASSERT_EQ(s.theme.ScaleX, 1.0);
  const PixelRect cell = CellHilightRect(s.theme, 1, 1);
  const PixelRect on = PlaceInZoneList(s.theme, cell), in = InZoneListCache(s.theme, cell);
  const auto region = [](const QImage& image, const PixelRect& r) {
    return image.copy(r.x, r.y, r.w, r.h).convertToFormat(QImage::Format_ARGB32);
  };
  const QImage twin = region(f.screen.Picture_CacheHilight.image(), in);
  EXPECT_NE(region(f.screen.Picture_Main.image(), on), twin);
  Form_KeyDown(f, 65, 0);
  // The first events handled after the code is complete come right after the flash.
  QImage flashed;
  QTimer::singleShot(0, [&] { flashed = region(f.screen.Picture_Main.image(), on); });
  Form_KeyDown(f, 49, 0);
  EXPECT_EQ(flashed, twin);
  EXPECT_EQ(s.queue.PlaylistCount, 1);
}

}  // namespace
}  // namespace melodeck
