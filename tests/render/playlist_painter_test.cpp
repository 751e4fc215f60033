/*
 * Checks the queue's rows as DrawPlaylist lays them out: one tall picture of the entries plus
 * seven blank rows, in a normal and a highlighted version, of which the boxes may hold only a
 * window. The tests fill a queue, paint it, and then read either the logged DrawText calls, for
 * the geometry, or the pixels. Pixels are reached through PlaylistRowsAt, which turns a y of the
 * tall picture into a y of the boxes and may draw rows on the way, so a box's image is valid for a
 * band only after that call.
 */
#include "render/painters.h"

#include "render/painter_fixture.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

using test::LogCapture;
using test::PainterJukebox;
using test::TextCall;
using test::TextCalls;

class PlaylistPainterTest : public ::testing::Test {
 protected:
  // Entry i is titled "i - Artist i - Title i.mp3"; the painter's texts for it are "TITLE i" and
  // "ARTIST i". Resetting the count first makes the new entries start at row 0.
  void Queue(int count) {
    j.s.queue.PlaylistCount = 0;
    for (int i = 1; i <= count; ++i)
      j.s.queue.Append("/m/" + QString::number(i) + ".mp3", QString("%1 - Artist %1 - Title %1.mp3").arg(i), 0, 0);
  }
  // The capture must exist before DrawPlaylist runs, as the text calls are read back from its log
  // lines.
  std::vector<TextCall> Paint() {
    LogCapture log;
    DrawPlaylist(j.s, j.screen);
    EXPECT_EQ(log.Messages().value(0), " : DrawPlaylist");
    return TextCalls(log.Messages());
  }
  // The whole tall picture of one box, put together band by band as the screen copies it.
  QImage Tall(PictureBox JukeboxScreen::*box, int band = 96) {
    // Needs an earlier Paint, which sets the row width and the height. Every band lies within the
    // rows, so the y that comes back can index scan lines directly.
    const int height = PlaylistRowsHeight(j.screen);
    QImage out(j.screen.playlistRows.rowWidth, height, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    for (int y = 0; y < height; y += band) {
      // The last band may be shorter: 1007 rows of 48 are 48336 pixels, which leaves 48 after 503
      // bands of 96.
      const int h = std::min(band, height - y);
      // Ask for the band before taking the image, since this call may move the window and redraw
      // the boxes.
      const int by = PlaylistRowsAt(j.s, j.screen, y, h);
      const QImage& from = (j.screen.*box).image();
      for (int r = 0; r < h; ++r)
        std::memcpy(out.scanLine(y + r), from.constScanLine(by + r), size_t(out.width()) * 4);
    }
    return out;
  }
  static QImage Row(const QImage& tall, int row, int rowH) { return tall.copy(0, row * rowH, tall.width(), rowH); }

  PainterJukebox j;
};

TEST_F(PlaylistPainterTest, EmptyQueueIsSevenBlankRows) {
  const auto calls = Paint();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(PlaylistRowsHeight(j.screen), 7 * 48);
  EXPECT_EQ(j.screen.Picture_Playlist.Width(), 432);
  const QImage normal = Tall(&JukeboxScreen::Picture_Playlist);
  const QImage hilight = Tall(&JukeboxScreen::Picture_PlaylistHilight);
  for (int row = 1; row < 7; ++row) {
    EXPECT_EQ(Row(normal, row, 48), Row(normal, 0, 48)) << row;  // every row the same background
    EXPECT_EQ(Row(hilight, row, 48), Row(hilight, 0, 48)) << row;
  }
  EXPECT_NE(Row(normal, 0, 48), Row(hilight, 0, 48));  // the bar
}

// The title's y in a row is 1 plus the decal, the artist's is half the row minus 1 plus the decal,
// and each text is half a row high, with halves rounded to even: 12.5 gives 12 and 13.5 gives 14.
TEST_F(PlaylistPainterTest, RowGeometry) {
  struct Case {
    int rowH, decal, decalHilight;
    int h, titleY, artistY, titleYHilight, artistYHilight;  // of row 1 (y = rowH)
  } cases[] = {
      {48, 3, 3, 24, 48 + 4, 48 + 26, 48 + 4, 48 + 26},
      {25, 0, 2, 12, 25 + 1, 36, 25 + 3, 38},  // 25 + 12.5 - 1 = 36.5 -> 36; + 2 -> 38.5 -> 38
      {27, 0, 0, 14, 27 + 1, 40, 27 + 1, 40},  // 27 + 13.5 - 1 = 39.5 -> 40
  };
  Queue(2);
  for (const Case& c : cases) {
    cAlphaImage& bar = j.s.skins.PngPlaylistPlaylistHilight;
    // The bar picture's height sets the row height and its width the row width, so it is resized
    // before painting; the title box is then 400 - 5 = 395 wide.
    bar.InitializeDIB(400, c.rowH);
    j.s.theme.BlockPlaylistPlaylist.FontDecal = std::int16_t(c.decal);
    j.s.theme.BlockPlaylistPlaylist.FontDecalHilight = std::int16_t(c.decalHilight);
    const auto calls = Paint();
    // Per row: title and artist normal, then both highlighted.
    ASSERT_EQ(calls.size(), 8u) << c.rowH;
    // Four calls belong to each entry, so the second entry starts at index 4; the blank rows write
    // no text.
    const TextCall& title = calls[4];
    EXPECT_EQ(title.text, "TITLE 2");
    EXPECT_EQ(title.x, 5);
    EXPECT_EQ(title.w, 395);
    EXPECT_EQ(title.h, c.h) << c.rowH;
    EXPECT_EQ(title.y, c.titleY) << c.rowH;
    EXPECT_EQ(title.align, "left");
    EXPECT_EQ(title.valign, "center");
    EXPECT_EQ(calls[5].text, "ARTIST 2");
    EXPECT_EQ(calls[5].y, c.artistY) << c.rowH;
    EXPECT_EQ(calls[6].y, c.titleYHilight) << c.rowH;
    EXPECT_EQ(calls[7].y, c.artistYHilight) << c.rowH;
    EXPECT_EQ(calls[6].colour, "26,18,5");
    EXPECT_EQ(PlaylistRowsHeight(j.screen), 9 * c.rowH);
  }
}

TEST_F(PlaylistPainterTest, TouchCopyTakesTheSelectedRowFromTheTwin) {
  j.s.config.TactileMode = "true";
  Queue(5);
  j.s.queue.PlaylistSelected = 3;
  Paint();
  const QImage normal = Tall(&JukeboxScreen::Picture_Playlist);
  const QImage hilight = Tall(&JukeboxScreen::Picture_PlaylistHilight);
  const QImage tmp = Tall(&JukeboxScreen::Picture_PlaylistTmp);
  // Twelve rows are the 5 entries and 7 blank ones. PlaylistSelected counts from 1, so entry 3 is
  // row 2.
  for (int row = 0; row < 12; ++row)
    EXPECT_EQ(Row(tmp, row, 48), Row(row == 2 ? hilight : normal, row, 48)) << row;
  // An action moves the highlight without laying the queue out again.
  j.s.queue.PlaylistSelected = 5;
  ComposePlaylistTmp(j.s, j.screen);
  const QImage moved = Tall(&JukeboxScreen::Picture_PlaylistTmp);
  for (int row = 0; row < 12; ++row)
    EXPECT_EQ(Row(moved, row, 48), Row(row == 4 ? hilight : normal, row, 48)) << row;
  // With 0 no entry is selected, and the touch copy equals the normal rows.
  j.s.queue.PlaylistSelected = 0;
  Paint();
  EXPECT_EQ(Tall(&JukeboxScreen::Picture_PlaylistTmp), Tall(&JukeboxScreen::Picture_Playlist));
}

TEST_F(PlaylistPainterTest, LongQueueDrawsOnlyTheRowsShown) {
  Queue(1000);
  j.s.queue.PlaylistSelected = 500;
  const auto calls = Paint();
  EXPECT_EQ(PlaylistRowsHeight(j.screen), 1007 * 48);
  // The box stays within 20 rows although the tall picture has 1007; at four texts a row that also
  // bounds the text calls to 80.
  EXPECT_LE(j.screen.Picture_Playlist.Height(), 20 * 48);
  EXPECT_LE(calls.size(), 4u * 20);
  EXPECT_FALSE(calls.empty());
  // Logged y values count from the top of the tall picture, so a title lies 4 pixels below a
  // multiple of 48 whichever row comes first.
  EXPECT_EQ(calls.front().y % 48, 4);
  // The highlighted entry's row is there; the viewport below it too.
  LogCapture log;
  const int by = PlaylistRowsAt(j.s, j.screen, 499 * 48, 192);
  EXPECT_TRUE(log.Messages().isEmpty());  // nothing new to draw
  EXPECT_GE(by, 0);
  EXPECT_LE(by + 192, j.screen.Picture_Playlist.Height());
  // The last entry, when asked for: drawn then, in its place.
  const int last = PlaylistRowsAt(j.s, j.screen, 999 * 48, 48);
  // The capture was still empty after the first request, so these calls all come from the request
  // for the last entry. The title is searched for by text because neighbouring rows may be drawn
  // with it.
  const std::vector<TextCall> drawn = TextCalls(log.Messages());
  const auto title = std::find_if(drawn.begin(), drawn.end(), [](const TextCall& c) { return c.text == "TITLE 1000"; });
  ASSERT_NE(title, drawn.end());
  EXPECT_EQ(title->y, 999 * 48 + 4);
  EXPECT_GE(last, 0);
  EXPECT_LE(last + 48, j.screen.Picture_Playlist.Height());
}

TEST_F(PlaylistPainterTest, BandsOutsideTheRowsLieOutsideTheBoxes) {
  Queue(3);
  Paint();
  // Above the first row (keys mode with no entry highlighted) and below the blank rows.
  EXPECT_LE(PlaylistRowsAt(j.s, j.screen, -48, 48) + 48, 0);
  // Half of this band lies above the rows: a result of -48 puts its second half at y 0 of the box,
  // where row 0 begins.
  const int above = PlaylistRowsAt(j.s, j.screen, -48, 96);
  EXPECT_EQ(above, -48);
  // Ten rows end at 480 and the band starts at 456, so only its first 24 lines fall inside the
  // box.
  const int below = PlaylistRowsAt(j.s, j.screen, 10 * 48 - 24, 48);
  EXPECT_EQ(below + 24, j.screen.Picture_Playlist.Height());
}

TEST_F(PlaylistPainterTest, WholeQueueLooksAsOneTallPicture) {
  Queue(40);
  j.s.queue.PlaylistSelected = 1;
  Paint();
  // Drawn in windows of a few rows or all at once, the rows are the same pixels.
  const QImage small = Tall(&JukeboxScreen::Picture_Playlist, 48);
  // One band for all 47 rows makes the box hold the whole 2256 pixels, while the bands of 48 can
  // be served from smaller windows. Equal pixels show that a row doesn't depend on the window it
  // was drawn in.
  const QImage big = Tall(&JukeboxScreen::Picture_Playlist, PlaylistRowsHeight(j.screen));
  EXPECT_EQ(small, big);
}

TEST_F(PlaylistPainterTest, DefaultThemeProbe) {
  Queue(3);
  j.s.queue.PlaylistSelected = 1;
  Paint();
  const QImage normal = Tall(&JukeboxScreen::Picture_Playlist);
  const QImage hilight = Tall(&JukeboxScreen::Picture_PlaylistHilight);
  // Every row's background is playlist.png at the viewport's place (24, 66).
  const QImage block = test::SkinAt(j.s.skins.PngPlaylist, {480, 360});
  EXPECT_EQ(normal.pixel(400, 48 + 45), block.pixel(24 + 400, 66 + 45));
  EXPECT_EQ(normal.pixel(400, 6 * 48 + 45), block.pixel(24 + 400, 66 + 45));
  EXPECT_NE(hilight.pixel(200, 2), normal.pixel(200, 2));
  // Row 2: the title is left in its box (5, 48 + 4, 427 x 24), the artist below it.
  PictureBox background(432, 48);
  // The same row without text: what differs from it in the painted row is the lettering alone.
  j.s.skins.PngPlaylist.Render(background.hDC(), 0, 0, 432, 48, 24, 66, 432, 48, 100, true, true);
  const QImage row = Row(normal, 1, 48);
  const QRect title = test::Difference(row, background.image(), QRect(0, 0, 432, 24));
  const QRect artist = test::Difference(row, background.image(), QRect(0, 26, 432, 22));
  ASSERT_FALSE(title.isEmpty());
  ASSERT_FALSE(artist.isEmpty());
  EXPECT_NEAR(title.left(), 6, 2);
  EXPECT_NEAR(title.center().y(), 4 + 12, 3);
  EXPECT_NEAR(artist.center().y(), 26 + 12, 3);
  QImage shot = normal.copy(0, 0, 432, 10 * 48);
  // The touch copy's box only carries the pictures to Shot here, after the checks are done.
  j.screen.Picture_PlaylistTmp.SetPicture(shot);
  PainterJukebox::Shot(j.screen.Picture_PlaylistTmp, "queue_rows");
  j.screen.Picture_PlaylistTmp.SetPicture(hilight.copy(0, 0, 432, 10 * 48));
  PainterJukebox::Shot(j.screen.Picture_PlaylistTmp, "queue_rows_hilight");
}

}  // namespace
}  // namespace melodeck
