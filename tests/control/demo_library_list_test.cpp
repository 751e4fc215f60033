/*
 * Lists four folders of the real demo library on disk and compares each result, entry by entry and
 * in order, with a fixed list of "type:name" strings, so adding, renaming or reordering a demo
 * file breaks it.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "control/folder_list.h"
#include "support/temp_folder.h"

namespace melodeck {
namespace {

// The shipped demo library, listed as the jukebox lists it.
TEST(DemoLibraryList, ListsAsTheJukeboxShowsIt) {
  // The default locale belongs to the whole process, so it is pinned for the listings and set back
  // to the system's at the end for later tests.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // With the variable unset this becomes "/demo/library" at the root.
  const QString library = qEnvironmentVariable("MELODECK_SOURCE_DIR") + "/demo/library";
  test::TempFolder program;
  auto names = [&](const QString& folder) {
    QStringList out;
    for (const ListEntry& e : BuildFolderList(program.path(), library + folder, "alpha").Entries)
      out << e.Type + ":" + e.Name;
    return out;
  };
  EXPECT_EQ(names(""), (QStringList{"dir:Aurora Lanes", "dir:Spoken Word", "dir:The Copper Tones", "dir:Videos"}));
  EXPECT_EQ(names("/Videos"), (QStringList{"file:Colour Bars.mpg", "file:Ocean Loop.mp4", "file:Test Pattern.avi"}));
  EXPECT_EQ(names("/The Copper Tones/The Copper Tones - Brass Tacks"),
            (QStringList{"file:01 - Morning Brass.wav", "file:02 - Copper Sunrise.mp3", "file:03 - Tin Roof Rain.mp3"}));
  EXPECT_EQ(names("/The Copper Tones"), (QStringList{"dir:The Copper Tones - Brass Tacks",
                                                     "dir:The Copper Tones - Live at the Pier"}));
  QLocale::setDefault(QLocale::system());
}

}  // namespace
}  // namespace melodeck
