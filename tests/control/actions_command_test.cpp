// The command zone's entries.
#include "control/actions.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

#include "control/load_config.h"
#include "support/action_jukebox.h"

namespace melodeck {
namespace {

using test::ActionJukebox;

// Puts the command cursor on the entry of `word` with the choice `value` current.
void Select(ActionJukebox& jb, const QString& word, const QString& value = {}) {
  // Not fatal: the test goes on, and the message names the word that was not found.
  if (!test::SelectCommand(jb.s().command, word, value)) ADD_FAILURE() << "no command " << word.toStdString();
}

QString ConfigKey(ActionJukebox& jb, const char* key) { return ReadIni(jb.f().ConfigIni(), "Main", key); }

// Each row picks a word and a value, runs ValiderCommand once and checks the line in the file, the
// variable in the state, whether the list was rebuilt, and that one log line was added.
TEST(ValiderCommand, SettingWordsWriteTheirFileAndVariable) {
  struct Case {
    const char* word;
    const char* value;
    bool folderFile;    // pathconfig.ini [current folder], else config.ini [Main]
    const char* line;   // as the file holds it afterwards
    std::function<QString(const JukeboxState&)> variable;
    const char* variableAfter;
    bool rebuilt;       // the list is built again (in play-count order here)
  } cases[] = {
      {"order", "playcount", true, "Order=playcount", [](auto& s) { return s.folders.CurrentOrder; }, "playcount", true},
      {"bigtitle", "true", true, "ShowBigtitle=true", [](auto& s) { return s.folders.FolderShowBigTitle; }, "true", false},
      {"showcover", "false", true, "ShowCover=false", [](auto& s) { return s.folders.FolderShowCover; }, "false", false},
      {"showtracknum", "false", true, "ShowTrackNum=false", [](auto& s) { return s.folders.FolderShowTrackNum; }, "false",
       false},
      {"generaltransitionsound", "true", false, "PlayTransitionSound=true",
       [](auto& s) { return s.config.PlayTransitionSound; }, "true", false},
      {"generalmanagecoin", "true", false, "ManageCoin=true", [](auto& s) { return s.config.ManageCoin; }, "true", false},
      {"generaldefaultorder", "playcount", false, "DefaultOrder=playcount",  // the key keeps its spelling
       [](auto& s) { return s.config.DefaultOrder + " " + s.folders.CurrentOrder; }, "playcount playcount", true},
      {"generalshowfoldercover", "false", false, "ShowFolderCover=false",
       [](auto& s) { return s.config.ShowFolderCover + " " + s.folders.FolderShowFolderCover; }, "false false", false},
      {"generalshowfilecover", "false", false, "ShowFileCover=false",
       [](auto& s) { return s.config.ShowFileCover + " " + s.folders.FolderShowFileCover; }, "false false", false},
      {"generalshowcover", "false", false, "ShowCover=false",
       [](auto& s) { return s.config.ShowCover + " " + s.folders.FolderShowCover; }, "false false", false},
      {"generalshowbigcover", "false", false, "ShowBigCover=false",
       [](auto& s) { return s.config.ShowBigCover + " " + s.folders.FolderShowBigCover; }, "false false", false},
      {"generalshowmp3covertag", "false", false, "ShowMp3CoverTag=false",
       [](auto& s) { return s.config.ShowMp3CoverTag + " " + s.folders.FolderShowMp3CoverTag; }, "false false", false},
      {"generalshowtracknum", "false", false, "Showtracknum=false",  // a missing key, added so
       [](auto& s) { return s.config.ShowTrackNum + " " + s.folders.FolderShowTrackNum; }, "false false", false},
  };
  // These keys start as true, so the rows that write false must change a line that is already
  // there. The track number key is left out on purpose for the row that adds it.
  const QByteArray general =
      "ShowCover=true\nShowFolderCover=true\nShowFileCover=true\nShowBigCover=true\nShowMp3CoverTag=true\n";
  ActionJukebox jb(general);
  JukeboxState& s = jb.s();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // Every row from the same files: the settings read again, the folder listed again.
    jb.WriteConfig(general);
    // Five plays put "Videos" first in play-count order, while "Aurora Lanes" is first otherwise.
    // The front entry therefore tells whether the list was built again.
    jb.Write("stats.ini", "[PayingCount]\n" + jb.Music("Videos").toUtf8() + "=5\n");
    // Removes the previous row's folder settings; the check below compares the whole file.
    QFile::remove(jb.jb.folder.file("pathconfig.ini"));
    // The files were changed on disk directly, so cached contents are dropped before LoadConfig
    // reads them.
    ClearIniCache();
    ASSERT_TRUE(LoadConfig(jb.f()));
    jb.Visit("");
    ASSERT_EQ(s.list.List_List.front().Name, "Aurora Lanes");
    Select(jb, c.word, c.value);
    // The log grows over all rows, so only the difference counts.
    const int logged = int(jb.jb.LogMessages().count(" : ValiderCommand"));
    ValiderCommand(jb.f());
    const QByteArray file = jb.jb.folder.read(c.folderFile ? "pathconfig.ini" : "config.ini");
    if (c.folderFile) {
      // The whole file is compared: one section named after the current folder, with this one key
      // and nothing else.
      EXPECT_EQ(file, "[" + jb.music.toUtf8() + "]\n" + c.line + "\n");
    } else {
      // With a line feed on both sides only a complete line matches, not the end of a longer key
      // or the start of a longer value.
      EXPECT_TRUE(file.contains("\n" + QByteArray(c.line) + "\n")) << file.toStdString();
    }
    // Rows for the general settings join two variables with a blank: the setting itself and the
    // value in force for the current folder. Both must have changed.
    EXPECT_EQ(c.variable(s), c.variableAfter);
    EXPECT_EQ(s.list.List_List.front().Name, c.rebuilt ? "Videos" : "Aurora Lanes");
    EXPECT_EQ(jb.jb.LogMessages().count(" : ValiderCommand"), logged + 1);
  }
}

TEST(ValiderCommand, DefaultOrderLeavesAFoldersOwnOrder) {
  ActionJukebox jb({}, [](ActionJukebox& j) {
    // The counts are keyed by full path for a folder and by bare file name for a track. "Videos"
    // would lead the root by play count, and the "02" track would lead its own folder.
    j.Write("stats.ini", "[PayingCount]\n" + j.Music("Videos").toUtf8() + "=5\n" +
                             "02 - Melodeck - How to Choose.flac=3\n");
    // Gives the music root an order of its own, which the new default must not override.
    j.Write("pathconfig.ini", "[" + j.music.toUtf8() + "]\nOrder=alpha\n");
  });
  JukeboxState& s = jb.s();
  Select(jb, "generaldefaultorder", "playcount");
  ValiderCommand(jb.f());
  EXPECT_EQ(s.config.DefaultOrder, "playcount");
  // The default has changed, but the root keeps "alpha", and "Videos" with its five plays does not
  // move to the front.
  EXPECT_EQ(s.folders.CurrentOrder, "alpha");
  EXPECT_EQ(s.list.List_List.front().Name, "Aurora Lanes");
  ASSERT_TRUE(jb.Confirm("Spoken Word"));  // a folder without an order of its own
  EXPECT_EQ(s.folders.CurrentOrder, "playcount");
  // Three plays bring the second track to the front, so the new default was used to sort this
  // folder and not just stored.
  EXPECT_EQ(s.list.List_List.front().Name, "02 - Melodeck - How to Choose.flac");
}

TEST(ValiderCommand, GroupChangeComesBackToTheSavedEntry) {
  // 5 is a remembered entry; 0 means that none was remembered, and the cursor then goes to entry
  // 1.
  for (int saved : {5, 0}) {
    ActionJukebox jb;
    CommandTable& c = jb.s().command;
    Select(jb, "changecommandcurrentid");
    // The entry chosen lies in group 2, so running it must lead to group 1.
    ASSERT_EQ(c.CommandCurrentId, 2);
    // Indexed by group id: this is the place that group 1 will come back to.
    c.CommandSavedIndex[1] = std::int16_t(saved);
    const int index = c.CommandCurrentIndex;
    ValiderCommand(jb.f());
    EXPECT_EQ(c.CommandCurrentId, 1);
    EXPECT_EQ(c.CommandCurrentIndex, saved > 0 ? saved : 1);
    // The group being left remembers its cursor as well, so the next change can return to it.
    EXPECT_EQ(c.CommandSavedIndex[2], index);
  }
}

TEST(ValiderCommand, ConfigStartsAgainAtTheMusicRoot) {
  const int width = 1920;  // the test display
  struct Case {
    QString videoLeft;
    bool videoWindow;
    const char* startPath;  // chosen in the settings window ("" keeps it)
  } cases[] = {
      {QString::number(width + 1), true, ""},
      {QString::number(width), false, ""},
      {QString::number(width + 1) + "px", true, ""},
      {"abc", false, ""},
      {"", false, "Videos"},
  };
  // Adds a third folder level, so that there is a deep path to come back from.
  ActionJukebox jb({}, [](ActionJukebox& j) { j.Write("music/Aurora Lanes/Aurora Lanes - Night Drive/Extra/x.mp3"); });
  JukeboxState& s = jb.s();
  // The positions in the cases are worked out from this width, so a different display would make
  // them meaningless.
  ASSERT_EQ(jb.f().PrimaryScreenPixels().width(), width);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.videoLeft.toStdString());
    // Goes three folders down; page and cursor are then moved off their first places, so the
    // values checked below can only come from the restart.
    jb.Visit("Aurora Lanes", 1);
    jb.Visit("Aurora Lanes/Aurora Lanes - Night Drive", 2);
    jb.Visit("Aurora Lanes/Aurora Lanes - Night Drive/Extra", 3);
    s.list.ZoneListPage = 1;
    s.list.CursorRow = 3;
    // The fixture serves all cases, so the counters start from 0 in each.
    jb.settings.shown = 0;
    jb.video.shows = 0;
    const QString root = c.startPath[0] ? jb.Music(c.startPath) : jb.music;
    // Plays the user's part while the window is open: the new values go to config.ini, and the
    // music root into the state as well. The captured references hold because ValiderCommand calls
    // this within the same pass of the loop.
    jb.settings.onShow = [&](Form_Main& f) {  // what OK leaves behind
      jb.jb.WriteConfig("[Main]\nStartPath=" + root.toUtf8() + "\nVideoPositionLeft=" + c.videoLeft.toUtf8() +
                        "\nShowMainZone=true\n");
      f.state.config.StartPath = root;
    };
    Select(jb, "config");
    ValiderCommand(jb.f());
    EXPECT_EQ(jb.settings.shown, 1);
    // The timer must stand still while the settings window is open and run again afterwards.
    EXPECT_FALSE(jb.settings.timerActiveWhileShown);
    EXPECT_TRUE(jb.f().Timer1.isActive());
    EXPECT_EQ(s.folders.CurrentPath, root);
    EXPECT_EQ(s.folders.FolderDepth, 0);
    // The bottom of the folder stack must be the new root too; in the last case that is "Videos",
    // not the folder the test began with.
    EXPECT_EQ(s.folders.FolderStackPath[0], root);
    EXPECT_EQ(s.list.ZoneListPage, 0);
    EXPECT_EQ(s.list.CursorColumn, 1);
    EXPECT_EQ(s.list.CursorRow, 1);
    // The text is kept as written, even where it is not a number.
    EXPECT_EQ(s.config.VideoPositionLeft, c.videoLeft);
    EXPECT_EQ(jb.video.shows, c.videoWindow ? 1 : 0);
    EXPECT_TRUE(jb.jb.LogMessages().contains(" : deplacement dir1 vers " + root));
    jb.PointAt(0);
    Retour(jb.f());  // the stack starts again: Back has nowhere to go
    EXPECT_EQ(s.folders.CurrentPath, root);
  }
}

TEST(ValiderCommand, OtherWordsOnlyLog) {
  ActionJukebox jb;
  Select(jb, "key");  // the key-assignment entry
  // Taken before the call, so that the comparison shows exactly one new log line and an unchanged
  // config.ini.
  const QStringList log = jb.jb.LogMessages();
  const QByteArray config = jb.jb.folder.read("config.ini");
  ValiderCommand(jb.f());
  EXPECT_EQ(jb.jb.LogMessages(), log + QStringList{" : ValiderCommand"});
  EXPECT_EQ(jb.jb.folder.read("config.ini"), config);
  EXPECT_FALSE(jb.f().Quitting());
  // The quit entry is the contrast: it sets the quitting flag, which the entry before left alone.
  Select(jb, "quit");
  ValiderCommand(jb.f());
  EXPECT_TRUE(jb.f().Quitting());
}

}  // namespace
}  // namespace melodeck
