// A queue of real files played to its end through the real engine (SDL's dummy output), on
// the heartbeat as the running jukebox has it.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <chrono>
#include <cmath>
#include <vector>

#include "control/form_main.h"
#include "control/playback.h"
#include "platform/audio_fixtures.h"
#include "render/composition.h"
#include "render/painters.h"
#include "support/test_jukebox.h"

namespace melodeck {
namespace {

using test::TestJukebox;

std::vector<int16_t> Tone(double hz, double seconds) {
  const int frames = int(seconds * 44100);
  std::vector<int16_t> s(size_t(frames) * 2);
  for (int i = 0; i < frames; ++i) s[2 * size_t(i)] = s[2 * size_t(i) + 1] = int16_t(8000 * std::sin(hz * 6.2832 * i / 44100));
  return s;
}

bool MakeQueue(const QString& dir) {
  return test::WriteWav(dir + "/a.wav", Tone(440, 3)) &&
         test::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=s=160x120:r=25:d=3", "-f", "lavfi", "-i",
                          "sine=frequency=550:sample_rate=44100:duration=3", "-c:v", "mpeg4", "-c:a", "libmp3lame",
                          dir + "/v.avi"}) &&
         test::RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=660:sample_rate=44100:duration=5", "-ac", "2", "-b:a",
                          "128k", dir + "/b.mp3"});
}

struct Observed {
  int entry = 0;
  std::chrono::steady_clock::time_point at;
  QString remain;
  int charging = 0;
};

TEST(PlaybackEngine, QueueOfThreeRealFilesPlaysToItsEnd) {
  const QString fixtures = test::FixtureFolder("playback-queue-1", &MakeQueue);
  ASSERT_FALSE(fixtures.isEmpty());
  TestJukebox jb;
  jb.InstallTheme();
  const QString music = jb.folder.file("music");
  for (const char* name : {"a.wav", "v.avi", "b.mp3"}) {
    jb.folder.write(QStringLiteral("music/") + name, {});
    QFile::remove(music + "/" + name);
    ASSERT_TRUE(QFile::copy(fixtures + "/" + name, music + "/" + name));
  }
  jb.WriteConfig(("[Main]\nStartPath=" + music + "\nShowMainZone=true\nActiveMainZone=true\nShowPlaylistZone=true\n"
                  "ActivePlaylistZone=true\nShowCommandZone=true\nPlayTransitionSound=true\n")
                     .toUtf8());
  Form_Main& f = jb.form();
  f.Form_Load();
  ASSERT_FALSE(f.Quitting());
  ASSERT_TRUE(f.Timer1.isActive());
  JukeboxState& s = f.state;
  for (const char* name : {"a.wav", "v.avi", "b.mp3"}) s.queue.Append(music + "/" + name, name, 1, 0);

  std::vector<Observed> seen;
  QObject::connect(&f.Timer1, &QTimer::timeout, &f, [&] {  // after the heartbeat's own handler
    seen.push_back({s.playback.IsPlaying ? s.queue.PlaylistPlaying : 0, std::chrono::steady_clock::now(),
                    s.playback.RemainText, s.playback.Charging});
  });
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(StartEntry(f, 1));  // as a confirmed track starts
  DrawPlaylist(s, f.screen);
  RedrawJukebox(s, f.screen);
  EXPECT_TRUE(s.playback.TrackLengthExact);
  EXPECT_NEAR(s.playback.TrackLength, 3.0, 0.01);

  ASSERT_TRUE(test::WaitUntil([&] { return !seen.empty() && seen.back().entry == 0; }, 40000));
  // Each entry started once, in order, and the queue ended on the last.
  std::vector<int> order;
  std::vector<std::chrono::steady_clock::time_point> began = {start};
  for (const Observed& o : seen)
    if (order.empty() || order.back() != o.entry) {
      order.push_back(o.entry);
      began.push_back(o.at);
    }
  ASSERT_EQ(order, std::vector<int>({1, 2, 3, 0}));
  auto secondsBetween = [&](int a, int b) { return std::chrono::duration<double>(began[size_t(b)] - began[size_t(a)]).count(); };
  EXPECT_GE(secondsBetween(0, 2), 2.0);  // the wav goes on to 1 s before its end
  EXPECT_GE(secondsBetween(2, 3), 2.9);  // the video to its end
  EXPECT_GE(secondsBetween(3, 4), 0.9);  // the last entry stops 4 s before its end
  EXPECT_EQ(std::vector<int>(s.queue.PlaylistPlayed.begin() + 1, s.queue.PlaylistPlayed.begin() + 4),
            std::vector<int>({1, 1, 1}));
  EXPECT_EQ(s.queue.PlaylistPlaying, 3);

  const QRegularExpression mmss("^\\d\\d:\\d\\d$");
  std::vector<int> charged(4, 0);
  for (const Observed& o : seen) {
    if (o.entry) EXPECT_TRUE(mmss.match(o.remain).hasMatch()) << o.remain.toStdString();
    if (o.entry == 3) EXPECT_LE(o.remain, "00:05");
    charged[size_t(o.entry)] += o.charging;
  }
  // The transitions towards entries 2 and 3; the last entry has none (the queue ends).
  EXPECT_GT(charged[1], 0);
  EXPECT_GT(charged[2], 0);
  EXPECT_EQ(charged[3], 0);

  // The end: nothing plays, the now-playing fields are empty, nothing was counted on disk.
  EXPECT_FALSE(s.playback.IsPlaying);
  EXPECT_EQ(s.playback.NowPlayingPath, "");
  EXPECT_EQ(s.playback.NowPlayingTitle, "");
  EXPECT_EQ(s.playback.RemainText, "");
  EXPECT_EQ(s.playback.Charging, 0);
  EXPECT_FALSE(s.playback.Video.VideoControl);
  EXPECT_FALSE(QFile::exists(jb.folder.file("stats.ini")));  // the confirm counts plays, not the timer
  EXPECT_TRUE(jb.LogMessages().filter("Lecture impossible").isEmpty());
  f.QuitApplication();
}

}  // namespace
}  // namespace melodeck
