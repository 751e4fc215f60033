// The main zone's buttons.
#include "control/actions.h"

#include <gtest/gtest.h>

#include "control/action_steps.h"
#include "support/action_jukebox.h"

namespace melodeck {
namespace {

using test::ActionJukebox;
using test::FakeMediaGraph;

const QStringList kThree = {"Spoken Word/01 - Melodeck - Welcome.mp3", "Spoken Word/02 - Melodeck - How to Choose.flac",
                            "Videos/Ocean Loop.mp4"};

// One jukebox serves every row of a table: each row starts from an empty queue, idle.
void Reset(ActionJukebox& jb, bool coin) {
  JukeboxState& s = jb.s();
  ClearQueue(s.queue);
  s.queue.PlaylistPlaying = s.queue.PlaylistSelected = s.queue.Credits = 0;
  s.config.ManageCoin = coin ? "true" : "false";
  s.zone.CurrentZone = "list";
  s.playback = {};
  jb.noCredit->calls.clear();
}

void Press(ActionJukebox& jb, const char* button) {
  jb.s().zone.CurrentButton = QString::fromLatin1(button);
  ValiderMain(jb.f());
}

TEST(ValiderMain, PreviewAndNextWrapAround) {
  struct Case {
    int count, playing;
    const char* button;
    int expected;
  } cases[] = {
      {3, 3, "next", 1}, {3, 1, "preview", 3}, {3, 1, "next", 2}, {3, 2, "preview", 1}, {3, 0, "next", 1},
      {3, 0, "preview", 3}, {1, 1, "next", 1}, {1, 1, "preview", 1}, {0, 0, "next", 0}, {0, 0, "preview", 0},
  };
  ActionJukebox jb;
  JukeboxState& s = jb.s();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.playing << " " << c.button);
    Reset(jb, false);
    jb.Queue(kThree.mid(0, c.count));
    s.queue.PlaylistPlaying = c.playing;
    s.playback.Charging = 1;  // a transition towards the old next entry was under way
    const int calls = int(jb.media.calls.size());
    Press(jb, c.button);
    EXPECT_EQ(s.queue.PlaylistPlaying, c.expected);
    if (c.count == 0) {  // nothing to start: nothing stopped either
      EXPECT_EQ(int(jb.media.calls.size()), calls);
      EXPECT_EQ(s.playback.Charging, 1);
      continue;
    }
    EXPECT_EQ(s.queue.PlaylistSelected, c.expected);
    EXPECT_EQ(s.playback.Charging, 0);
    EXPECT_EQ(s.queue.Credits, 0);  // free play
    EXPECT_EQ(s.queue.PlaylistPaid[size_t(c.expected)], 1);
    EXPECT_TRUE(s.playback.IsPlaying);
    EXPECT_EQ(s.playback.NowPlayingPath, jb.Music(kThree[c.expected - 1]));
    EXPECT_EQ(s.queue.PlaylistPlayed[size_t(c.expected)], 1);
  }
}

// Coin handling: a start by preview or next needs a credit once the entry has been started
// as often as it was paid for.
TEST(ValiderMain, CreditRuleOfPreviewAndNext) {
  struct Case {
    const char* name;
    bool coin;
    int credits, played, paid;
    bool starts;
    int creditsAfter, paidAfter;
    bool unplayable = false;
  } cases[] = {
      {"no credit, already played", true, 0, 1, 1, false, 0, 1},
      {"paid, never started", true, 2, 0, 1, true, 2, 1},
      {"from a saved playlist, started by the timer", true, 2, 1, 0, true, 1, 1},
      {"saved playlist entry, no credit", true, 0, 0, 0, false, 0, 0},
      {"free play never refuses", false, 0, 5, 0, true, 0, 0},
      // Paid for but not started: the credit stays with the entry for its next start.
      {"cannot play", true, 2, 1, 1, true, 1, 2, true},
  };
  ActionJukebox jb;
  JukeboxState& s = jb.s();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(jb, c.coin);
    jb.Queue(kThree.mid(0, 2));
    s.queue.PlaylistPlaying = s.queue.PlaylistSelected = 1;
    s.queue.PlaylistPlayed[2] = c.played;
    s.queue.PlaylistPaid[2] = c.paid;
    s.queue.Credits = c.credits;
    s.playback.IsPlaying = true;
    s.playback.NowPlayingPath = jb.Music(kThree[0]);
    jb.media.unplayable.clear();
    if (c.unplayable) jb.media.unplayable.insert(jb.Music(kThree[1]));
    Press(jb, "next");
    EXPECT_EQ(s.queue.PlaylistPlaying, c.starts ? 2 : 1);
    EXPECT_EQ(s.queue.Credits, c.creditsAfter);
    EXPECT_EQ(s.queue.PlaylistPaid[2], c.paidAfter);
    EXPECT_EQ(jb.NoCreditSounds(), c.starts && !c.unplayable ? 0 : 1);
    if (c.unplayable) {  // nothing plays and nothing is counted
      EXPECT_FALSE(s.playback.IsPlaying);
      EXPECT_EQ(s.playback.NowPlayingPath, "");
      EXPECT_EQ(s.queue.PlaylistPlayed[2], c.played);
    } else if (!c.starts) {  // what plays goes on
      EXPECT_EQ(s.playback.NowPlayingPath, jb.Music(kThree[0]));
      EXPECT_EQ(s.queue.PlaylistPlayed[2], c.played);
      EXPECT_TRUE(s.playback.IsPlaying);
    } else {
      EXPECT_EQ(s.playback.NowPlayingPath, jb.Music(kThree[1]));
      EXPECT_EQ(s.queue.PlaylistPlayed[2], c.played + 1);
    }
  }
}

