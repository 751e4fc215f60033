#include "control/timer1.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <functional>

#include "control/load_theme.h"
#include "control/playback.h"
#include "model/video_window.h"
#include "render/composition.h"
#include "render/composition_steps.h"
#include "render/playback_view.h"
#include "support/log_capture.h"
#include "support/playback_fixture.h"

namespace melodeck {
namespace {

using test::LogCapture;
using test::PlaybackFixture;

// A video window that only records whether it is loaded.
class RecordingVideoWindow final : public VideoWindowHost {
 public:
  void Show(const Configuration&) override { loaded = true; }
  void Unload() override {
    loaded = false;
    ++unloads;
  }
  bool Loaded() const override { return loaded; }
  ScreenPictureBox* Picture_Video() override { return nullptr; }
  bool loaded = false;
  int unloads = 0;
};

// Where two pictures of one size differ: the bounding box of their differing pixels.
QRect DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.rect() | b.rect();
  QRect r;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
  return r;
}

class Timer1Test : public ::testing::Test, public PlaybackFixture {
 protected:
  void SetUp() override {
    form().screen.Form_Video = &window;
    Configuration& c = state().config;
    c.ShowMainZone = "true";
    c.ShowPlaylistZone = "true";
    c.Theme = "default";
    state().zone.CurrentZone = "list";
  }
  // Starts entry k as the actions do.
  void Start(int k) { ASSERT_TRUE(StartEntry(form(), k)); }
  void Tick() { Timer1_Timer(form()); }
  // Moves what plays on to `left` seconds before its end, then ticks.
  void TickAt(double left) {
    const PlaybackState& p = state().playback;
    const double now = p.Video.VideoPosition ? p.Video.VideoPosition->CurrentPosition() : p.TrackPosSeconds;
    const double end = p.Video.VideoPosition ? p.Video.VideoPosition->Duration() : p.TrackLength;
    Advance(std::max(0.0, end - left - now));
    Tick();
  }
  // The default theme with its main zone, a 200 s track playing and the heartbeat ticked by
  // the test; returns the theme's folder.
  QString PlayOnTheDefaultTheme(const QByteArray& moreConfig = {}) {
    const QString theme = jb.InstallTheme();
    jb.folder.write("music/x.mp3", "x");
    jb.WriteConfig("[Main]\nStartPath=" + jb.folder.file("music").toUtf8() +
                   "\nShowMainZone=true\nActiveMainZone=true\n" + moreConfig);
    form().Form_Load();
    EXPECT_FALSE(form().Quitting());
    form().Timer1.stop();  // the test ticks
    Queue(File("a.mp3", 200));
    Queue(File("b.mp3"));
    EXPECT_TRUE(StartEntry(form(), 1));
    state().zone.MainInfosState = "selecttrack";
    return theme;
  }
  bool ChargeSoundPlayed() const {
    for (const auto& g : media.graphs)
      if (g->file.endsWith("charge.mp3", Qt::CaseInsensitive) && g->state == State_Running) return true;
    return false;
  }

