/*
 * Tables of names check which paths count as video and how long a listed extension is at the end
 * of a name.
 */
#include "model/media_kind.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

// Only the last extension of the file name counts, and a name must stand before its dot.
TEST(MediaKind, VideoByExtensionInAnyCase) {
  struct {
    const char* path;
    bool video;
  } cases[] = {
      {"/m/a.avi", true},  {"/m/a.MP4", true},    {"/m/a.Mpg", true},     {"/m/a.mpeg", false},
      {"/m/a.mp3", false}, {"/m/avi", false},     {"/m.avi/a", false},    {"avi", false},
      {"/m/.avi", false},  {"/m/a.b.avi", true},  {"/m/clip.avi.mp3", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsVideoFile(QString::fromUtf8(c.path)), c.video) << c.path;
}

// The length includes the dot, and 0 means no match. A bare ".mp3" does match here.
TEST(MediaKind, ListedExtensionEndsTheNameInAnyCase) {
  struct {
    const char* name;
    int length;
  } cases[] = {
      {"a.mp3", 4},   {"a.MP3", 4},   {"a.Flac", 5}, {"a.mdkls", 6},    {"a.WAV", 4},  {".mp3", 4},
      {"a.mp3.x", 0}, {"a.wave", 0},  {"mp3", 0},    {"a.mpeg", 0},     {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ListedExtensionLength(QString::fromUtf8(c.name)), c.length) << c.name;
}

}  // namespace
}  // namespace melodeck
