#include "render/playback_view.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "render/playlist_rows.h"

namespace melodeck {
namespace {

// Queue rows of 20 design pixels, each its own colour; the highlighted twin in other colours.
class QueueTransitionTest : public ::testing::TestWithParam<double> {
 protected:
  static constexpr int kRow = 20;
  static QColor Row(int entry, bool hilight) { return QColor(hilight ? 200 : 10 * entry, 30 + 20 * entry, 7); }
  void SetUp() override {
    const double scale = GetParam();
    s.theme.ScaleX = s.theme.ScaleY = scale;
    s.theme.BlockPlaylistX = 100;
    s.theme.BlockPlaylistY = 40;
    s.theme.BlockPlaylistPlaylist.Box = {10, 20, 120, 5 * kRow};
    s.skins.PngPlaylistPlaylistHilight.InitializeDIB(120, kRow);
    s.queue.PlaylistCount = 8;
    s.queue.PlaylistPlaying = 2;
    HoldRowsFrom(1);
    screen.Picture_Main.Move(0, 0, 600, 400);
  }
  // The queue boxes as DrawPlaylist leaves them, holding the rows from `first` on: row k of
  // the queue's tall picture (entry k + 1) at y = (k - first) * kRow of the boxes.
  void HoldRowsFrom(int first) {
    PlaylistRows& rows = screen.playlistRows;
    rows.rowWidth = 120;
    rows.rowHeight = kRow;
    rows.rowCount = s.queue.PlaylistCount + 7;
    rows.firstRow = first;
    rows.heldRows = rows.rowCount - first;
    for (PictureBox* b : {&screen.Picture_Playlist, &screen.Picture_PlaylistHilight}) {
      b->SetSize(120, rows.heldRows * kRow);
      QImage image(b->Width(), b->Height(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::black);
      QPainter painter(&image);
      for (int k = first; k < s.queue.PlaylistCount; ++k)
        painter.fillRect(0, (k - first) * kRow, 120, kRow, Row(k + 1, b == &screen.Picture_PlaylistHilight));
      painter.end();
      b->SetPicture(image);
    }
  }
  QColor At(int x, int y) { return screen.Picture_Main.image().pixelColor(x, y); }
  // The colour of every line of the band of the queue box from design offset `from` for
  // `rows` rows (the band's first and last surface lines included).
  void ExpectBand(double from, int entry, bool hilight) {
    const PixelRect box = QueueBoxRect(s);
    const double scale = GetParam();
    const int top = box.y + int(std::lrint(from * scale));
    const int bottom = box.y + int(std::lrint((from + kRow) * scale)) - 1;
    for (int y : {top, (top + bottom) / 2, bottom})
      for (int x : {box.x, box.x + box.w / 2, box.x + box.w - 1})
        ASSERT_EQ(At(x, y), Row(entry, hilight)) << "scale " << scale << " y " << y << " x " << x;
  }

  JukeboxState s;
  JukeboxScreen screen;
};

TEST_P(QueueTransitionTest, SlideMovesExactlyOneRowAndTheBlinkShowsTheNextEntry) {
  const PixelRect box = QueueBoxRect(s);
  EXPECT_EQ(box, (PixelRect{int(std::lrint(110 * GetParam())), int(std::lrint(60 * GetParam())),
                            int(std::lrint(120 * GetParam())), int(std::lrint(100 * GetParam()))}));
  DrawQueueSlide(s, screen, kRow / 2);  // half way: half of the playing row still shows
  ExpectBand(kRow / 2.0, 3, false);
  DrawQueueSlide(s, screen, kRow);  // the end of the slide: the next entry on top
  ExpectBand(0, 3, false);
  ExpectBand(kRow, 4, false);
  DrawQueueBlink(s, screen, true);
  ExpectBand(0, 3, true);
  ExpectBand(kRow, 4, false);  // only the row blinks
  DrawQueueBlink(s, screen, false);
  ExpectBand(0, 3, false);
  // Nothing is drawn outside the queue box.
  EXPECT_EQ(At(box.x - 1, box.y), QColor(Qt::black));
  EXPECT_EQ(At(box.x, box.y + box.h), QColor(Qt::black));
}

TEST_P(QueueTransitionTest, NothingPlayedYetSlidesFromAboveTheFirstRow) {
  s.queue.PlaylistPlaying = 0;
  HoldRowsFrom(0);
  DrawQueueSlide(s, screen, kRow / 2);  // the source starts above the rows: that part draws nothing
  EXPECT_EQ(At(QueueBoxRect(s).x + 5, QueueBoxRect(s).y), QColor(Qt::black));
  ExpectBand(kRow / 2.0, 1, false);
  DrawQueueBlink(s, screen, true);
  ExpectBand(0, 1, true);
}

INSTANTIATE_TEST_SUITE_P(Scales, QueueTransitionTest, ::testing::Values(1.0, 1.5, 0.75));

}  // namespace
}  // namespace melodeck