  RecordingVideoWindow window;
};

TEST_F(Timer1Test, TransitionAt4sThenNextEntryThenTheQueueEnds) {
  PlaybackState& p = state().playback;
  PlayQueue& q = state().queue;
  Queue(File("a.mp3", 10));
  Queue(File("b.mp3", 10));
  Start(1);
  TickAt(5.2);
  EXPECT_EQ(p.Charging, 0);
  EXPECT_EQ(p.RemainText, "00:05");  // whole seconds left, rounded down
  TickAt(3.9);
  EXPECT_EQ(p.Charging, 1);
  EXPECT_EQ(state().zone.MainInfosState, "charging");
  EXPECT_EQ(q.PlaylistPlaying, 1);
  TickAt(1.2);
  EXPECT_EQ(q.PlaylistPlaying, 1);
  TickAt(0.9);
  EXPECT_EQ(q.PlaylistPlaying, 2);
  EXPECT_EQ(q.PlaylistSelected, 2);  // follows outside the playlist zone
  EXPECT_EQ(q.PlaylistPlayed[2], 1);
  EXPECT_EQ(p.Charging, 0);
  EXPECT_EQ(p.NowPlayingTitle, "b.mp3");
  EXPECT_TRUE(media.StreamOf(q.PlaylistPath[2])->playing);

  window.loaded = true;
  form().screen.Picture_MainVideo.SetVisible(true);
  TickAt(3.9);  // the last entry: playback stops 4 s before its end
  EXPECT_FALSE(p.IsPlaying);
  EXPECT_EQ(p.NowPlayingPath, "");
  EXPECT_EQ(p.NowPlayingTitle, "");
  EXPECT_EQ(p.RemainText, "");
  EXPECT_EQ(p.Charging, 0);
  EXPECT_FALSE(window.loaded);
  EXPECT_FALSE(form().screen.Picture_MainVideo.isVisible());
  EXPECT_EQ(Sounding(), 0);
  EXPECT_EQ(q.PlaylistPlayed[1], 1);
  EXPECT_EQ(q.PlaylistPlayed[2], 1);
  EXPECT_EQ(state().InputBusy, 0);
}

TEST_F(Timer1Test, VideoGoesOnToItsEnd) {
  PlayQueue& q = state().queue;
  Queue(File("v.mp4", 20));
  Queue(File("a.mp3", 10));
  Start(1);
  TickAt(3.5);
  EXPECT_EQ(state().playback.Charging, 1);
  EXPECT_EQ(state().playback.RemainText, "00:04");  // a video keeps its fraction until formatted
  TickAt(0.1);
  EXPECT_EQ(q.PlaylistPlaying, 1);
  TickAt(0);
  EXPECT_EQ(q.PlaylistPlaying, 2);
  EXPECT_FALSE(state().playback.Video.VideoControl);
}

TEST_F(Timer1Test, EndsOfTheQueueThatAreNotAtTheEndOfATrack) {
  PlaybackState& p = state().playback;
  PlayQueue& q = state().queue;
  // An entry removed while charging: the playing one is then the last.
  Queue(File("a.mp3", 10));
  Queue(File("b.mp3", 10));
  Start(1);
  TickAt(3.5);
  ASSERT_EQ(p.Charging, 1);
  q.RemoveAt(2);
  TickAt(0.5);
  EXPECT_FALSE(p.IsPlaying);
  EXPECT_EQ(p.Charging, 0);
  EXPECT_EQ(p.NowPlayingPath, "");
  // An empty title counts as the end at once.
  Start(1);
  p.NowPlayingTitle.clear();
  Tick();
  EXPECT_FALSE(p.IsPlaying);
}

TEST_F(Timer1Test, FailedEntryIsPassedOverUncountedAndTheNextPlays) {
  PlayQueue& q = state().queue;
  Queue(File("a.mp3", 10));
  Queue(jb.folder.file("gone.mp3"));
  const QString bad = File("bad.mp3");
  media.unplayable.insert(bad);
  Queue(bad);
  Queue(File("c.mp3", 10));
  Start(1);
  TickAt(3.5);
  TickAt(0.5);
  EXPECT_EQ(q.PlaylistPlaying, 4);
  EXPECT_EQ(state().playback.NowPlayingTitle, "c.mp3");
  EXPECT_TRUE(state().playback.IsPlaying);
  EXPECT_EQ(std::vector<int>(q.PlaylistPlayed.begin() + 1, q.PlaylistPlayed.begin() + 5), std::vector<int>({1, 0, 0, 1}));
  EXPECT_EQ(jb.LogMessages().filter("Lecture impossible").size(), 2);
  EXPECT_EQ(NoCreditPlays(), 2);
  // Nothing after a failing last entry: the queue ends.
  Queue(jb.folder.file("gone2.mp3"));
  TickAt(3.5);
  TickAt(0.5);
  EXPECT_FALSE(state().playback.IsPlaying);
  EXPECT_EQ(q.PlaylistPlaying, 5);
  EXPECT_EQ(q.PlaylistPlayed[5], 0);
}

TEST_F(Timer1Test, WrappedStreamHasEndedAndAnEstimatedLengthIsReadUntilExact) {
  PlaybackState& p = state().playback;
  PlayQueue& q = state().queue;
  const QString a = File("vbr.mp3", 10);
  media.estimates[a] = 30;  // the container guessed long
  Queue(a);
  Queue(File("b.mp3", 10));
  Start(1);
  EXPECT_FALSE(p.TrackLengthExact);
  Advance(10.5);  // past the real end: the looping stream is at its start again
  Tick();
  EXPECT_EQ(p.Charging, 1);
  Tick();
  EXPECT_EQ(q.PlaylistPlaying, 2);

  // Counted during the track: the exact length takes over at the next tick.
  const QString c = File("c.mp3", 12);
  media.estimates[c] = 100;
  Queue(c);
  Queue(File("d.mp3", 10));
  TickAt(3.5);
  TickAt(0.5);
  ASSERT_EQ(q.PlaylistPlaying, 3);
  Tick();
  EXPECT_DOUBLE_EQ(p.TrackLength, 100);
  media.StreamOf(c)->lengthExact = true;
  Advance(2);
  Tick();
  EXPECT_TRUE(p.TrackLengthExact);
  EXPECT_DOUBLE_EQ(p.TrackLength, 12);
  EXPECT_EQ(p.RemainText, "00:10");
}

TEST_F(Timer1Test, CoinModeDoesNotPlayAnUnpaidSavedPlaylistForFree) {
  PlaybackState& p = state().playback;
  PlayQueue& q = state().queue;
  state().config.ManageCoin = "true";
  struct Case {
    const char* name;
    int credits;
    bool listPaid;
    bool plays;
    int creditsAfter;
  } cases[] = {
      {"credit taken", 1, false, true, 0},
      {"no credit: stops there", 0, false, false, 0},
      {"list paid at its load", 0, true, true, 0},
  };
  for (const Case& c : cases) {
    q = PlayQueue();
    BassStopFile(form());
    ASSERT_TRUE(BassPlayFile(form(), File("old.mp3", 10)));  // the track that plays on after the load
    p.NowPlayingTitle = "old.mp3";
    for (const char* name : {"s1.mp3", "s2.mp3"}) Queue(File(name, 10), 0);
    q.Credits = c.credits;
    q.SavedListPaid = c.listPaid;
    TickAt(3.5);
    TickAt(0.5);
    EXPECT_EQ(p.IsPlaying, c.plays) << c.name;
    EXPECT_EQ(q.Credits, c.creditsAfter) << c.name;
    EXPECT_EQ(q.PlaylistPlaying, c.plays ? 1 : 0) << c.name;
    EXPECT_EQ(q.PlaylistPlayed[1], c.plays ? 1 : 0) << c.name;
    if (!c.plays) {
      EXPECT_EQ(p.NowPlayingPath, "") << c.name;
      continue;
    }
    // One credit starts the whole list: the next entry plays without another.
    TickAt(3.5);
    TickAt(0.5);
    EXPECT_EQ(q.PlaylistPlaying, 2) << c.name;
    EXPECT_EQ(q.Credits, c.creditsAfter) << c.name;
  }
}

TEST_F(Timer1Test, RemainingTimeTable) {
  struct Case {
    const char* file;
    double length;
    double at;
    const char* text;
  } cases[] = {
      {"a.mp3", 200, 12.1, "03:07"},   // 187.9 s left: whole seconds, rounded down
      {"a.mp3", 6010, 10, "100:00"},   // minutes past 99
      {"v.mp4", 130, 4.4, "02:06"},    // a video: 125.6 s left, the nearest second
      {"v.mp4", 130, 10.4, "02:00"},   // 119.6 s: never "01:60"
      {"v.mp4", 130, 130, "00:00"},
      {"v.avi", 100.5, 130, "00:00"},  // past the end: never negative
  };
  for (const Case& c : cases) {
    state().queue = PlayQueue();
    Queue(File(c.file, c.length));
    Queue(File("next.mp3"));
    Start(1);
    Advance(c.at);
    ShowRemainTime(form());
    EXPECT_EQ(state().playback.RemainText, c.text) << c.file << " " << c.at;
    // A full redraw in between shows the same time, not one a second apart.
    DrawMainZone(state(), form().screen);
    EXPECT_EQ(state().playback.RemainText, c.text) << "redrawn: " << c.file << " " << c.at;
  }
}

// Most ticks change little on screen: a tick shows only the boxes it changed, and one that
// changes nothing paints nothing, while its lines are still logged.
// Counts the paints a box has asked of the window for later.
struct UpdateRequests : QObject {
  explicit UpdateRequests(QWidget& w) { w.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::UpdateRequest) ++count;
    return false;
  }
  int count = 0;
};

