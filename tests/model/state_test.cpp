/*
 * Checks the starting values and limits of the jukebox state, and the rules its methods keep, on
 * plain objects without a window or files. Lists are used from index 1, so a queue's entries lie
 * in slots 1 to PlaylistCount, spread over parallel arrays that must change together.
 */
#include "model/state.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

TEST(State, StartsEmpty) {
  const JukeboxState s;
  EXPECT_EQ(s.zone.CurrentZone, "");
  EXPECT_EQ(s.queue.PlaylistCount, 0);
  EXPECT_EQ(s.queue.Credits, 0);
  EXPECT_FALSE(s.playback.IsPlaying);
  EXPECT_EQ(s.InputBusy, 0);
  // One element more than the limit, so that the limit itself is a valid index.
  EXPECT_EQ(s.list.InfoPath.size(), size_t(kInfoCellMax + 1));
  EXPECT_EQ(s.folders.FolderStackPath.size(), size_t(kFolderDepthMax + 1));
  EXPECT_EQ(s.queue.PlaylistPaid.size(), size_t(kPlaylistMax + 1));
}

TEST(State, LimitsAreKept) {
  JukeboxState s;
  for (int i = 1; i <= kPlaylistMax; ++i) ASSERT_TRUE(s.queue.Append("/m/" + QString::number(i), "t", 1, 0));
  EXPECT_TRUE(s.queue.IsFull());
  EXPECT_FALSE(s.queue.Append("/m/extra", "extra", 1, 0));
  EXPECT_EQ(s.queue.PlaylistCount, kPlaylistMax);
  EXPECT_EQ(s.queue.PlaylistPath[kPlaylistMax], "/m/1000");

  s.folders.FolderDepth = kFolderDepthMax - 1;
  EXPECT_TRUE(s.folders.CanEnterFolder());
  s.folders.FolderDepth = kFolderDepthMax;
  EXPECT_FALSE(s.folders.CanEnterFolder());

  // One below the maximum, so the second AddCredit would overflow if the count weren't held there.
  s.queue.Credits = kIntegerMax - 1;
  s.queue.AddCredit();
  s.queue.AddCredit();
  EXPECT_EQ(s.queue.Credits, kIntegerMax);
  s.queue.Credits = 0;
  EXPECT_FALSE(s.queue.TakeCredit());
  EXPECT_EQ(s.queue.Credits, 0);
}

TEST(State, QueueMovesAllFourArraysTogether) {
  PlayQueue q;
  q.Append("/a.mp3", "a.mp3", 1, 0);
  q.Append("/b.mp3", "b.mp3", 2, 1);
  q.Append("/c.mp3", "c.mp3", 0, 0);
  q.Swap(1, 2);
  EXPECT_EQ(q.PlaylistPath[1], "/b.mp3");
  EXPECT_EQ(q.PlaylistTitle[1], "b.mp3");
  EXPECT_EQ(q.PlaylistPaid[1], 2);
  EXPECT_EQ(q.PlaylistPlayed[1], 1);
  // The order is now b, a, c; removing slot 1 moves a and c down by one.
  q.RemoveAt(1);
  ASSERT_EQ(q.PlaylistCount, 2);
  EXPECT_EQ(q.PlaylistPath[1], "/a.mp3");
  EXPECT_EQ(q.PlaylistPaid[1], 1);
  EXPECT_EQ(q.PlaylistPath[2], "/c.mp3");
  EXPECT_EQ(q.PlaylistPath[3], "");  // the freed slot is empty again
  // With two entries left, 0 and 3 are just outside the used slots and must change nothing.
  q.RemoveAt(0);
  q.RemoveAt(3);
  EXPECT_EQ(q.PlaylistCount, 2);
}

// The tick count restarts at 1, not 0, and the blink count is cleared unless the caller asks to
// keep it.
TEST(State, MainInfosStateRestartsItsTiming) {
  ZoneState z;
  z.MainInfosTicks = 40;
  z.MainInfosBlink = 2;
  z.SetMainInfosState("insertcoin", /*resetBlink=*/false);
  EXPECT_EQ(z.MainInfosTicks, 1);
  EXPECT_EQ(z.MainInfosBlink, 2);
  z.SetMainInfosState("selecttrack");
  EXPECT_EQ(z.MainInfosBlink, 0);
}

TEST(State, InputBusyGuardLosesNestedEvents) {
  int busy = 0;
  int handled = 0;
  {
    InputBusyGuard outer(busy);
    ASSERT_TRUE(outer);
    EXPECT_EQ(busy, 1);
    // The inner guard finds the flag taken and tests false. Both end with this block, after which
    // the flag must be 0 again.
    InputBusyGuard inner(busy);
    if (inner) ++handled;
  }
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(busy, 0);
}

}  // namespace
}  // namespace melodeck
