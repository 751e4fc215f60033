#include "control/play_counts.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "control/state.h"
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
  EXPECT_EQ(CountSortKey(0), "1000000");
  EXPECT_EQ(CountSortKey(3), "0999997");
  EXPECT_EQ(CountSortKey(999999), "0000001");
  EXPECT_EQ(CountSortKey(5000000), "0000001");

  TempFolder program;
  program.write("stats.ini", "[PayingCount]\nSong.mp3=abc\n");
  ASSERT_TRUE(CountChosenTrack(program.path(), "Song.mp3", "/m"));
  EXPECT_EQ(ReadPlayCount(program.path(), "Song.mp3"), 1);
}

struct SwitchCase {
  const char* key;
  const char* folderValue;  // nullptr: no key in the folder's section
  const char* configValue;
  const char* expected;
  friend void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.key << "=" << (c.folderValue ? c.folderValue : "(none)");
  }
};

class FolderSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(FolderSwitch, FallsBackOnAFreshReadOfConfig) {
  TempFolder program;
  const SwitchCase& c = GetParam();
  program.write("config.ini", QByteArray("[Main]\n") + c.key + "=" + c.configValue + "\n");
  if (c.folderValue) program.write("pathconfig.ini", QByteArray("[/m/rock]\n") + c.key + "=" + c.folderValue + "\n");
  EXPECT_EQ(ReadFolderSwitch(program.path(), "/M/Rock", c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FolderSwitch,
    ::testing::Values(SwitchCase{"ShowCover", "TRUE", "false", "true"},
                      SwitchCase{"ShowCover", " false ", "true", "false"},
                      SwitchCase{"ShowCover", "", " TRUE ", "true"},
                      SwitchCase{"ShowCover", nullptr, "false", "false"},
                      SwitchCase{"ShowCover", nullptr, "", ""},
                      SwitchCase{"ShowBigtitle", "True", "true", "True"},  // keeps its case: not "true"
                      SwitchCase{"ShowBigtitle", "", "true", "false"},
                      SwitchCase{"ShowBigtitle", nullptr, "true", "false"},
                      SwitchCase{"ShowTrackNum", nullptr, "true", "true"},
                      SwitchCase{"ShowFolderCover", "false", "true", "false"},
                      SwitchCase{"ShowFileCover", nullptr, "TRUE", "true"},
                      SwitchCase{"ShowMp3CoverTag", "true", "false", "true"},
                      SwitchCase{"ShowBigCover", "", "false", "false"}));

TEST(PlayCounts, FolderOrderAndWrittenOptions) {
  TempFolder program;
  const QString p = program.path();
  EXPECT_EQ(ReadFolderOrder(p, "/m", "playcount"), "playcount");
  ASSERT_TRUE(WriteFolderOption(p, "/m/", "Order", "alpha"));
  ASSERT_TRUE(WriteFolderOption(p, "/m", "ShowBigtitle", "true"));
  ASSERT_TRUE(WriteFolderOption(p, "/m", "ShowCover", "false"));
  EXPECT_EQ(program.read("pathconfig.ini"), "[/m]\nOrder=alpha\nShowBigtitle=true\nShowCover=false\n");
  EXPECT_EQ(ReadFolderOrder(p, "/M", "playcount"), "alpha");
  program.write("config.ini", "[Main]\nShowTrackNum=true\nShowBigCover=true\n");
  const FolderSwitches s = ReadFolderSwitches(p, "/m");
  EXPECT_EQ(s, (FolderSwitches{"true", "false", "", "", "true", "true", ""}));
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
      for (;;) CountChosenTrack(p, "Song.mp3", "/music/rock");
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 8000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ClearIniCache();
    const QByteArray text = program.read("stats.ini");
    ASSERT_TRUE(text.startsWith("[PayingCount]\nSong.mp3=")) << text;
    const std::int64_t now = ReadPlayCount(p, "Song.mp3");
    ASSERT_GE(now, seen);
    EXPECT_EQ(ReadPlayCount(p, "/"), now);  // every key of one choice lands together
    seen = now;
  }
  EXPECT_GT(seen, 1);
}

}  // namespace
}  // namespace melodeck

namespace melodeck {
namespace {

TEST(PlayCounts, StartFolderOptionsLeaveTheBigCoverAlone) {
  test::TempFolder program;
  program.write("config.ini", "[Main]\nShowCover=true\nShowFileCover=TRUE\n");
  program.write("pathconfig.ini", "[/m]\norder= PlayCount \nShowCover=false\nShowBigCover=true\n");
  FolderState folders;
  folders.CurrentPath = "/m";
  folders.FolderShowBigCover = "from config";
  ReadStartFolderOptions(folders, program.path(), "alpha");
  EXPECT_EQ(folders.CurrentOrder, "PlayCount");
  EXPECT_EQ(folders.FolderShowBigTitle, "false");
  EXPECT_EQ(folders.FolderShowCover, "false");  // the folder's own value wins over config.ini
  EXPECT_EQ(folders.FolderShowFileCover, "true");
  EXPECT_EQ(folders.FolderShowFolderCover, "");
  EXPECT_EQ(folders.FolderShowBigCover, "from config");
  folders.CurrentPath = "/other";
  ReadStartFolderOptions(folders, program.path(), "alpha");
  EXPECT_EQ(folders.CurrentOrder, "alpha");
}

}  // namespace
}  // namespace melodeck