TEST_F(Timer1Test, TickShowsOnlyWhatItChanged) {
  PlayOnTheDefaultTheme();
  if (HasFailure()) return;
  form().show();
  ScreenPictureBox& main = form().screen.Picture_Main;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
  ASSERT_GE(main.width(), 1440);
  // The tick shows what it drew itself: no paint is left to come after it (each would wake
  // the window once more).
  UpdateRequests requests(*main.window());
  auto tickFrom = [&](int blink) {
    state().zone.MainInfosBlink = short(blink);
    const std::uint64_t paints = main.Paints();
    Tick();
    const std::uint64_t shown = main.Paints() - paints;
    requests.count = 0;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(requests.count, 0) << "blink " << blink;
    EXPECT_EQ(main.Paints() - paints, shown) << "blink " << blink;
    return shown;
  };
  EXPECT_EQ(tickFrom(1), 1u);  // the window was painted meanwhile: the tick shows its boxes
  LogCapture log;
  EXPECT_EQ(tickFrom(2), 0u);  // the line shown before and after, the same remaining time
  EXPECT_EQ(log.Count(" : BlockMainRedrawInfos"), 1);
  EXPECT_EQ(log.Count(" : DrawText ("), 3);
  EXPECT_EQ(tickFrom(0), 1u);  // line 2 blinks off
  EXPECT_EQ(tickFrom(2), 1u);  // and on
  Advance(1);
  EXPECT_EQ(tickFrom(2), 1u);  // the remaining time alone
}

