/*
 * Checks a black, frameless window laid right of the primary screen and the picture box in it that
 * carries the video. The tests pass Primary as the screen size, so the results don't depend on the
 * real display, and build their settings with VideoAt. The window and its picture exist from Show
 * to Unload, so pointers taken from them must be fetched again after an unload. The last test
 * renders a short clip to follow who holds the video's widget across that cycle.
 */
#include "keyboard/form_video.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "platform/audio_fixtures.h"
#include "platform/media/filgraph.h"

namespace melodeck {
namespace {

QSize Primary() { return {1920, 1080}; }

// Values stay text so that a case can pass empty or malformed ones. Left and top are desktop
// coordinates, not offsets in the window.
Configuration VideoAt(const char* left, const char* top, const char* width, const char* height) {
  Configuration c;
  c.VideoPositionLeft = left;
  c.VideoPositionTop = top;
  c.VideoPositionWidth = width;
  c.VideoPositionHeight = height;
  return c;
}

TEST(FormVideo, CoversTheSecondScreenWithThePictureAtTheVideoPosition) {
  FormVideoWindow window(&Primary);
  EXPECT_FALSE(window.Loaded());
  EXPECT_EQ(window.Picture_Video(), nullptr);

  window.Show(VideoAt("2020", "50", "800", "600"));
  ASSERT_TRUE(window.Loaded());
  Form_Video* f = window.window();
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->geometry(), QRect(1920, 0, 1920, 1080));
  ScreenPictureBox* picture = window.Picture_Video();
  ASSERT_EQ(picture, &f->Picture_Video);
  // The window starts at x = 1920, the primary screen's width, so a left of 2020 becomes 2020 -
  // 1920 = 100 inside it.
  EXPECT_EQ(picture->geometry(), QRect(100, 50, 800, 600));
  EXPECT_EQ(f->mapToGlobal(picture->pos()), QPoint(2020, 50));  // exactly where the settings say
  EXPECT_EQ(picture->Width(), 800);
  EXPECT_EQ(picture->Height(), 600);
  EXPECT_EQ(QColor(picture->image().pixel(400, 300)), QColor(Qt::black));
  EXPECT_EQ(f->palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_EQ(f->windowTitle(), "Form1");
  EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
  // The window type spans several bits, so it is masked and compared whole; a plain bit test
  // against Qt::Tool would also pass for an ordinary window.
  EXPECT_EQ(f->windowFlags() & Qt::WindowType_Mask, Qt::Tool);  // no task-bar entry
  EXPECT_TRUE(f->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_NE(QApplication::activeWindow(), f);

  // Showing a shown window changes nothing, whatever the settings say now.
  window.Show(VideoAt("2920", "0", "640", "480"));
  EXPECT_EQ(window.window(), f);
  EXPECT_EQ(picture->geometry(), QRect(100, 50, 800, 600));

  // Made again after an unload, it takes the settings of that moment.
  window.Unload();
  EXPECT_FALSE(window.Loaded());
  EXPECT_EQ(window.Picture_Video(), nullptr);
  window.Show(VideoAt("2920", "0", "640", "480"));
  ASSERT_TRUE(window.Loaded());
  EXPECT_EQ(window.Picture_Video()->geometry(), QRect(1000, 0, 640, 480));
}

// Top, width and height count together: if one of them has no leading number, the picture fills
// the window from (0, 0) and left is ignored too. Sizes are cut to the screen's 1920 x 1080
// without taking off the offset, and a negative top is kept.
TEST(FormVideo, WithoutATopWidthOrHeightTheVideoTakesTheWholeWindow) {
  struct {
    const char* name;
    Configuration config;
    QRect picture;
  } cases[] = {
      {"numbers", VideoAt("2020", "50", "800", "600"), {100, 50, 800, 600}},
      {"numbers followed by text", VideoAt("2020px", "50px", "800 ", " 600x"), {100, 50, 800, 600}},
      {"empty top", VideoAt("2020", "", "800", "600"), {0, 0, 1920, 1080}},
      {"text as width", VideoAt("2020", "50", "wide", "600"), {0, 0, 1920, 1080}},
      {"empty height", VideoAt("2020", "50", "800", ""), {0, 0, 1920, 1080}},
      {"nothing", VideoAt("2020", "", "", ""), {0, 0, 1920, 1080}},
      {"larger than the screen", VideoAt("2020", "-20", "99999", "99999"), {100, -20, 1920, 1080}},
  };
  for (const auto& c : cases) {
    // A new window for each case, because Show does nothing while one is loaded.
    FormVideoWindow window(&Primary);
    window.Show(c.config);
    ASSERT_TRUE(window.Loaded()) << c.name;
    EXPECT_EQ(window.Picture_Video()->geometry(), c.picture) << c.name;
  }
}

// Left must be strictly greater than the screen width: 1920 still counts as the primary screen,
// 1921 doesn't. Text without a leading number shows nothing.
TEST(FormVideo, ShowsWhenTheVideoPositionLiesBeyondThePrimaryScreen) {
  struct {
    const char* left;
    bool shown;
  } cases[] = {{"1920", false}, {"", false}, {"abc", false}, {"2020", true}, {"1921px", true}};
  for (const auto& c : cases) {
    FormVideoWindow window(&Primary);
    const Configuration config = VideoAt(c.left, "0", "800", "600");
    // As start-up and the settings' return show it.
    if (VideoOnSecondScreen(config, Primary().width())) window.Show(config);
    EXPECT_EQ(window.Loaded(), c.shown) << c.left;
    EXPECT_EQ(window.Loaded() && window.window()->isVisible(), c.shown) << c.left;
  }
}

// Makes a clip of 10 red frames: 0.4 seconds at 25 frames a second.
bool MakeVideo(const QString& dir) {
  return test::RunFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=160x120:r=25:d=0.4", "-c:v", "mpeg4", dir + "/v.avi"});
}

TEST(FormVideo, AVideoShownInTheWindowOutlivesItsUnload) {
  const QString fixtures = test::FixtureFolder("form-video-1", &MakeVideo);
  ASSERT_FALSE(fixtures.isEmpty());
  FilgraphManager graph;
  ASSERT_TRUE(graph.RenderFile(fixtures + "/v.avi"));
  FormVideoWindow window(&Primary);
  window.Show(VideoAt("2020", "50", "800", "600"));
  graph.SetOwner(window.Picture_Video()->hWnd());
  const QList<QWidget*> shown = window.Picture_Video()->findChildren<QWidget*>();
  ASSERT_EQ(shown.size(), 1);
  // QPointer turns null when its widget is deleted, which lets the test tell a detached widget
  // from a destroyed one.
  QPointer<QWidget> view = shown[0];
  EXPECT_TRUE(view->isVisible());

  // Qt deletes a widget's children with it, so the view must be taken out of the picture box
  // before the box goes.
  window.Unload();
  ASSERT_FALSE(view.isNull());  // the graph still holds it
  EXPECT_EQ(view->parentWidget(), nullptr);
  EXPECT_FALSE(view->isVisible());

  window.Show(VideoAt("2020", "50", "800", "600"));
  // The second Show made a new picture box with its own handle, so the graph must be given its
  // owner again; the same view then moves in.
  graph.SetOwner(window.Picture_Video()->hWnd());
  EXPECT_EQ(view->parentWidget(), window.Picture_Video());
  EXPECT_TRUE(view->isVisible());
}

}  // namespace
}  // namespace melodeck
