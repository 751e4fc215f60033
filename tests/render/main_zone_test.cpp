/*
 * Checks the main zone's drawing step by its pixels, its logged DrawText calls and the playback
 * fields it updates. Each skin is replaced by a single colour, so that one probed pixel tells
 * which skin a button or the background came from; the queue, the playing path, the cursor and the
 * switches are then varied, with a fresh fixture per row. The remaining time is tested as a plain
 * conversion first and then through DrawMainZone with a fake audio channel and a fake video graph.
 */
#include <gtest/gtest.h>

#include "render/composition_steps.h"
#include "render/placement.h"
#include "render/screen_fixture.h"
#include "support/fake_media_engine.h"

namespace melodeck {
namespace {

using test::ScreenFixture;

// Selected stands for an enabled button and unselected for a disabled one; the hilight pair is the
// same with the cursor on it. The five colours must stay distinct, or a probe could no longer tell
// the skins apart.
const QColor kPlain(90, 90, 90), kSelected(Qt::green), kSelectedHilight(Qt::yellow), kUnselected(Qt::red),
    kUnselectedHilight(Qt::magenta);

// Main skins of one colour each, so that a probe tells which one a button came from.
void SolidMainSkins(ScreenFixture& f) {
  ThemeSkins& k = f.s.skins;
  test::SolidSkin(k.PngMain, 480, 360, kPlain);
  test::SolidSkin(k.PngMainActiveSelected, 480, 360, kSelected);
  test::SolidSkin(k.PngMainActiveSelectedHilight, 480, 360, kSelectedHilight);
  test::SolidSkin(k.PngMainActiveUnselected, 480, 360, kUnselected);
  test::SolidSkin(k.PngMainActiveUnselectedHilight, 480, 360, kUnselectedHilight);
}

// Places the rectangle as the theme would, block origin and scale included, and reads 2 pixels in
// from its corner, clear of the edge and of text centred in the box. {0, 0, 10, 10} therefore
// probes the block's own background.
QColor Probe(ScreenFixture& f, const ButtonRect& r) {
  const ThemeModel& t = f.s.theme;
  const PixelRect p = PlaceInBlock(t, t.BlockMainX, t.BlockMainY, r);
  return QColor::fromRgba(f.MainPixel(p.x + 2, p.y + 2));
}

// Seconds are cut, not rounded: 119.6 gives 01:59. Minutes run on past an hour, so 6000 gives
// 100:00, and a negative time is held at 00:00.
TEST(MainZone, RemainTextTable) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{125.7, "02:05"}, {59, "00:59"},   {59.99, "00:59"},  {3599, "59:59"}, {119.6, "01:59"},
               {6000, "100:00"}, {0, "00:00"}, {-0.5, "00:00"}, {-119, "00:00"}};
  for (const Case& c : cases) EXPECT_EQ(RemainTextOf(c.seconds), c.text) << c.seconds;
  // NaN compares false with every number, so a test for negative values alone wouldn't catch it;
  // it has to give an empty text.
  EXPECT_EQ(RemainTextOf(std::numeric_limits<double>::quiet_NaN()), "");
}

// With nothing playing, a queued track enables play alone. With three queued and one playing, the
// other four are enabled and play is not. The cursor changes the shade without changing the
// enabling, so a disabled play under it takes the unselected hilight.
TEST(MainZone, ButtonSkinsByEnablingAndCursor) {
  struct Case {
    const char* name;
    int count;
    bool playing;
    const char* button;
    QColor preview, stop, play, pause, next;
  } cases[] = {
      {"empty queue, nothing playing", 0, false, "", kUnselected, kUnselected, kUnselected, kUnselected, kUnselected},
      {"one queued", 1, false, "", kUnselected, kUnselected, kSelected, kUnselected, kUnselected},
      {"three queued, playing", 3, true, "", kSelected, kSelected, kUnselected, kSelected, kSelected},
      // The cursor shows on its button whatever zone has the focus.
      {"cursor on stop, playing", 3, true, "stop", kSelected, kSelectedHilight, kUnselected, kSelected, kSelected},
      {"cursor on play, disabled", 3, true, "play", kSelected, kSelected, kUnselectedHilight, kSelected, kSelected},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    SolidMainSkins(f);
    for (int i = 0; i < c.count; ++i) f.s.queue.Append("/m/a.mp3", "a.mp3", 1, 0);
    // A path that isn't empty is what counts as playing for the buttons here; IsPlaying isn't
    // touched.
    f.s.playback.NowPlayingPath = c.playing ? "/m/a.mp3" : "";
    f.s.zone.CurrentButton = c.button;
    DrawMainZone(f.s, f.screen);
    const ThemeModel& t = f.s.theme;
    EXPECT_EQ(Probe(f, t.BlockMainBtnPreview), c.preview) << c.name;
    EXPECT_EQ(Probe(f, t.BlockMainBtnStop), c.stop) << c.name;
    EXPECT_EQ(Probe(f, t.BlockMainBtnPlay), c.play) << c.name;
    EXPECT_EQ(Probe(f, t.BlockMainBtnPause), c.pause) << c.name;
    EXPECT_EQ(Probe(f, t.BlockMainBtnNext), c.next) << c.name;
    EXPECT_EQ(Probe(f, {0, 0, 10, 10}), kPlain) << c.name;  // the background, without the focus
  }
}

