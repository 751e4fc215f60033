/*
 * Plays short generated clips through FilgraphManager and checks its position, state and visible
 * picture against real time. The clips are made with ffmpeg when a suite starts; each test then
 * opens the BASS output, renders a clip by name, drives the graph and closes BASS again. The
 * graphs live inside the test bodies, so they are gone before TearDown frees BASS. Picture tests
 * grab the owner widget and reduce one pixel to a letter, and as a clip is red, then green, then
 * blue, that letter tells which third is showing.
 */
#include "platform/audio/bass.h"
#include "platform/media/filgraph.h"

#include "audio_fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QThread>
#include <QWidget>

#include <chrono>
#include <memory>
#include <random>

namespace melodeck {
namespace {

using test::WaitUntil;

// The runs are chained with &&, so the first ffmpeg failure ends the chain and gives false.
bool MakeFixtures(const QString& dir) {
  auto at = [&dir](const char* name) { return dir + "/" + name; };
  // 1.8 s of pictures: 0.6 s red, 0.6 s green, 0.6 s blue, with a tone.
  const QStringList thirds = {"-f", "lavfi", "-i", "color=c=red:s=160x120:r=25:d=0.6",
                              "-f", "lavfi", "-i", "color=c=lime:s=160x120:r=25:d=0.6",
                              "-f", "lavfi", "-i", "color=c=blue:s=160x120:r=25:d=0.6"};
  // 1.8 s is three times 0.6 s, so the tone ends together with the pictures.
  const QStringList tone = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1.8"};
  const QStringList video = {"-filter_complex", "[0][1][2]concat=n=3:v=1:a=0[v]", "-map", "[v]"};
  // The order matters: ffmpeg numbers its inputs as they come, so the colours are 0, 1 and 2, as
  // the filter expects, and the tone is 3, as "-map 3" expects.
  const QStringList withTone = thirds + tone + video + QStringList{"-map", "3"};
  return test::RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=660:sample_rate=44100:duration=0.5", "-ac", "2",
                          at("effect.mp3")}) &&
         test::RunFfmpeg(withTone + QStringList{"-c:v", "mpeg4", "-q:v", "3", "-c:a", "libmp3lame", at("v.avi")}) &&
         test::RunFfmpeg(withTone + QStringList{"-c:v", "mpeg1video", "-q:v", "3", "-c:a", "mp2", "-f", "mpeg", at("v.mpg")}) &&
         test::RunFfmpeg(withTone + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                                                "aac", at("v.mp4")}) &&
         test::RunFfmpeg(thirds + video + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                                      at("silent.mp4")}) &&
         test::RunFfmpeg(tone + QStringList{"-c:a", "aac", at("sound.mp4")}) &&
         // An MP3 with a cover picture in its tag: still a sound, not a video.
         test::RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=660:sample_rate=44100:duration=0.5", "-f", "lavfi", "-i",
                          "color=c=red:s=32x32:d=0.04", "-map", "0", "-map", "1", "-frames:v", "1", "-c:v", "mjpeg",
                          "-disposition:v:0", "attached_pic", "-id3v2_version", "3", at("cover.mp3")});
}

// Which of the three colours a pixel is (or '?' and 'k' for black).
char ColourOf(QRgb c) {
  // The limits leave room for what lossy coding does to a colour, with a gap between them: (230,
  // 20, 15) is 'r', but a mixture such as (128, 128, 0) passes no test and gives '?'.
  const int r = qRed(c), g = qGreen(c), b = qBlue(c);
  if (r < 40 && g < 40 && b < 40) return 'k';
  if (r > 180 && g < 80 && b < 80) return 'r';
  if (g > 180 && r < 80 && b < 80) return 'g';
  if (b > 180 && r < 80 && g < 80) return 'b';
  return '?';
}

class MediaGraphTest : public ::testing::Test {
 protected:
  // The parameterised suite derived from this class inherits this function, so it runs for that
  // suite too and sets the same static path.
  static void SetUpTestSuite() { fixtures_ = test::FixtureFolder("media-graph-2", &MakeFixtures); }
  void SetUp() override {
    ASSERT_FALSE(fixtures_.isEmpty());
    // A failed assertion here skips the test body, but TearDown still runs.
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
  }
  void TearDown() override { BASS_Free(); }

