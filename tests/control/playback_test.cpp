/*
 * Runs BassPlayFile, BassStopFile and StartEntry against fake media and checks what they leave in
 * the playback state, the queue, the screen and the log. A track plays through the stream in
 * BassChannel and a video through the graph held by p.Video, and starting either one releases
 * whatever was there before. StartEntry is judged by the queue as well: which entry is playing,
 * its play count and the title shown. Several tests plant stale values before a call, so that a
 * reset which no longer happens makes them fail.
 */
#include "control/playback.h"

#include <gtest/gtest.h>

#include "support/playback_fixture.h"

namespace melodeck {
namespace {

using test::FakeMediaGraph;
using test::PlaybackFixture;

// gtest builds a new object for each TEST_F, so what the fixture holds is not carried from one
// test to the next.
class PlaybackTest : public ::testing::Test, public PlaybackFixture {};

TEST_F(PlaybackTest, AudioStopVideoStopAudioNeverSoundsTwoSources) {
  Form_Main& f = form();
  PlaybackState& p = state().playback;
  const QString a = File("a.mp3", 200), v = File("v.mp4", 30), b = File("b.flac", 100);

  ASSERT_TRUE(BassPlayFile(f, a));
  EXPECT_TRUE(p.IsPlaying);
  const HSTREAM first = p.BassChannel;
  ASSERT_NE(first, 0u);
  // With this flag BASS wraps to the start at the end of the data instead of stopping the channel
  // itself.
  EXPECT_TRUE(media.streams.at(first).flags & BASS_SAMPLE_LOOP);  // the timer sees the end
  EXPECT_TRUE(media.streams.at(first).playing);
  EXPECT_DOUBLE_EQ(p.TrackLength, 200);
  EXPECT_TRUE(p.TrackLengthExact);
  EXPECT_FALSE(p.Video.VideoControl);
  EXPECT_FALSE(f.screen.Picture_MainVideo.isVisible());

  // Nothing ticks the timer here, so the text is planted by hand; without it the check that the
  // stop empties it would prove nothing.
  p.RemainText = "03:20";
  BassStopFile(f);
  EXPECT_FALSE(p.IsPlaying);
  ASSERT_EQ(media.streams.count(first), 1u);  // stopped, still there until the next start
  EXPECT_FALSE(media.streams.at(first).playing);
  EXPECT_EQ(p.RemainText, "");

  ASSERT_TRUE(BassPlayFile(f, v));
  EXPECT_EQ(media.streams.count(first), 0u);  // released with the start
  EXPECT_EQ(p.BassChannel, 0u);
  ASSERT_TRUE(Video());
  EXPECT_EQ(dynamic_cast<MediaGraph*>(p.Video.VideoPosition.get()), Video());  // one graph, three views
  EXPECT_TRUE(p.Video.VideoWindow);
  EXPECT_EQ(Video()->calls, QStringList({"RenderFile " + v, "SetCurrentPosition 0", "Run"}));
  EXPECT_TRUE(p.IsPlaying);
  // Kept as a plain pointer because the stop below empties p.Video, and the graph's calls are read
  // after that.
  FakeMediaGraph* graph = Video();

  p.RemainText = "00:30";
  BassStopFile(f);
  // The first three calls belong to the start, so mid(3) leaves what the stop added: halt first,
  // then rewind.
  EXPECT_EQ(graph->calls.mid(3), QStringList({"Stop", "SetCurrentPosition 0"}));
  EXPECT_FALSE(p.Video.VideoControl || p.Video.VideoPosition || p.Video.VideoWindow);
  EXPECT_EQ(p.RemainText, "00:30");  // a video's stop leaves it
  BassStopFile(f);                   // twice: harmless
  EXPECT_FALSE(p.IsPlaying);
  EXPECT_EQ(Sounding(), 0);

  ASSERT_TRUE(BassPlayFile(f, b));
  EXPECT_NE(p.BassChannel, first);
  EXPECT_EQ(Sounding(), 1);
  // Starts over what still plays: the old source goes, whatever it is.
  ASSERT_TRUE(BassPlayFile(f, v));
  EXPECT_EQ(Sounding(), 1);
  EXPECT_TRUE(media.streams.empty());
  FakeMediaGraph* second = Video();
  ASSERT_TRUE(BassPlayFile(f, a));
  EXPECT_EQ(Sounding(), 1);
  EXPECT_EQ(second->state, State_Stopped);
  EXPECT_FALSE(p.Video.VideoControl);
  EXPECT_EQ(NoCreditPlays(), 0);
  EXPECT_TRUE(jb.LogMessages().filter("Lecture impossible").isEmpty());
}

// Each pass starts a playable file before the failing one, so the failure has real state to clear.
// Two starters by five bad paths make ten failures.
TEST_F(PlaybackTest, FileThatCannotPlayIsLoggedAndLeavesNothingPlaying) {
  Form_Main& f = form();
  PlaybackState& p = state().playback;
  const QString bad = File("bad.mp3");
  const QString badVideo = File("bad.avi");
  media.unplayable = {bad, badVideo};
  const QString cases[] = {jb.folder.file("missing.wav"), bad, badVideo, jb.folder.file("missing.mpg"), ""};
  int plays = 0;
  // Something plays before: a track, or a video shown in the big view over the screen.
  for (const QString& before : {QStringLiteral("ok.mp3"), QStringLiteral("ok.mp4")})
    for (const QString& file : cases) {
      ASSERT_TRUE(BassPlayFile(f, File(before)));
      f.screen.Picture_MainVideo.SetVisible(p.Video.VideoWindow != nullptr);
      p.RemainText = "01:00";
      p.Charging = 1;
      EXPECT_FALSE(BassPlayFile(f, file)) << file.toStdString();
      EXPECT_FALSE(p.IsPlaying);
      EXPECT_EQ(p.BassChannel, 0u);
      EXPECT_FALSE(p.Video.VideoControl || p.Video.VideoPosition || p.Video.VideoWindow);
      EXPECT_EQ(p.RemainText, "");
      EXPECT_EQ(p.Charging, 0);
      EXPECT_EQ(Sounding(), 0);
      // Nothing to show: the big view does not stay over the screen, black.
      EXPECT_FALSE(f.screen.Picture_MainVideo.Visible()) << before.toStdString() << " " << file.toStdString();
      EXPECT_EQ(NoCreditPlays(), ++plays);
      // The count is cumulative over both rounds. A named file has one line after the first round
      // and two after the second, while an empty path makes the filter match the line of every
      // failure so far, hence plays.
      EXPECT_EQ(jb.LogMessages().filter(" : Lecture impossible : " + file).size(),
                file.isEmpty() ? plays : before == "ok.mp3" ? 1 : 2);
    }
  EXPECT_EQ(noCredit->calls.mid(0, 2), QStringList({"SetCurrentPosition 0", "Run"}));  // from its start
}

TEST_F(PlaybackTest, StartEntryCountsOnlyWhatPlays) {
  Form_Main& f = form();
  PlayQueue& q = state().queue;
  PlaybackState& p = state().playback;
  const int a = Queue(File("a.mp3"));
  const int missing = Queue(jb.folder.file("gone.mp3"));
  p.Charging = 1;
  ASSERT_TRUE(StartEntry(f, a));
  EXPECT_EQ(q.PlaylistPlaying, a);
  EXPECT_EQ(q.PlaylistPlayed[size_t(a)], 1);
  EXPECT_EQ(p.NowPlayingPath, q.PlaylistPath[size_t(a)]);
  EXPECT_EQ(p.NowPlayingTitle, "a.mp3");
  EXPECT_EQ(p.Charging, 0);

  EXPECT_FALSE(StartEntry(f, missing));
  // PlaylistPlaying moves to the entry even though its start fails; only the play count stays
  // back.
  EXPECT_EQ(q.PlaylistPlaying, missing);
  EXPECT_EQ(q.PlaylistPlayed[size_t(missing)], 0);  // its credit is not spent
  EXPECT_EQ(q.PlaylistPaid[size_t(missing)], 1);
  EXPECT_EQ(p.NowPlayingPath, "");
  EXPECT_EQ(p.NowPlayingTitle, "");
  EXPECT_FALSE(p.IsPlaying);

  // Entries count from 1, so with two queued both 0 and 3 are out of range and must leave
  // PlaylistPlaying alone.
  EXPECT_FALSE(StartEntry(f, 0));
  EXPECT_FALSE(StartEntry(f, 3));
  EXPECT_EQ(q.PlaylistPlaying, missing);
}

TEST_F(PlaybackTest, LengthStillBeingCountedIsTakenAsItStands) {
  Form_Main& f = form();
  const QString a = File("long.mp3", 3600);
  media.estimates[a] = 3590;
  ASSERT_TRUE(BassPlayFile(f, a));
  EXPECT_FALSE(state().playback.TrackLengthExact);
  EXPECT_DOUBLE_EQ(state().playback.TrackLength, 3590);
  // The byte length and the length in seconds must come from the same estimate, or converting one
  // would not give the other.
  EXPECT_DOUBLE_EQ(BassBytesToSeconds(f, state().playback.BassChannel, state().playback.TrackLengthBytes), 3590);
  EXPECT_TRUE(BassSetPosition(f, state().playback.BassChannel, 44100 * 4, BASS_POS_BYTE));
  EXPECT_EQ(media.streams.begin()->second.position, QWORD(44100 * 4));
}

}  // namespace
}  // namespace melodeck