// Whatever happened between two ticks, the main picture after a tick is the one a fresh
// screen shows for the same state: a box the heartbeat left alone never holds stale pixels.
TEST_F(Timer1Test, TickLeavesThePictureAFreshRedrawDraws) {
  const QString theme = PlayOnTheDefaultTheme("ManageCoin=true\n");
  if (HasFailure()) return;
  JukeboxScreen& screen = form().screen;
  RedrawJukebox(state(), screen);  // the buttons of what plays
  ScreenPictureBox& main = screen.Picture_Main;
  auto paintOverTick = [&] {
    for (const QRect& r : TickRegion(state()))
      for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(main.hDC()->bitmap.row32(y) + r.left(), r.width(), 0xFF123456u);
  };
  auto recolourMainSkin = [&] {
    QImage skin(theme + "/main.png");
    ASSERT_FALSE(skin.isNull());
    skin.invertPixels();
    ASSERT_TRUE(skin.save(theme + "/main.png"));
  };
  const struct {
    const char* name;
    std::function<void()> between;
  } kSteps[] = {
      {"nothing", [] {}},
      {"nothing again", [] {}},
      {"a second later", [&] { Advance(1); }},
      {"a full redraw", [&] { RedrawJukebox(state(), screen); }},
      {"something painted over the boxes", paintOverTick},
      {"the same theme loaded again", [&] { LoadTheme(form()); }},
      {"another main skin", [&] { recolourMainSkin(); LoadTheme(form()); }},
      {"the next tick after it", [] {}},
      {"credits", [&] { state().queue.Credits += 3; RedrawJukebox(state(), screen); }},
      {"another message", [&] { state().zone.MainInfosState = "insertcoin"; }},
      {"ten seconds later", [&] { Advance(10); }},
  };
  for (int round = 0; round < 2; ++round)
    for (const auto& step : kSteps) {
      step.between();
      const ZoneState zone = state().zone;
      const PreviewState preview = state().preview;
      Tick();
      const QImage ticked = main.image().copy();
      // The same tick on a fresh screen: the picture cleared, drawn whole, and nothing kept.
      state().zone = zone;
      state().preview = preview;
      main.Cls();
      RedrawJukebox(state(), screen);
      state().zone = zone;
      state().preview = preview;
      screen.drawnBoxes = DrawnBoxes{};
      Tick();
      EXPECT_EQ(DifferingPixels(ticked, main.image()), QRect()) << step.name << ", round " << round;
    }
}