  static QString Fixture(const QString& name) { return fixtures_ + "/" + name; }
  // Gives null when the file does not render, so callers assert the result before they use it.
  static std::shared_ptr<FilgraphManager> Render(const QString& name) {
    auto g = std::make_shared<FilgraphManager>();
    return g->RenderFile(Fixture(name)) ? g : nullptr;
  }
  // The colour at (x, y) of what the owner shows now.
  static char Shown(QWidget& owner, int x, int y) { return ColourOf(owner.grab().toImage().pixel(x, y)); }

  static QString fixtures_;
};
QString MediaGraphTest::fixtures_;

TEST_F(MediaGraphTest, EffectPlaysFromItsStartAndHoldsAtItsEnd) {
  auto cover = Render("cover.mp3");
  ASSERT_TRUE(cover);
  EXPECT_FALSE(cover->HasVideo());
  EXPECT_DOUBLE_EQ(cover->Duration(), 0.5);

  auto effect = Render("effect.mp3");
  ASSERT_TRUE(effect);
  EXPECT_FALSE(effect->HasVideo());
  // MP3 stores whole frames of 1152 samples. Half a second is 22050 samples, between 19 frames
  // (21888) and 20 (23040), so a length rounded to frames would fail this nearly exact comparison.
  EXPECT_DOUBLE_EQ(effect->Duration(), 0.5);
  EXPECT_EQ(effect->GetState(), State_Stopped);
  // The second round shows that setting the position to 0 makes a graph that has reached its end
  // play again.
  for (int play = 0; play < 2; ++play) {
    SCOPED_TRACE(play);
    effect->SetCurrentPosition(0);
    EXPECT_EQ(effect->CurrentPosition(), 0.0);
    effect->Run();
    EXPECT_EQ(effect->GetState(), State_Running);
    ASSERT_TRUE(WaitUntil([&] { return effect->CurrentPosition() > 0; }));
    // Compared exactly: the position has to land on the duration itself, not just near it.
    ASSERT_TRUE(WaitUntil([&] { return effect->CurrentPosition() == effect->Duration(); }));
    // Run again without setting the position: nothing plays, the end holds.
    effect->Run();
    QThread::msleep(80);
    EXPECT_EQ(effect->CurrentPosition(), effect->Duration());
  }
  effect->Stop();
  EXPECT_EQ(effect->GetState(), State_Stopped);
  EXPECT_EQ(effect->CurrentPosition(), effect->Duration());  // Stop does not rewind
}

TEST_F(MediaGraphTest, FilesThatCannotRenderPlayNothing) {
  test::TempFolder dir;
  // A fixed seed gives the same noise in each run, so a failure can be repeated.
  std::mt19937 rng(11);
  QByteArray noise(16384, 0);
  for (char& c : noise) c = static_cast<char>(rng());
  QWidget owner;
  // The last path is the folder itself: it exists, but is no file to read.
  for (const QString& path : {dir.file("missing.avi"), dir.write("empty.avi", {}), dir.write("text.mp4", "no video\n"),
                              dir.write("noise.mpg", noise), dir.write("noise.mp3", noise), dir.path()}) {
    SCOPED_TRACE(path.toStdString());
    FilgraphManager g;
    EXPECT_FALSE(g.RenderFile(path));
    // From here on the graph has nothing to play. Each call must still be accepted, leaving state,
    // position and duration at rest, while a placement value such as the width is kept.
    g.SetOwner(&owner);
    g.SetWidth(100);
    g.SetCurrentPosition(0);
    g.Run();
    EXPECT_EQ(g.GetState(), State_Stopped);
    EXPECT_EQ(g.CurrentPosition(), 0.0);
    EXPECT_EQ(g.Duration(), 0.0);
    g.Pause();
    g.Stop();
    EXPECT_EQ(g.Width(), 100);
  }
  EXPECT_TRUE(owner.findChildren<QWidget*>().isEmpty());
}

