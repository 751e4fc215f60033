/*
 * Checks where DrawMiniVideo puts a playing video: over the command block of the main surface, in
 * the main video view when that is visible, or in the second monitor's window. The fake graph
 * records the owner and rectangle it is given and paints nothing, so the restored command skin can
 * be probed underneath. The configured left position is compared with a primary screen fixed at
 * 1280 pixels wide to choose the second monitor, which then wins over the visible view.
 */
#include "render/painters.h"

#include "model/video_window.h"
#include "render/painter_fixture.h"
#include "support/fake_media_engine.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

using test::FakeMediaGraph;
using test::PainterJukebox;

// The second monitor's window, made on first use.
class FakeVideoHost : public VideoWindowHost {
 public:
  // Shown again, the box is reused and put back to 800 x 450, the size that the graph is expected
  // to fill.
  void Show(const Configuration&) override {
    ++shows;
    if (!box) box = std::make_unique<ScreenPictureBox>();
    box->Move(0, 0, 800, 450);
  }
  void Unload() override { box.reset(); }
  bool Loaded() const override { return box != nullptr; }
  // Null until Show has run and again after Unload.
  ScreenPictureBox* Picture_Video() override { return box.get(); }
  std::unique_ptr<ScreenPictureBox> box;
  int shows = 0;
};

class MiniVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graph->video = true;
    graph->file = "/m/clip.avi";
    j.s.playback.Video.VideoWindow = graph;
    j.screen.Form_Video = &host;
    window.resize(1920, 1080);
    // A QWidget deletes its children when it is destroyed, but these boxes belong to j, so they
    // have to be gone before the window is.
    j.screen.Picture_Main.setParent(&window);
    j.screen.Picture_MainVideo.setParent(&window);
    j.screen.Picture_MainVideo.Move(100, 50, 640, 360);
    // A fixed size keeps the choice of screen independent of the monitor the tests run on.
    j.screen.PrimaryScreenPixels = [] { return QSize(1280, 1024); };
  }

  QWidget window;  // holds the screen's boxes; made first, so it goes last
  PainterJukebox j;
  std::shared_ptr<FakeMediaGraph> graph = std::make_shared<FakeMediaGraph>();
  FakeVideoHost host;
};

TEST_F(MiniVideoTest, InsideTheCommandBlock) {
  // The example: block at 700, 400, scale 1.5, command rows 300 x 200.
  ThemeModel& t = j.s.theme;
  t.BlockCommandX = 700;
  t.BlockCommandY = 400;
  t.ScaleX = t.ScaleY = 1.5;
  j.screen.Picture_Command.SetSize(300, 200);
  PictureBox& main = j.screen.Picture_Main;
  main.SetBackColor(QColor(255, 0, 255));
  main.Cls();
  DrawMiniVideo(j.s, j.screen);
  EXPECT_EQ(graph->style, 0x6000000);
  EXPECT_EQ(graph->left, 1060);  // 1060.5 to the even 1060
  // The rows scale to 450 x 300, and 10.5 comes off each side: 450 - 21 = 429 and 300 - 21 = 279.
  EXPECT_EQ(graph->width, 429);
  EXPECT_EQ(graph->height, 279);
  EXPECT_EQ(graph->top, 610 + (429 - 279) / 2);  // 610.5 -> 610, then moved down
  EXPECT_EQ(graph->owner, j.screen.Picture_Main.hWnd());
  // The command skin is back at 1050, 600 (720 x 540) before the video goes over it.
  const QImage skin = test::SkinAt(j.s.skins.PngCommand, {480, 360});
  EXPECT_EQ(main.image().pixel(1049, 599), qRgb(255, 0, 255));
  EXPECT_NE(main.image().pixel(1050 + 3, 600 + 3), qRgb(255, 0, 255));
  EXPECT_EQ(main.image().pixel(1050 + 360, 600 + 270), skin.pixel(240, 180));
  EXPECT_EQ(host.shows, 0);
}

// Rows 10 high leave no room once the margins are taken off, so the height is held at 1 instead of
// going to zero or below.
TEST_F(MiniVideoTest, ShortCommandGroupStillGivesAWindow) {
  j.screen.Picture_Command.SetSize(480, 10);
  DrawMiniVideo(j.s, j.screen);
  EXPECT_EQ(graph->height, 1);
  EXPECT_GE(graph->width, 1);
}

TEST_F(MiniVideoTest, VisibleViewTakesTheWindow) {
  j.screen.Picture_MainVideo.SetVisible(true);
  // Values that can't be right, so that the zeros below must have been written. They are relative
  // to the view, not to its place at 100, 50.
  graph->left = graph->top = 99;
  DrawMiniVideo(j.s, j.screen);
  EXPECT_EQ(graph->left, 0);
  EXPECT_EQ(graph->top, 0);
  EXPECT_EQ(graph->width, 640);
  EXPECT_EQ(graph->height, 360);
  EXPECT_EQ(graph->owner, j.screen.Picture_MainVideo.hWnd());
}

// The left edge must lie beyond the primary width: 1280 stays, 1281 goes to the second screen.
// Text is read up to its first non-digit, so "1281px" counts as 1281, while "" and "abc" choose
// the primary.
TEST_F(MiniVideoTest, SecondScreenTable) {
  struct Case {
    QString left;
    bool visible;
    bool second;
  } cases[] = {
      {"1920", false, true}, {"1920", true, true},  {"1280", false, false}, {"1280", true, false},
      {"", false, false},    {"abc", true, false},  {"1281px", false, true},
  };
  for (const Case& c : cases) {
    // Dropping the window and the owner keeps a row from passing on what the row before it left.
    host.Unload();
    graph->owner = nullptr;
    j.s.config.VideoPositionLeft = c.left;
    j.screen.Picture_MainVideo.SetVisible(c.visible);
    ScreenPictureBox& main = j.screen.Picture_Main;
    main.SetBackColor(QColor(255, 0, 255));
    main.Cls();
    DrawMiniVideo(j.s, j.screen);
    // Read after the draw, since the host's box doesn't exist until Show has made it.
    QWidget* expected = c.second ? static_cast<QWidget*>(host.box.get())
                                 : (c.visible ? j.screen.Picture_MainVideo.hWnd() : main.hWnd());
    ASSERT_NE(expected, nullptr) << c.left;
    EXPECT_EQ(graph->owner, expected) << c.left << c.visible;
    if (c.second) {
      EXPECT_EQ(graph->width, 800);
      EXPECT_EQ(graph->height, 450);
    }
    // With the view hidden the command block is restored first, whatever the screen.
    const bool restored = main.image().pixel(1440 + 240, 720 + 180) != qRgb(255, 0, 255);
    EXPECT_EQ(restored, !c.visible) << c.left << c.visible;
  }
}

TEST_F(MiniVideoTest, FileWithoutPicturesIsLeftAlone) {
  graph->video = false;
  PictureBox& main = j.screen.Picture_Main;
  main.SetBackColor(QColor(255, 0, 255));
  main.Cls();
  DrawMiniVideo(j.s, j.screen);
  EXPECT_EQ(graph->owner, nullptr);
  EXPECT_EQ(graph->width, 0);
  EXPECT_EQ(main.image().pixel(1440 + 240, 720 + 180), qRgb(255, 0, 255));
  // The test still holds its own reference to the graph; just the jukebox's is dropped.
  j.s.playback.Video.VideoWindow.reset();  // no graph at all
  DrawMiniVideo(j.s, j.screen);
  EXPECT_EQ(host.shows, 0);
}

}  // namespace
}  // namespace melodeck
