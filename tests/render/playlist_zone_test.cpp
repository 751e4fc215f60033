#include <gtest/gtest.h>

#include "render/composition_steps.h"
#include "render/placement.h"
#include "render/screen_fixture.h"

namespace melodeck {
namespace {

using test::ScreenFixture;

const QColor kPlain(90, 90, 90), kSelected(Qt::green), kSelectedHilight(Qt::yellow), kUnselected(Qt::red),
    kUnselectedHilight(Qt::magenta), kRowHilight(255, 160, 0);
constexpr int kRow = 48;  // playlist_playlisthilight.png

// A fixture whose queue boxes are painted as DrawPlaylist sizes them: the normal rows with the
// pattern (so a pixel tells its row), the highlighted ones in one colour.
struct Queue {
  explicit Queue(int count, const char* tactile = "false") {
    ThemeSkins& k = f.s.skins;
    test::SolidSkin(k.PngPlaylist, 480, 360, kPlain);
    test::SolidSkin(k.PngPlaylistActiveSelected, 480, 360, kSelected);
    test::SolidSkin(k.PngPlaylistActiveSelectedHilight, 480, 360, kSelectedHilight);
    test::SolidSkin(k.PngPlaylistActiveUnselected, 480, 360, kUnselected);
    test::SolidSkin(k.PngPlaylistActiveUnselectedHilight, 480, 360, kUnselectedHilight);
    for (int i = 0; i < count; ++i) f.s.queue.Append(QStringLiteral("/m/%1.mp3").arg(i), "t", 1, 0);
    f.s.config.TactileMode = tactile;
    const int height = (count + 7) * kRow;
    test::FillPattern(f.screen.Picture_Playlist, 432, height);
    test::FillPattern(f.screen.Picture_PlaylistTmp, 432, height);
    f.screen.Picture_PlaylistHilight.SetSize(432, height);
    test::Fill(f.screen.Picture_PlaylistHilight, kRowHilight);
    // The boxes hold every row, as if DrawPlaylist had drawn them all.
    PlaylistRows& rows = f.screen.playlistRows;
    rows.rowWidth = 432;
    rows.rowHeight = kRow;
    rows.rowCount = rows.heldRows = count + 7;
  }
  // The viewport's pixel (x, y), design pixels from its top-left corner, at scale 1.
  QColor View(int x, int y) const {
    const ThemeModel& t = f.s.theme;
    const ButtonRect& v = t.BlockPlaylistPlaylist.Box;
    return QColor::fromRgba(f.MainPixel(t.BlockPlaylistX + v.X + x, t.BlockPlaylistY + v.Y + y));
  }
  // The row of the queue boxes a pattern pixel came from.
  static int BoxY(const QColor& c) { return c.blue() / 8 * 241 + c.green(); }
  QColor Button(const ButtonRect& r) const {
    const ThemeModel& t = f.s.theme;
    return QColor::fromRgba(f.MainPixel(t.BlockPlaylistX + r.X + 2, t.BlockPlaylistY + r.Y + 2));
  }
  ScreenFixture f;
};

TEST(PlaylistZone, TouchScrollIsKeptWithinTheQueue) {
  struct Case {
    const char* name;
    int count, scroll, viewHeight;
    bool dragging;
    int delta;
    int drawnY, stored;
  } cases[] = {
      {"above the top", 10, -20, 192, false, 0, 0, 0},
      {"queue shorter than the viewport", 3, 50, 5 * kRow, false, 0, 0, 0},
      {"past the last row", 30, 10000, 192, false, 0, 30 * kRow - 192, 30 * kRow - 192},
      {"inside", 30, 100, 192, false, 0, 100, 100},
      {"during a drag: drawn, not stored", 30, 100, 192, true, 30, 130, 100},
  };
  for (const Case& c : cases) {
    Queue q(c.count, "true");
    q.f.s.theme.BlockPlaylistPlaylist.Box.H = std::int16_t(c.viewHeight);
    q.f.s.touch.PlaylistScrollY = c.scroll;
    q.f.s.touch.PlaylistDragging = c.dragging ? 1 : 0;
    q.f.s.touch.PlaylistDragDelta = c.delta;
    DrawPlaylistZone(q.f.s, q.f.screen);
    EXPECT_EQ(Queue::BoxY(q.View(1, 0)), c.drawnY) << c.name;
    EXPECT_EQ(q.f.s.touch.PlaylistScrollY, c.stored) << c.name;
  }
}

TEST(PlaylistZone, KeysShowTheQueueFromTheHighlightedRow) {
  struct Case {
    const char* name;
    int count, selected;
    // Viewport rows (at y = row * 48 + 10): -1 the background, -2 the highlight, else the row
    // of Picture_Playlist.
    int rows[4];
  } cases[] = {
      {"last row highlighted", 3, 3, {-2, -1, -1, -1}},
      {"long queue cut at the viewport", 20, 2, {-2, 2 * kRow + 10, 3 * kRow + 10, 4 * kRow + 10}},
      // No highlighted row: the band starts above the box, which shows the background.
      {"no row highlighted", 3, 0, {-1, 10, kRow + 10, 2 * kRow + 10}},
  };
  for (const Case& c : cases) {
    Queue q(c.count);
    q.f.s.queue.PlaylistSelected = c.selected;
    DrawPlaylistZone(q.f.s, q.f.screen);
    for (int r = 0; r < 4; ++r) {
      const QColor got = q.View(1, r * kRow + 10);
      if (c.rows[r] == -1)
        EXPECT_EQ(got, kPlain) << c.name << " row " << r;
      else if (c.rows[r] == -2)
        EXPECT_EQ(got, kRowHilight) << c.name << " row " << r;
      else
        EXPECT_EQ(Queue::BoxY(got), c.rows[r]) << c.name << " row " << r;
    }
    // Below the viewport the block keeps its background.
    EXPECT_EQ(q.View(1, 192), kPlain) << c.name;
  }
}

TEST(PlaylistZone, ButtonsByQueueLengthAndCursor) {
  struct Case {
    int count;
    const char* button;
    QColor down, remove, load, save;
  } cases[] = {{0, "", kUnselected, kUnselected, kSelected, kUnselected},
               {1, "", kUnselected, kUnselected, kSelected, kUnselected},
               {2, "", kSelected, kSelected, kSelected, kSelected},
               // The cursor shows on its button while the focus is elsewhere.
               {2, "remove", kSelected, kSelectedHilight, kSelected, kSelected},
               {0, "load", kUnselected, kUnselected, kSelectedHilight, kUnselected}};
  for (const Case& c : cases) {
    Queue q(c.count);
    q.f.s.zone.CurrentButton = c.button;
    DrawPlaylistZone(q.f.s, q.f.screen);
    const ThemeModel& t = q.f.s.theme;
    EXPECT_EQ(q.Button(t.BlockPlaylistBtnDown), c.down) << c.count << c.button;
    EXPECT_EQ(q.Button(t.BlockPlaylistBtnRemove), c.remove) << c.count << c.button;
    EXPECT_EQ(q.Button(t.BlockPlaylistBtnLoad), c.load) << c.count << c.button;
    EXPECT_EQ(q.Button(t.BlockPlaylistBtnSave), c.save) << c.count << c.button;
  }
}

TEST(PlaylistZone, HiddenOrEmptyLeavesTheScrollAlone) {
  for (const char* show : {"false", "true"}) {
    const bool shown = QString(show) == "true";
    Queue q(shown ? 0 : 5, "true");
    q.f.s.config.ShowPlaylistZone = show;
    q.f.s.zone.CurrentZone = "playlist";
    q.f.s.touch.PlaylistScrollY = -20;
    DrawPlaylistZone(q.f.s, q.f.screen);
    EXPECT_EQ(q.f.s.touch.PlaylistScrollY, -20) << show;
    EXPECT_EQ(q.View(1, 10), shown ? kSelected : QColor(Qt::black)) << show;
  }
}

// A theme without the plain skin: the focus skin still shows, at its own size (the main zone
// draws its background by the same rule).
TEST(PlaylistZone, FocusBackgroundOfAThemeWithoutThePlainSkin) {
  Queue q(0);
  q.f.s.skins.PngPlaylist.DestroyDIB();
  q.f.s.zone.CurrentZone = "playlist";
  DrawPlaylistZone(q.f.s, q.f.screen);
  const ThemeModel& t = q.f.s.theme;
  for (const QPoint at : {QPoint(2, 2), QPoint(477, 357)}) {
    const QColor c = QColor::fromRgba(q.f.MainPixel(t.BlockPlaylistX + at.x(), t.BlockPlaylistY + at.y()));
    EXPECT_EQ(c, kSelected) << at.x();
  }
  EXPECT_EQ(q.View(1, 10), kSelected);
}

}  // namespace
}  // namespace melodeck
