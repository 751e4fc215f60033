#include "model/media_kind.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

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

}  // namespace
}  // namespace melodeck