class MediaVideoTest : public MediaGraphTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MediaVideoTest, FramesShowScaledToFitOnTheSoundClock) {
  QWidget owner;
  owner.resize(400, 200);
  owner.show();
  auto g = Render(GetParam());
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->HasVideo());
  EXPECT_NEAR(g->Duration(), 1.8, 0.1);
  EXPECT_EQ(g->Width(), 160);  // the video's own size until placed
  EXPECT_EQ(g->Height(), 120);
  // Placed as the video view does it: a window twice as wide as the picture's proportions.
  g->SetWindowStyle(0x6000000);
  g->SetLeft(40);
  g->SetWidth(320);
  g->SetHeight(120);
  g->SetTop(20);
  // The owner comes after the placement, so values set while there is no owner have to survive
  // until the window gets one.
  g->SetOwner(&owner);
  EXPECT_EQ(g->WindowStyle(), 0x6000000);
  EXPECT_EQ(g->Left(), 40);
  EXPECT_EQ(g->Top(), 20);
  EXPECT_EQ(g->Width(), 320);
  EXPECT_EQ(g->Height(), 120);
  EXPECT_EQ(g->Owner(), &owner);
  g->SetCurrentPosition(0);
  g->Run();

  // The picture (160 x 120 after scaling) sits in the middle, black bars left and right.
  const int cx = 40 + 160, cy = 20 + 60;
  // What shows while the position is well inside a third (a frame may lag a little).
  auto during = [&](double from, double to) {
    char seen = '-';
    EXPECT_TRUE(WaitUntil([&] {
      // The position is read on both sides of the grab, and the colour counts only if both
      // readings fit the range. With a range ending at 0.5, a grab from 0.48 to 0.52 is dropped,
      // as the picture may belong to either moment.
      const double before = g->CurrentPosition();
      const char c = Shown(owner, cx, cy);
      const double after = g->CurrentPosition();
      if (before >= from && after <= to) seen = c;
      // Also ends once the range has passed. The result is then '-', which fails the caller's
      // comparison at once instead of waiting for a timeout.
      return seen != '-' || before > to;
    }));
    return seen;
  };
  // Red lasts from 0 to 0.6 and green from 0.6 to 1.2, so both ranges start 0.15 s after their
  // colour does and end 0.1 s before it goes.
  EXPECT_EQ(during(0.15, 0.5), 'r');
  // The scale is the smaller of 320/160 and 120/120, so 1. The picture covers columns 80 to 239 of
  // the window, and columns 20 and 300 fall in the bars.
  EXPECT_EQ(Shown(owner, 40 + 20, cy), 'k');
  EXPECT_EQ(Shown(owner, 40 + 300, cy), 'k');
  EXPECT_EQ(during(0.75, 1.1), 'g');

  // At its end the position holds at the duration and the last frame stays.
  ASSERT_TRUE(WaitUntil([&] { return g->CurrentPosition() == g->Duration(); }));
  QThread::msleep(100);
  EXPECT_EQ(g->CurrentPosition(), g->Duration());
  EXPECT_EQ(Shown(owner, cx, cy), 'b');
  // Reaching the end does not change the state: the graph counts as running until it is told
  // otherwise.
  EXPECT_EQ(g->GetState(), State_Running);
}

// silent.mp4 has no sound track, so the same timing must hold where there is no sound to follow.
INSTANTIATE_TEST_SUITE_P(Formats, MediaVideoTest, ::testing::Values("v.avi", "v.mpg", "v.mp4", "silent.mp4"));

TEST_F(MediaGraphTest, SeekShowsTheFrameThereEvenWhilePaused) {
  QWidget owner;
  owner.resize(160, 120);
  owner.show();
  auto g = Render("v.mp4");
  ASSERT_TRUE(g);
  g->SetOwner(&owner);
  g->Pause();
  ASSERT_TRUE(WaitUntil([&] { return Shown(owner, 80, 60) == 'r'; }));  // the first frame, before Run
  g->SetCurrentPosition(1.5);
  EXPECT_DOUBLE_EQ(g->CurrentPosition(), 1.5);
  ASSERT_TRUE(WaitUntil([&] { return Shown(owner, 80, 60) == 'b'; }));
  // At 25 frames a second, 1.5 lies between the frames at 1.48 and 1.52. The position must stay
  // the one asked for, not become that of the frame shown.
  EXPECT_DOUBLE_EQ(g->CurrentPosition(), 1.5);
  g->SetCurrentPosition(0.9);
  ASSERT_TRUE(WaitUntil([&] { return Shown(owner, 80, 60) == 'g'; }));
  // Stop keeps the position; the player sets it back to 0 itself.
  g->Run();
  // Play resumes from 0.9, so passing 1.0 proves that the position moved before Stop.
  ASSERT_TRUE(WaitUntil([&] { return g->CurrentPosition() > 1.0; }));
  g->Stop();
  const double stopped = g->CurrentPosition();
  QThread::msleep(100);
  EXPECT_EQ(g->CurrentPosition(), stopped);
}

