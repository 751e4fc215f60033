/*
 * Checks how a folder's display options are found. Each folder has a section named after its path
 * in pathconfig.ini, and general values stand under [Main] in config.ini. A folder's own value
 * wins unless it is empty; a switch then falls back on config.ini, except ShowBigtitle, which
 * becomes false, and the order falls back on the caller's argument. The tests write both files in
 * a temporary program folder and compare the resulting text.
 */
#include "model/folder_options.h"

#include <gtest/gtest.h>

#include "model/state.h"
#include "platform/ini/ini.h"
#include "support/temp_folder.h"

namespace melodeck {
namespace {

using test::TempFolder;

// Values and results are text, not booleans, because an empty result and "True" are both distinct
// from "true" and "false".
struct SwitchCase {
  const char* key;
  const char* folderValue;  // nullptr: no key in the folder's section
  const char* configValue;
  const char* expected;
  // GoogleTest finds this friend by argument type and uses it to describe a case, in place of a
  // dump of the struct's bytes.
  friend void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.key << "=" << (c.folderValue ? c.folderValue : "(none)");
  }
};

class FolderSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(FolderSwitch, FallsBackOnAFreshReadOfConfig) {
  TempFolder program;
  const SwitchCase& c = GetParam();
  program.write("config.ini", QByteArray("[Main]\n") + c.key + "=" + c.configValue + "\n");
  // A null value writes no pathconfig.ini at all, while an empty one writes the key with nothing
  // after it; both must reach the fallback. The section is in lower case and the lookup below is
  // not, so paths must match in any case.
  if (c.folderValue) program.write("pathconfig.ini", QByteArray("[/m/rock]\n") + c.key + "=" + c.folderValue + "\n");
  EXPECT_EQ(ReadFolderSwitch(program.path(), "/M/Rock", c.key), c.expected);
}

// Values are trimmed and put in lower case, as " TRUE " to "true", but a folder's ShowBigtitle is
// returned as written. Its empty or missing value gives "false" even when config.ini says true.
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

TEST(FolderOptions, FolderOrderAndWrittenOptions) {
  TempFolder program;
  const QString p = program.path();
  EXPECT_EQ(ReadFolderOrder(p, "/m", "playcount"), "playcount");
  // The trailing slash is dropped, so this and the next two writes share the one section [/m].
  ASSERT_TRUE(WriteFolderOption(p, "/m/", "Order", "alpha"));
  ASSERT_TRUE(WriteFolderOption(p, "/m", "ShowBigtitle", "true"));
  ASSERT_TRUE(WriteFolderOption(p, "/m", "ShowCover", "false"));
  EXPECT_EQ(program.read("pathconfig.ini"), "[/m]\nOrder=alpha\nShowBigtitle=true\nShowCover=false\n");
  EXPECT_EQ(ReadFolderOrder(p, "/M", "playcount"), "alpha");
  program.write("config.ini", "[Main]\nShowTrackNum=true\nShowBigCover=true\n");
  const FolderSwitches s = ReadFolderSwitches(p, "/m");
  // The empty strings are switches set in neither file. ShowBigtitle and ShowCover come from the
  // folder, the other two "true" values from config.ini.
  EXPECT_EQ(s, (FolderSwitches{"true", "false", "", "", "true", "true", ""}));
}

TEST(FolderOptions, StartFolderOptionsLeaveTheBigCoverAlone) {
  test::TempFolder program;
  program.write("config.ini", "[Main]\nShowCover=true\nShowFileCover=TRUE\n");
  program.write("pathconfig.ini", "[/m]\norder= PlayCount \nShowCover=false\nShowBigCover=true\n");
  FolderState folders;
  folders.CurrentPath = "/m";
  // A marker that no file contains: it shows below that the field is left untouched, although the
  // folder's section sets ShowBigCover.
  folders.FolderShowBigCover = "from config";
  ReadStartFolderOptions(folders, program.path(), "alpha");
  EXPECT_EQ(folders.CurrentOrder, "PlayCount");
  EXPECT_EQ(folders.FolderShowBigTitle, "false");
  EXPECT_EQ(folders.FolderShowCover, "false");  // the folder's own value wins over config.ini
  EXPECT_EQ(folders.FolderShowFileCover, "true");
  EXPECT_EQ(folders.FolderShowFolderCover, "");
  EXPECT_EQ(folders.FolderShowBigCover, "from config");
  // This path has no section, so the order must return to the argument and not keep PlayCount from
  // the first read.
  folders.CurrentPath = "/other";
  ReadStartFolderOptions(folders, program.path(), "alpha");
  EXPECT_EQ(folders.CurrentOrder, "alpha");
}

}  // namespace
}  // namespace melodeck