TEST(MainZone, SwitchesAndFocus) {
  struct Case {
    const char* name;
    const char* show;
    const char* active;
    const char* zone;
    QColor background, button, box;
  } cases[] = {
      {"hidden", "false", "true", "list", Qt::black, Qt::black, Qt::black},
      {"empty switch is hidden", "", "true", "list", Qt::black, Qt::black, Qt::black},
      {"inactive: no buttons", "true", "false", "list", kPlain, kPlain, kPlain},
      // With the focus the boxes are still restored from main.png.
      {"focus", "true", "true", "main", kSelected, kUnselected, kPlain},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    SolidMainSkins(f);
    f.s.config.ShowMainZone = c.show;
    f.s.config.ActiveMainZone = c.active;
    f.s.zone.CurrentZone = c.zone;
    // A marker: it survives if the step returns early and is emptied if the step runs with nothing
    // playing.
    f.s.playback.RemainText = "12:34";
    DrawMainZone(f.s, f.screen);
    const ThemeModel& t = f.s.theme;
    // Black is the untouched surface, so it means that nothing was drawn there.
    EXPECT_EQ(Probe(f, {0, 0, 10, 10}), c.background) << c.name;
    EXPECT_EQ(Probe(f, t.BlockMainBtnStop), c.button) << c.name;
    EXPECT_EQ(Probe(f, t.BlockMainRemain.Box), c.box) << c.name;
    EXPECT_EQ(Probe(f, t.BlockMainInsertCoin.Box), c.box) << c.name;
    // Hidden, the step leaves the time as it was; shown, nothing plays and it is emptied.
    EXPECT_EQ(f.s.playback.RemainText, c.background == QColor(Qt::black) ? "12:34" : "") << c.name;
  }
}

TEST(MainZone, TextsScaledAndRoundedOnTheSurface) {
  // The width gives the smaller factor, 1280 / 1920 = 2/3 against 1024 / 1080, and it is used on
  // both axes, as the y of 94 shows.
  ScreenFixture f(1280, 1024);  // scale 2/3
  f.s.queue.Credits = 3;
  DrawMainZone(f.s, f.screen);
  // (1440 + 84) * 2/3 = 1016, 141 * 2/3 = 94, 144 * 2/3 = 96, 84 * 2/3 = 56, 32 pt * 2/3 = 21.
  EXPECT_TRUE(f.LogMessages().contains(" : DrawText (3,1016,94,96,56,DejaVu Sans,21,255,196,74,center,center)"))
      << f.LogMessages().join('\n').toStdString();
  // Nothing plays, so the remaining time is empty, but its call is still logged with the scaled
  // box.
  EXPECT_TRUE(f.LogMessages().contains(" : DrawText (,1164,94,96,56,DejaVu Sans,19,244,247,252,center,center)"));
  // The credit is written over the restored box: some pixels of it take the font's colour.
  const ThemeModel& t = f.s.theme;
  const PixelRect box = PlaceInBlock(t, t.BlockMainX, t.BlockMainY, t.BlockMainInsertCoin.Box);
  int lit = 0;
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) lit += QColor::fromRgba(f.MainPixel(x, y)).red() > 200;
  EXPECT_GT(lit, 20);
}

TEST(MainZone, RemainingTimeOfAudioAndVideo) {
  ScreenFixture f;
  test::FakeMediaEngine media;
  media.Init(-1, 44100, 0, nullptr);
  const QString file = f.folder.write("a.mp3", "x");
  PlaybackState& p = f.s.playback;
  // 180 - 54.3 leaves 125.7 seconds, which the audio path cuts to 02:05.
  p.BassChannel = media.StreamCreateFile(0, file, 0, 0, 0);
  media.Advance(p.BassChannel, 54.3);
  f.screen.media = &media;
  p.IsPlaying = true;
  p.TrackLength = 180;
  DrawMainZone(f.s, f.screen);
  EXPECT_EQ(p.RemainText, "02:05");
  // The position is in bytes: whole frames at 44100 a second, times 4 bytes a frame. Going back to
  // seconds can lose up to one frame, about 0.00002 s, which the tolerance below covers.
  EXPECT_EQ(p.TrackPosBytes, std::int64_t(54.3 * 44100) * 4);
  EXPECT_NEAR(p.TrackPosSeconds, 54.3, 1e-4);

  // A video takes its graph's times, to the nearest second (125.7 s left), as the playback
  // timer shows them; past its end it shows 00:00.
  auto video = std::make_shared<test::FakeMediaGraph>();
  video->file = "clip.avi";
  video->duration = 200;
  video->position = 74.3;
  // The audio channel stays set, so this also shows that a video graph takes precedence over it.
  p.Video.VideoPosition = video;
  DrawMainZone(f.s, f.screen);
  EXPECT_EQ(p.RemainText, "02:06");
  video->position = 201;
  DrawMainZone(f.s, f.screen);
  EXPECT_EQ(p.RemainText, "00:00");
  // The graph is still there; clearing the flag alone must empty the text.
  p.IsPlaying = false;
  DrawMainZone(f.s, f.screen);
  EXPECT_EQ(p.RemainText, "");
}

}  // namespace
}  // namespace melodeck
