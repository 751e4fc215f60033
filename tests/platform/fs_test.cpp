/*
 * Pins down the path helpers on plain strings, then the file lookups and the capped read on real
 * files in temporary folders. Failures show up as an empty string or false.
 */
#include "platform/fs/fs.h"

#include <gtest/gtest.h>

#include <QDir>

#include "support/temp_folder.h"

namespace melodeck {
namespace {

using test::TempFolder;

TEST(Fs, PathRules) {
  EXPECT_EQ(NormalizeFolderPath("/music/rock/"), "/music/rock");
  EXPECT_EQ(NormalizeFolderPath("/"), "/");
  EXPECT_EQ(NormalizeFolderPath("///"), "/");
  EXPECT_EQ(JoinPath("/", "a.mp3"), "/a.mp3");
  EXPECT_EQ(JoinPath("/music", "a.mp3"), "/music/a.mp3");
  EXPECT_EQ(LastComponent("/music/rock"), "rock");
  EXPECT_EQ(LastComponent("/"), "");
  EXPECT_EQ(ParentFolder("/music/rock"), "/music");
  EXPECT_EQ(ParentFolder("/music"), "/");
  // The root has no parent, and the empty result lets a walk upwards end.
  EXPECT_EQ(ParentFolder("/"), "");
  EXPECT_EQ(FileExtension("/m/a.b/track.flac"), "flac");
  // A dot in a folder name does not count as an extension.
  EXPECT_EQ(FileExtension("/m/a.b/track"), "");
  EXPECT_EQ(FileExtension("/m/x.tar.gz"), "gz");
}

TEST(Fs, NormalFilesAndCaseInsensitiveNames) {
  TempFolder dir;
  dir.write("Main.PNG", "x");
  dir.write(".hidden.mp3", "x");
  QDir().mkpath(dir.file("sub"));
  EXPECT_TRUE(IsNormalFile(dir.file("Main.PNG")));
  EXPECT_FALSE(IsNormalFile(dir.file(".hidden.mp3")));
  EXPECT_FALSE(IsNormalFile(dir.file("sub")));
  EXPECT_FALSE(IsNormalFile(dir.file("none")));
  // The answer carries the spelling found on disk, not the one asked for.
  EXPECT_EQ(ResolveNoCase(dir.path(), "main.png"), dir.file("Main.PNG"));
  EXPECT_EQ(ResolveNoCase(dir.path(), "nothere.png"), "");
  EXPECT_EQ(ResolveNoCase(dir.file("nofolder"), "main.png"), "");
}

TEST(Fs, ReadWholeFileHonoursTheCap) {
  TempFolder dir;
  dir.write("a.bin", QByteArray(100, 'a'));
  QByteArray out;
  EXPECT_TRUE(ReadWholeFile(dir.file("a.bin"), 100, &out));
  EXPECT_EQ(out.size(), 100);
  // The cap is inclusive: 100 bytes pass at 100 and fail at 99, and the failure also empties the
  // buffer filled by the previous read.
  EXPECT_FALSE(ReadWholeFile(dir.file("a.bin"), 99, &out));
  EXPECT_TRUE(out.isEmpty());
  EXPECT_FALSE(ReadWholeFile(dir.path(), 1000, &out));
}

}  // namespace
}  // namespace melodeck