TEST_F(Timer1Test, IdleCountersWrapAndStandStillWhileCharging) {
  ZoneState& z = state().zone;
  PreviewState& v = state().preview;
  v.PreviewTicks = 98;
  z.MainInfosTicks = 98;
  z.MainInfosBlink = 0;
  const int expected[][3] = {{99, 99, 1}, {24, 1, 2}, {25, 2, 0}, {26, 3, 1}};
  for (const auto& e : expected) {
    Tick();
    EXPECT_EQ(v.PreviewTicks, e[0]);
    EXPECT_EQ(z.MainInfosTicks, e[1]);
    EXPECT_EQ(z.MainInfosBlink, e[2]);
  }
  state().playback.Charging = 1;
  Tick();
  EXPECT_EQ(v.PreviewTicks, 26);
  EXPECT_EQ(z.MainInfosTicks, 3);
  EXPECT_EQ(z.MainInfosBlink, 1);
  // Busy: the tick is lost.
  state().playback.Charging = 0;
  state().InputBusy = 1;
  Tick();
  EXPECT_EQ(v.PreviewTicks, 26);
  EXPECT_EQ(state().InputBusy, 1);
}

TEST_F(Timer1Test, TransitionGating) {
  struct Case {
    const char* name;
    const char* tactile;
    const char* zone;
    const char* showPlaylist;
    bool sound;
    bool animated;
    bool selectedFollows;
  } cases[] = {
      {"list zone", "false", "list", "true", true, true, true},
      {"no sound", "false", "main", "true", false, true, true},
      {"playlist zone", "false", "playlist", "true", true, false, false},
      {"tactile", "true", "list", "true", true, false, false},
      {"queue hidden", "false", "list", "false", false, false, true},
  };
  const QString theme = jb.folder.file("themes/default");
  jb.folder.write("themes/default/Charge.MP3", "x");  // the theme's file, whatever its letter case
  for (const Case& c : cases) {
    PlayQueue& q = state().queue;
    q = PlayQueue();
    state().skins.PngPlaylistPlaylistHilight.InitializeDIB(100, 20);
    state().theme.BlockPlaylistPlaylist.Box = {0, 0, 100, 140};
    state().theme.ScaleX = state().theme.ScaleY = 1;
    state().config.TactileMode = c.tactile;
    state().zone.CurrentZone = c.zone;
    state().config.ShowPlaylistZone = c.showPlaylist;
    state().config.PlayTransitionSound = c.sound ? "true" : "TRUE";
    Queue(File("a.mp3", 10));
    Queue(File("b.mp3", 10));
    Start(1);
    q.PlaylistSelected = 1;
    const double waitedBefore = waitMs;
    TickAt(3.5);
    EXPECT_EQ(state().playback.Charging, 1) << c.name;
    EXPECT_EQ(ChargeSoundPlayed(), c.sound) << c.name;
    // 20 slide steps (one per design pixel of a row) and ten half blinks: 30 waits, each of
    // which reads the clock a few times.
    const double waited = waitMs - waitedBefore;
    if (c.animated) {
      EXPECT_GE(waited, 30 * 1000) << c.name;
      EXPECT_LT(waited, 31 * 3000) << c.name;
    } else {
      EXPECT_EQ(waited, 0) << c.name;
    }
    TickAt(0.5);
    EXPECT_EQ(q.PlaylistPlaying, 2) << c.name;
    EXPECT_EQ(q.PlaylistSelected, c.selectedFollows ? 2 : 1) << c.name;
    if (state().sounds.SoundCharge.Control) state().sounds.SoundCharge.Control->Stop();
  }
  EXPECT_TRUE(jb.LogMessages().filter("charge.mp3").isEmpty());
  // A theme without its charge sound: logged, the transition goes on.
  QFile::remove(jb.folder.file("themes/default/Charge.MP3"));
  state().config.PlayTransitionSound = "true";
  state().queue = PlayQueue();
  Queue(File("a.mp3", 10));
  Queue(File("b.mp3", 10));
  Start(1);
  TickAt(3.5);
  EXPECT_EQ(state().playback.Charging, 1);
  EXPECT_EQ(jb.LogMessages().filter(" : Son absent du theme : " + theme + "/charge.mp3").size(), 1);
}

}  // namespace
}  // namespace melodeck
