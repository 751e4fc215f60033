/*
 * Exercises play counting against a stats.ini in a temporary folder: choosing a track raises its
 * own key, its folder's and each parent's up to the root. The first two tests fix the file's text,
 * the parsing of counts and the sort key. The last kills a forked writer repeatedly and checks
 * that counts on disk never go backwards.
 */
#include "control/play_counts.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "platform/ini/ini.h"
#include "support/temp_folder.h"

namespace melodeck {
namespace {

using test::TempFolder;

TEST(PlayCounts, CountsTheTrackItsFolderAndEveryParent) {
  TempFolder program;
  const QString p = program.path();
  EXPECT_EQ(ReadPlayCount(p, "Song.mp3"), 0);  // no stats.ini yet
  ASSERT_TRUE(CountChosenTrack(p, "Song.mp3", "/music/rock"));
  // The trailing slash names the same folder, so its key reaches 2 and no second key appears.
  ASSERT_TRUE(CountChosenTrack(p, "Song.mp3", "/music/rock/"));
  ASSERT_TRUE(CountChosenTrack(p, "Intro.mp3", "/music/jazz"));
  EXPECT_EQ(program.read("stats.ini"),
            "[PayingCount]\nSong.mp3=2\n/music/rock=2\n/music=3\n/=3\nIntro.mp3=1\n/music/jazz=1\n");
  ASSERT_TRUE(CountChosenTrack(p, "Intro.mp3", "/"));  // a track at the root: the track and "/" only
  EXPECT_EQ(ReadPlayCount(p, "Intro.mp3"), 2);
  EXPECT_EQ(ReadPlayCount(p, "/"), 4);
  EXPECT_EQ(ReadPlayCount(p, "/MUSIC/ROCK"), 2);  // keys ignore case
}

TEST(PlayCounts, CountTextAndSortKey) {
  EXPECT_EQ(ParseCount(""), 0);
  EXPECT_EQ(ParseCount("abc"), 0);
  EXPECT_EQ(ParseCount("27"), 27);
  EXPECT_EQ(ParseCount("12abc"), 12);
  EXPECT_EQ(ParseCount("-5"), 0);
  EXPECT_EQ(ParseCount("99999999999999999999999"), std::numeric_limits<std::int64_t>::max());
  // The key is 1000000 minus the count, in seven digits, so ascending text order puts the most
  // played first. Counts above 999999 share the key 0000001.
  EXPECT_EQ(CountSortKey(0), "1000000");
  EXPECT_EQ(CountSortKey(3), "0999997");
  EXPECT_EQ(CountSortKey(999999), "0000001");
  EXPECT_EQ(CountSortKey(5000000), "0000001");

  TempFolder program;
  program.write("stats.ini", "[PayingCount]\nSong.mp3=abc\n");
  ASSERT_TRUE(CountChosenTrack(program.path(), "Song.mp3", "/m"));
  EXPECT_EQ(ReadPlayCount(program.path(), "Song.mp3"), 1);
}

// A jukebox loses power at any moment: killing a writer mid-way must never leave stats.ini
// unreadable or lose a count that was already written.
TEST(PlayCounts, KilledWriterNeverLosesACount) {
  TempFolder program;
  const QString p = program.path();
  ASSERT_TRUE(CountChosenTrack(p, "Song.mp3", "/music/rock"));
  std::mt19937 random(7);
  std::int64_t seen = 1;
  for (int round = 0; round < 25; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child must never leave this loop, or it would run the rest of the test as a second
      // process.
      for (;;) CountChosenTrack(p, "Song.mp3", "/music/rock");
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 8000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The child counted in its own process, so values cached here would be stale.
    ClearIniCache();
    const QByteArray text = program.read("stats.ini");
    ASSERT_TRUE(text.startsWith("[PayingCount]\nSong.mp3=")) << text;
    const std::int64_t now = ReadPlayCount(p, "Song.mp3");
    // Equality is allowed because the kill may land before the child's first write.
    ASSERT_GE(now, seen);
    EXPECT_EQ(ReadPlayCount(p, "/"), now);  // every key of one choice lands together
    seen = now;
  }
  // Without one count landing across the rounds, the checks above would prove nothing.
  EXPECT_GT(seen, 1);
}

}  // namespace
}  // namespace melodeck

