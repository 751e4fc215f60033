#include "control/play_count_writer.h"

#include <gtest/gtest.h>

#include "platform/ini/ini.h"
#include "support/temp_folder.h"

namespace melodeck {
namespace {

using test::TempFolder;

// Counts queued faster than they are written all land, in as few rewrites as it takes.
TEST(PlayCountWriter, EveryQueuedCountLands) {
  TempFolder program;
  const QString p = program.path();
  {
    PlayCountWriter writer;
    for (int i = 0; i < 300; ++i) {
      writer.Count(p, "a.mp3", "/m/x");
      if (i % 3 == 0) writer.Count(p, "B.mp3", "/m/y");
    }
    writer.Flush();
    EXPECT_EQ(ReadPlayCount(p, "a.mp3"), 300);
    EXPECT_EQ(ReadPlayCount(p, "b.mp3"), 100);
    EXPECT_EQ(ReadPlayCount(p, "/m/x"), 300);
    EXPECT_EQ(ReadPlayCount(p, "/m"), 400);
    EXPECT_EQ(ReadPlayCount(p, "/"), 400);
    for (int i = 0; i < 5; ++i) writer.Count(p, "A.MP3", "/m/x");
  }  // the end writes what is still queued
  ClearIniCache();
  EXPECT_EQ(ReadPlayCount(p, "a.mp3"), 305);
  EXPECT_EQ(program.read("stats.ini"), "[PayingCount]\na.mp3=305\n/m/x=305\n/m=405\n/=405\nB.mp3=100\n/m/y=100\n");
}

}  // namespace
}  // namespace melodeck