TEST(ValiderMain, PlaylistFocusKeepsTheHighlight) {
  ActionJukebox jb;
  JukeboxState& s = jb.s();
  jb.Queue(kThree);
  s.queue.PlaylistPlaying = 1;
  s.queue.PlaylistSelected = 3;
  s.zone.CurrentZone = "playlist";
  Press(jb, "next");
  EXPECT_EQ(s.queue.PlaylistPlaying, 2);
  EXPECT_EQ(s.queue.PlaylistSelected, 3);
}

// Stop, play and pause drive what is loaded and move the focus between play and pause.
TEST(ValiderMain, StopPlayPauseOnAudio) {
  ActionJukebox jb;
  JukeboxState& s = jb.s();
  jb.Queue(kThree.mid(0, 1));
  s.queue.PlaylistPlaying = 1;
  const QString track = jb.Music(kThree[0]);
  const HSTREAM h = jb.media.StreamCreateFile(0, track, 0, 0, 4);
  ASSERT_NE(h, 0u);
  jb.media.ChannelPlay(h, 0);
  jb.media.Advance(h, 30);
  s.playback.BassChannel = h;
  s.playback.IsPlaying = true;
  s.playback.NowPlayingPath = track;
  s.playback.NowPlayingTitle = "01 - Melodeck - Welcome.mp3";
  auto& stream = jb.media.streams[h];

  Press(jb, "pause");
  EXPECT_FALSE(stream.playing);
  EXPECT_EQ(s.zone.CurrentButton, "play");
  Press(jb, "play");  // resumes where it paused
  EXPECT_TRUE(stream.playing);
  EXPECT_EQ(stream.position, QWORD(30 * test::FakeMediaEngine::kBytesPerSecond));
  EXPECT_EQ(s.zone.CurrentButton, "pause");
  Press(jb, "stop");
  EXPECT_FALSE(stream.playing);
  EXPECT_EQ(stream.position, 0u);
  EXPECT_EQ(s.zone.CurrentButton, "play");
  EXPECT_TRUE(s.playback.IsPlaying);  // stop keeps the track loaded
  Press(jb, "play");                  // from the start
  EXPECT_TRUE(stream.playing);
  EXPECT_EQ(stream.position, 0u);
  // The now-playing fields and the queue position are never touched.
  EXPECT_EQ(s.playback.NowPlayingPath, track);
  EXPECT_EQ(s.playback.NowPlayingTitle, "01 - Melodeck - Welcome.mp3");
  EXPECT_EQ(s.queue.PlaylistPlaying, 1);

  // Once playback has ended nothing is loaded: play does not wake the old stream.
  jb.media.ChannelStop(h);
  s.playback.IsPlaying = false;
  s.zone.CurrentButton = "play";
  Press(jb, "play");
  EXPECT_FALSE(stream.playing);
  EXPECT_EQ(s.zone.CurrentButton, "play");
}

TEST(ValiderMain, StopPlayPauseOnVideo) {
  ActionJukebox jb;
  JukeboxState& s = jb.s();
  const QString video = jb.Music(kThree[2]);
  const HSTREAM old = jb.media.StreamCreateFile(0, jb.Music(kThree[0]), 0, 0, 4);  // an earlier audio track
  auto graph = std::static_pointer_cast<FakeMediaGraph>(jb.media.CreateGraph());
  ASSERT_TRUE(graph->RenderFile(video));
  graph->Run();
  graph->position = 12;
  s.playback.BassChannel = old;
  s.playback.Video = {graph, graph, graph};
  s.playback.IsPlaying = true;
  s.playback.NowPlayingPath = jb.Music(kThree[0]);  // what the path says does not matter
  Press(jb, "pause");
  EXPECT_EQ(graph->state, State_Paused);
  Press(jb, "play");
  EXPECT_EQ(graph->state, State_Running);
  EXPECT_EQ(graph->position, 12);
  Press(jb, "stop");
  EXPECT_EQ(graph->state, State_Stopped);
  EXPECT_EQ(graph->position, 0);
  EXPECT_FALSE(jb.media.streams[old].playing);
  EXPECT_FALSE(jb.media.calls.contains(QStringLiteral("ChannelPlay %1").arg(old)));
  EXPECT_EQ(s.zone.CurrentButton, "play");
}

TEST(ValiderMain, NothingLoadedNothingHappens) {
  ActionJukebox jb;
  JukeboxState& s = jb.s();
  s.playback.IsPlaying = true;  // a start that left no channel and no graph
  for (const char* b : {"stop", "play", "pause"}) {
    const int calls = int(jb.media.calls.size());
    Press(jb, b);
    EXPECT_EQ(int(jb.media.calls.size()), calls) << b;
    EXPECT_EQ(s.zone.CurrentButton, b);
  }
  EXPECT_EQ(jb.jb.LogMessages().count(" : ValiderMain"), 3);
}

}  // namespace
}  // namespace melodeck
