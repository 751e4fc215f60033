/*
 * Checks that a theme folder's pictures and sounds load, and what is left and logged when some
 * can't. Tests work on copies of the default theme, since they rename, remove and overwrite its
 * files. Pictures go into ThemeSkins, whose sizes also set the row heights of lists. Sounds go
 * through FakeMediaEngine, which records each graph and the calls made on it, so nothing is heard.
 */
#include "model/theme_assets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/fake_media_engine.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace melodeck {
namespace {

using test::FakeMediaEngine;
using test::LogCapture;
using test::TempFolder;

// A copy of the default theme to change.
QString CopyDefaultTheme(const TempFolder& dir, const QString& name = "t") {
  const QString to = dir.file(name);
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be used in
  // a function that returns one.
  EXPECT_TRUE(test::CopyTree(test::SourcePath("themes/default"), to));
  return to;
}

TEST(ThemeSkins, AllLoadWhateverTheCaseOfTheirNames) {
  TempFolder dir;
  const QString theme = CopyDefaultTheme(dir);
  // On a file system that respects case, these are now different names from the theme's own, so an
  // exact lookup would miss them.
  ASSERT_TRUE(QFile::rename(theme + "/main.png", theme + "/Main.PNG"));
  ASSERT_TRUE(QFile::rename(theme + "/zonelistWithNumTrack.png", theme + "/zonelistwithnumtrack.png"));
  LogCapture log;
  ThemeSkins skins;
  LoadThemeSkins(theme, skins);
  // Each entry holds a pointer to a member of ThemeSkins, so this loop covers every skin in the
  // table without naming them.
  for (const SkinFile& f : ThemeSkinFiles()) EXPECT_GT((skins.*f.skin).Width(), 0) << f.name;
  EXPECT_EQ(skins.PngMain.Width(), 480);
  EXPECT_EQ(skins.PngMain.Height(), 360);
  EXPECT_TRUE(log.Messages().isEmpty()) << log.Messages().join("\n").toStdString();
}

TEST(ThemeSkins, MissingOrBrokenSkinsAreEmptiedAndLoggedOnce) {
  TempFolder dir;
  ThemeSkins skins;
  // Fills the skins first, so that the second load has old pictures to clear; on empty skins, a
  // loader that merely skipped bad files would pass too.
  LoadThemeSkins(CopyDefaultTheme(dir, "first"), skins);
  ASSERT_GT(skins.PngWait.Width(), 0);

  const QString second = CopyDefaultTheme(dir, "second");
  ASSERT_TRUE(QFile::remove(second + "/wait.png"));
  ASSERT_TRUE(QFile::remove(second + "/main.png"));
  dir.write("second/fade.png", "too short");                      // under 57 bytes: not read
  dir.write("second/command.png", QByteArray(200, 'x'));          // no picture format
  LogCapture log;
  LoadThemeSkins(second, skins);
  // None keeps the first theme's picture: sizes of the new theme come from the new theme.
  EXPECT_EQ(skins.PngWait.Width(), 0);
  EXPECT_EQ(skins.PngMain.Width(), 0);
  EXPECT_EQ(skins.PngFade.Width(), 0);
  EXPECT_EQ(skins.PngCommand.Width(), 0);
  EXPECT_GT(skins.PngZoneList.Width(), 0);
  // The whole list is compared, so a repeated or additional message fails as well. A file that is
  // there but can't be read gets a different text from one that is missing.
  EXPECT_EQ(log.Messages(), QStringList({" : Image illisible : " + second + "/fade.png",
                                         " : Image absente du theme : " + second + "/wait.png",
                                         " : Image absente du theme : " + second + "/main.png",
                                         " : Image illisible : " + second + "/command.png"}));
}

// Without a picture the heights are 48 and 40; once a picture is loaded, its own height is used.
TEST(ThemeSkins, RowHeightsNeverZero) {
  ThemeSkins skins;
  EXPECT_EQ(PlaylistRowHeight(skins), 48);
  EXPECT_EQ(CommandRowHeight(skins), 40);
  ASSERT_TRUE(skins.PngPlaylistPlaylistHilight.InitializeDIB(432, 30));
  ASSERT_TRUE(skins.PngCommandListbox.InitializeDIB(480, 52));
  EXPECT_EQ(PlaylistRowHeight(skins), 30);
  EXPECT_EQ(CommandRowHeight(skins), 52);
}

TEST(ThemeSounds, EachSoundIsOneGraphOnItsFileFoundWithoutRegardToCase) {
  TempFolder dir;
  const QString theme = CopyDefaultTheme(dir);
  ASSERT_TRUE(QFile::rename(theme + "/NoCredit.mp3", theme + "/nocredit.MP3"));
  FakeMediaEngine media;
  ThemeSounds sounds;
  LoadThemeSounds(media, theme, sounds);
  ASSERT_EQ(media.graphs.size(), 5u);
  // In the order the graphs are made, so index 3 is the NoCredit sound. Its name is expected as it
  // stands on disk after the rename.
  const char* files[] = {"charge.mp3", "insertcoin.mp3", "move.mp3", "nocredit.MP3", "PageTurn.mp3"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(media.graphs[i]->file, theme + "/" + files[i]);
  EXPECT_EQ(sounds.SoundNoCredit.Control.get(), static_cast<IMediaControl*>(media.graphs[3].get()));
  EXPECT_FALSE(sounds.SoundCharge.Position);  // rebuilt before each play, from its start
  EXPECT_TRUE(sounds.SoundInsertCoin.Position);
  for (const auto& g : media.graphs) EXPECT_EQ(g->calls, QStringList({"RenderFile " + g->file}));  // none played

  sounds.SoundPageTurn.Play();
  // The first call, RenderFile, is skipped. Play goes back to the start before it runs, or a sound
  // already played to its end would not be heard again.
  EXPECT_EQ(media.graphs[4]->calls.mid(1), QStringList({"SetCurrentPosition 0", "Run"}));

  // A second load replaces every graph.
  LoadThemeSounds(media, theme, sounds);
  // The fake keeps the first five graphs in its list, so the new ones are 5 to 9 and PageTurn is
  // the last.
  ASSERT_EQ(media.graphs.size(), 10u);
  EXPECT_EQ(sounds.SoundPageTurn.Control.get(), static_cast<IMediaControl*>(media.graphs[9].get()));
}

TEST(ThemeSounds, MissingAndUnplayableSoundsAreLoggedAndPlayNothing) {
  TempFolder dir;
  const QString theme = CopyDefaultTheme(dir);
  ASSERT_TRUE(QFile::remove(theme + "/insertcoin.mp3"));
  FakeMediaEngine media;
  // This file exists but the fake refuses to render it, which separates an unplayable sound from
  // the missing one above.
  media.unplayable.insert(theme + "/PageTurn.mp3");
  ThemeSounds sounds;
  LogCapture log;
  LoadThemeSounds(media, theme, sounds);
  EXPECT_FALSE(sounds.SoundInsertCoin.Control);
  EXPECT_FALSE(sounds.SoundPageTurn.Control);
  EXPECT_FALSE(sounds.SoundPageTurn.Position);
  EXPECT_TRUE(sounds.SoundNoCredit.Control);
  sounds.SoundInsertCoin.Play();  // safe: nothing to play
  sounds.SoundPageTurn.Play();
  EXPECT_EQ(log.Messages(), QStringList({" : Son absent du theme : " + theme + "/insertcoin.mp3",
                                         " : Son illisible : " + theme + "/PageTurn.mp3"}));
  // Graphs may have been made for the sounds that did load, but none of them may run in place of
  // the two that failed.
  for (const auto& g : media.graphs) EXPECT_FALSE(g->calls.contains("Run"));
}

}  // namespace
}  // namespace melodeck