TEST_F(MediaGraphTest, WindowMovesBetweenOwnersAndSurvivesThem) {
  auto g = Render("v.avi");
  ASSERT_TRUE(g);
  QWidget first;
  QWidget second;
  g->SetOwner(&first);
  ASSERT_EQ(first.findChildren<QWidget*>().size(), 1);
  g->SetOwner(&second);
  EXPECT_TRUE(first.findChildren<QWidget*>().isEmpty());
  ASSERT_EQ(second.findChildren<QWidget*>().size(), 1);
  // Valid while the view lives. It is not used after the third owner goes, because Qt deletes a
  // widget's children with it.
  QWidget* view = second.findChildren<QWidget*>().front();
  second.show();
  // Qt reports a child as visible only when its parents are shown too, hence second.show() first.
  EXPECT_TRUE(view->isVisible());
  g->SetVisible(false);
  EXPECT_FALSE(g->Visible());
  EXPECT_FALSE(view->isVisible());
  g->SetVisible(true);
  EXPECT_TRUE(view->isVisible());
  g->SetLeft(5);
  g->SetTop(6);
  g->SetWidth(70);
  g->SetHeight(80);
  EXPECT_EQ(view->geometry(), QRect(5, 6, 70, 80));
  {
    auto third = std::make_unique<QWidget>();
    g->SetOwner(third.get());
    g->Run();
  }  // the owner goes first: the graph carries on without a window
  // The graph must notice by itself that its owner is gone; a kept pointer would dangle.
  EXPECT_EQ(g->Owner(), nullptr);
  EXPECT_GE(g->CurrentPosition(), 0.0);
  g->SetOwner(&first);
  EXPECT_EQ(first.findChildren<QWidget*>().size(), 1);
  // Released by hand because both remaining widgets were declared after the graph and would
  // otherwise be destroyed before it.
  g.reset();
  EXPECT_TRUE(first.findChildren<QWidget*>().isEmpty());  // released with the graph

  // A file without pictures has no window to show, but keeps what is set.
  auto sound = Render("sound.mp4");
  ASSERT_TRUE(sound);
  EXPECT_FALSE(sound->HasVideo());
  EXPECT_NEAR(sound->Duration(), 1.8, 0.05);
  sound->SetOwner(&first);
  sound->SetLeft(3);
  sound->SetHeight(9);
  EXPECT_EQ(sound->Owner(), &first);
  EXPECT_EQ(sound->Left(), 3);
  EXPECT_EQ(sound->Height(), 9);
  EXPECT_TRUE(first.findChildren<QWidget*>().isEmpty());
}

TEST_F(MediaGraphTest, ReleasingGraphsLeavesNoThread) {
  QWidget owner;
  owner.show();
  // Counted after the window is shown and BASS is open, so threads started by those are part of
  // the baseline.
  const int before = test::ThreadCount();
  {
    auto video = Render("v.mp4");
    auto effect = Render("effect.mp3");
    ASSERT_TRUE(video && effect);
    video->SetOwner(&owner);
    video->Run();
    effect->Run();
    ASSERT_TRUE(WaitUntil([&] { return video->CurrentPosition() > 0.2; }));
  }
  // Threads may take a moment to end, hence the wait. Fewer than before is fine too, as an
  // unrelated thread may have ended meanwhile.
  EXPECT_TRUE(WaitUntil([&] { return test::ThreadCount() <= before; }, 5000)) << test::ThreadCount() << " vs " << before;
  EXPECT_TRUE(owner.findChildren<QWidget*>().isEmpty());
}

TEST_F(MediaGraphTest, VideoWhoseFileStopsAnsweringIsReleasedAtOnce) {
  test::TempFolder dir;
  QFile file(Fixture("v.avi"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray all = file.readAll();
  const int before = test::ThreadCount();
  {
    test::StalledFile stalled(dir.file("stalled.avi"), all.left(all.size() / 2));
    QWidget owner;
    auto graph = std::make_shared<FilgraphManager>();
    ASSERT_TRUE(graph->RenderFile(dir.file("stalled.avi")));
    graph->SetOwner(&owner);
    graph->Run();
    // Half the file is there: the player reads it all ahead, then waits for the rest.
    ASSERT_TRUE(WaitUntil([&] { return graph->CurrentPosition() > 0.2; }));
    const auto start = std::chrono::steady_clock::now();
    // This is the sole reference, so the destructor runs here and its time is what gets measured.
    // The file is still stalled, so a destructor that waited for the pending read would exceed the
    // limit.
    graph.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Must follow the measurement: with the file released earlier, a blocked read could finish and
    // hide a slow release.
    stalled.Release();
  }
  EXPECT_TRUE(WaitUntil([&] { return test::ThreadCount() <= before; }, 10000)) << test::ThreadCount() << " vs " << before;
}

}  // namespace
}  // namespace melodeck
