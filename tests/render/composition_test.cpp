/*
 * Checks how the finished pictures are put together on the main surface: the cursor is settled,
 * the zone list copied from its cache, and touch buttons, queue marks and the cursor cell laid
 * over it. Tests fill the sources with known colours or patterns, run a single step and read
 * pixels back from the main picture. Design coordinates go through the Place functions first, so
 * the same probes work on scaled screens. The last test runs the whole redraw and looks at the
 * pointer and the log.
 */
#include "render/composition.h"

#include <gtest/gtest.h>

#include "platform/toolkit/pointer.h"
#include "render/composition_steps.h"
#include "render/painters.h"
#include "render/placement.h"
#include "render/screen_fixture.h"

namespace melodeck {
namespace {

using test::ScreenFixture;

QColor At(const ScreenFixture& f, int x, int y) { return QColor::fromRgba(f.MainPixel(x, y)); }
// Reads the middle of the rectangle, away from edges that scaling could blend.
QColor Centre(const ScreenFixture& f, const PixelRect& r) { return At(f, r.x + r.w / 2, r.y + r.h / 2); }

// ListCursor counts from 0 down the left column and then the right, with ten rows to a column:
// column 2, row 4 is 10 + 3 = 13. An empty cell moves back to the last filled one, so with 13
// entries column 2, row 8 (index 17) becomes index 12, which is column 2, row 3. Values out of
// range are brought into range first, as row 40 is before it settles on row 4.
TEST(SettleCursor, Table) {
  struct Case {
    const char* name;
    int filled;  // entries on the double page shown
    int listed;  // entries of the folder (for a page change)
    int page;
    float column, row;
    float columnOut, rowOut;
    int listCursor, pageOut;
  } cases[] = {
      {"filled entry stays", 20, 20, 0, 2, 4, 2, 4, 13, 0},
      {"empty cell: back up the right column", 13, 13, 0, 2, 8, 2, 3, 12, 0},
      {"right column, row 1, left page full", 10, 10, 0, 2, 1, 1, 10, 9, 0},
      {"zero column and row become 1", 5, 5, 0, 0, 0, 1, 1, 0, 0},
      {"empty folder: last cell of page 0", 0, 0, 0, 1, 1, 2, 10, 19, 0},
      {"page past the end: first cell of page 0", 0, 5, 2, 1, 3, 1, 1, 0, 0},
      {"row past N after a theme change", 20, 20, 0, 3, 15, 2, 10, 19, 0},
      {"row past N on a short page", 4, 4, 0, 1, 40, 1, 4, 3, 0},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    f.SetEntries(c.filled);
    for (int i = 0; i < c.listed; ++i)
      f.s.list.List_List.push_back({"k", "file", QStringLiteral("/music/%1.mp3").arg(i), "n"});
    f.s.list.ZoneListPage = c.page;
    // Rounds up to double pages of 20: five entries make one page, none make zero.
    f.s.list.ZoneListPageCount = (c.listed + 19) / 20;
    f.s.list.CursorColumn = c.column;
    f.s.list.CursorRow = c.row;
    // 7 is not the resulting cursor of any case, so a value that was changed cannot be mistaken
    // for one left alone.
    f.s.preview.PreviewIndex = 7;
    SettleCursor(f.s, f.screen);
    EXPECT_EQ(f.s.list.CursorColumn, c.columnOut) << c.name;
    EXPECT_EQ(f.s.list.CursorRow, c.rowOut) << c.name;
    EXPECT_EQ(f.s.list.ListCursor, c.listCursor) << c.name;
    EXPECT_EQ(f.s.list.ZoneListPage, c.pageOut) << c.name;
    // Only a page change repaints the list and drops the big cover of the other page.
    const bool pageChanged = c.filled == 0;
    EXPECT_EQ(f.s.preview.PreviewIndex, pageChanged ? -1 : 7) << c.name;
    if (c.listed > 0 && pageChanged) {
      // The first path can only come from the new page being filled in, since the test gave this
      // page no entries.
      EXPECT_EQ(f.s.list.InfoPath[0], "/music/0.mp3") << c.name;
    }
  }
}

// Page buttons need more than one page. The back button needs a folder depth above 0, or the
// playlists folder, which has a way back even at depth 0.
TEST(ZoneListView, TouchButtonsByPageCountDepthAndFolder) {
  struct Case {
    int pages, depth;
    bool playlists;
    bool pageButtons, back;
  } cases[] = {{1, 0, false, false, false}, {2, 0, false, true, false}, {1, 1, false, false, true},
               {2, 1, false, true, true},   {1, 0, true, false, true},  {3, 0, true, true, true}};
  for (const Case& c : cases) {
    ScreenFixture f;
    const ThemeModel& t = f.s.theme;
    const PixelRect prev = ToPixelRect(t.ZoneListNavigationPreviewPage), next = ToPixelRect(t.ZoneListNavigationNextPage),
                    back = ToPixelRect(t.ZoneListNavigationBack);
    // One colour per button, so a button drawn in the wrong place or from the wrong part of the
    // sheet is noticed.
    ScreenFixture::Sheet(f.s.skins.PngZoneListNavigation, {{prev, Qt::red}, {next, Qt::green}, {back, Qt::blue}});
    f.s.config.TactileMode = "true";
    f.s.list.ZoneListPageCount = c.pages;
    f.s.folders.FolderDepth = c.depth;
    f.s.folders.CurrentPath = c.playlists ? f.folder.file("playlists") : f.folder.file("music");
    DrawZoneListView(f.s, f.screen);
    // The plain colour of the zone list cache, seen wherever nothing is laid over it.
    const QColor cache(20, 24, 40);
    EXPECT_EQ(Centre(f, PlaceInZoneList(t, prev)), c.pageButtons ? QColor(Qt::red) : cache) << c.pages;
    EXPECT_EQ(Centre(f, PlaceInZoneList(t, next)), c.pageButtons ? QColor(Qt::green) : cache) << c.pages;
    EXPECT_EQ(Centre(f, PlaceInZoneList(t, back)), c.back ? QColor(Qt::blue) : cache) << c.depth << c.playlists;
    // Touch operation never shows the cursor cell.
    const PixelRect cell = PlaceInZoneList(t, CellHilightRect(t, 1, 1));
    EXPECT_EQ(Centre(f, cell), cache);
  }
}

TEST(ZoneListView, CursorCellFromTheHighlightedTwinOnlyWithTheFocus) {
  for (const char* zone : {"list", "main"}) {
    ScreenFixture f;
    f.s.zone.CurrentZone = zone;
    f.s.list.CursorColumn = 2;
    f.s.list.CursorRow = 3;
    DrawZoneListView(f.s, f.screen);
    const ThemeModel& t = f.s.theme;
    const PixelRect cell = PlaceInZoneList(t, CellHilightRect(t, 2, 3));
    const QPoint p(cell.x + 5, cell.y + 5);
    if (QString(zone) == "list")
      EXPECT_EQ(f.MainPixel(p.x(), p.y()), test::Pattern(p.x(), p.y()));
    else
      EXPECT_EQ(At(f, p.x(), p.y()), QColor(20, 24, 40));
    // The other cells show the normal cache.
    const PixelRect other = PlaceInZoneList(t, CellHilightRect(t, 1, 3));
    EXPECT_EQ(Centre(f, other), QColor(20, 24, 40)) << zone;
  }
}

// With the zone list away from the origin on a scaled screen, the cursor cell covers the cell
// the cache copy shows, pixel for pixel.
TEST(ZoneListView, CursorCellLinesUpWithTheScaledCache) {
  ScreenFixture f(960, 540);
  ThemeModel& t = f.s.theme;
  t.ZoneListRect.X = 100;
  t.ZoneListRect.Y = 40;
  t.ZoneListPiste[1][1].ZoneListPisteHilightX = 20;
  t.ZoneListPiste[1][1].ZoneListPisteHilightY = 80;
  t.ZoneListPiste[1][1].ZoneListPisteHilightW = 600;
  t.ZoneListPiste[1][1].ZoneListPisteHilightH = 80;
  PictureBox& cache = f.screen.Picture_Cache;
  PictureBox& hilight = f.screen.Picture_CacheHilight;
  cache.SetSize(1540, 1120);
  hilight.SetSize(1540, 1120);
  test::Fill(cache, Qt::darkGray);
  test::Fill(hilight, Qt::darkGray);
  // The zone list's offset is added: 100 + 20 and 40 + 80.
  const PixelRect cell = InZoneListCache(t, CellHilightRect(t, 1, 1));  // 120, 120, 600, 80
  test::Fill(f.screen.Picture_CacheTmp, Qt::green);
  f.screen.Picture_CacheTmp.SetSize(cell.w, cell.h);
  // The normal cache has a green cell and the twin a magenta one in the same place. Rounding the
  // two copies differently would leave a green line along an edge.
  BitBlt(cache.hDC(), cell.x, cell.y, cell.w, cell.h, f.screen.Picture_CacheTmp.hDC(), 0, 0);
  test::Fill(f.screen.Picture_CacheTmp, Qt::magenta);
  BitBlt(hilight.hDC(), cell.x, cell.y, cell.w, cell.h, f.screen.Picture_CacheTmp.hDC(), 0, 0);
  DrawZoneListView(f.s, f.screen);
  int magenta = 0;
  for (int y = 0; y < 540; ++y)
    for (int x = 0; x < 960; ++x) {
      const QColor c = At(f, x, y);
      ASSERT_NE(c, QColor(Qt::green)) << x << "," << y;  // the plain cell peeks out
      magenta += c == QColor(Qt::magenta);
    }
  // The surface is at half size, so the cell of 600 by 80 must give 300 * 40 = 12,000 pixels of
  // pure magenta, with no blended edge.
  EXPECT_EQ(magenta, 300 * 40);
  EXPECT_EQ(Centre(f, {60, 60, 300, 40}), QColor(Qt::magenta));
}

// On a scaled surface the scaled cache is kept between redraws: the surface shows what a
// fresh scaled copy gives, and a cache that changed is scaled again.
TEST(ZoneListView, ScaledCacheKeptOnlyWhileTheCacheStaysTheSame) {
  ScreenFixture f(1280, 1024);
  // Without the focus no cursor cell is drawn, which would otherwise differ from the reference.
  f.s.zone.CurrentZone = "main";
  PictureBox& cache = f.screen.Picture_Cache;
  test::FillPattern(cache, cache.Width(), cache.Height());
  PictureBox reference(f.screen.Picture_Main.Width(), f.screen.Picture_Main.Height());
  SetStretchBltMode(reference.hDC(), HALFTONE);
  const auto expect = [&](const char* when) {
    // The reference is scaled anew each time, from the cache as it is at that moment, so a stale
    // kept copy shows as a difference.
    BoxCopy(reference, cache, {0, 0, cache.Width(), cache.Height()}, PlaceDesign(f.s.theme, {0, 0, 1440, 1080}));
    DrawZoneListView(f.s, f.screen);
    // At 1280 wide the scale is two thirds: 1440 by 1080 becomes 960 by 720.
    EXPECT_EQ(f.screen.Picture_Main.image().copy(0, 0, 960, 720), reference.image().copy(0, 0, 960, 720)) << when;
  };
  expect("first");
  expect("again");
  test::Fill(cache, Qt::darkCyan);
  expect("changed");
  // The stretch mode changes on both surfaces, since nearest-pixel and averaged scaling give
  // different pictures of the same pattern.
  SetStretchBltMode(f.screen.Picture_Main.hDC(), COLORONCOLOR);
  SetStretchBltMode(reference.hDC(), COLORONCOLOR);
  test::FillPattern(cache, cache.Width(), cache.Height());
  expect("nearest");
}

TEST(ZoneListView, QueueMarksInQueueOrder) {
  struct Case {
    const char* name;
    bool playing;
    int playingIndex;
    QColor cell;
  } cases[] = {
      // Queued as the playing entry and again later: coming next blended over now playing.
      {"playing, then queued again", true, 1, QColor(127, 128, 0)},
      // An entry already played still takes coming next, under the one now playing.
      {"played, then playing", true, 2, QColor(Qt::red)},
      {"nothing playing", false, 1, QColor(20, 24, 40)},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    const ThemeModel& t = f.s.theme;
    const PixelRect cell = CellHilightRect(t, 2, 2);
    ScreenFixture::Sheet(f.s.skins.PngZoneListNowPlaying, {{cell, Qt::red}});
    // Half transparent, so the order of the marks can be read from the colour: green at 128 over
    // full red gives 127, 128, 0, while red drawn last hides the green.
    ScreenFixture::Sheet(f.s.skins.PngZoneListComingNext, {{cell, QColor(0, 255, 0, 128)}});
    f.SetEntries(20);
    f.s.zone.CurrentZone = "main";
    // Column 2, row 2 is 10 + 1 = 11.
    const QString path = f.s.list.InfoPath[11];  // side 2, row 2
    f.s.queue.Append(path, "t", 1, 0);
    f.s.queue.Append(path, "t", 1, 0);
    // Counts from 1. With 1 the first of the two equal entries is playing and the second is still
    // to come, so its mark goes on top; with 2 the playing mark is drawn last.
    f.s.queue.PlaylistPlaying = c.playingIndex;
    f.s.playback.NowPlayingPath = c.playing ? path : QString();
    DrawZoneListView(f.s, f.screen);
    const QColor got = Centre(f, PlaceInZoneList(t, cell));
    EXPECT_NEAR(got.red(), c.cell.red(), 1) << c.name;
    EXPECT_NEAR(got.green(), c.cell.green(), 1) << c.name;
    EXPECT_NEAR(got.blue(), c.cell.blue(), 1) << c.name;
    // The cell below holds another entry and must stay without a mark.
    EXPECT_EQ(Centre(f, PlaceInZoneList(t, CellHilightRect(t, 2, 3))), QColor(20, 24, 40)) << c.name;
  }
}

TEST(RedrawJukebox, PointerAndRefreshEvenWhenTheCommandStepEndsEarly) {
  struct Case {
    const char* tactile;
    bool hidden;
  } cases[] = {{"false", true}, {"true", false}, {"", false}};
  // The pointer is hidden for "false" alone; an empty setting leaves it visible, just as "true"
  // does.
  for (const Case& c : cases) {
    ScreenFixture f;
    f.SetEntries(3);
    f.s.config.TactileMode = c.tactile;
    // A video on the main screen ends the command step before the cover and the list.
    f.s.playback.NowPlayingTitle = "clip.avi";
    f.s.config.VideoPositionLeft = "0";
    RedrawJukebox(f.s, f.screen);
    EXPECT_EQ(HasTransparentPointer(&f.screen.Picture_Main), c.hidden) << c.tactile;
    EXPECT_EQ(HasTransparentPointer(&f.screen.Picture_MainVideo), c.hidden) << c.tactile;
    EXPECT_EQ(HasTransparentPointer(&f.window), c.hidden) << c.tactile;
    EXPECT_EQ(f.LogMessages().count(" : RedrawJukebox"), 1);
  }
}

}  // namespace
}  // namespace melodeck
