/*
 * Starts the jukebox through Form_Load on themes that are whole, stripped or damaged, and checks
 * what the load did with their fonts, skins, sounds and sizes. The log is the main evidence: its
 * lines come in the order fonts, images, sounds, and they tell which branch was taken. A theme
 * that cannot be laid out leads to a second load, of the default theme, within the same start. The
 * user fonts folder does not belong to one jukebox, so it is emptied before each test.
 */
#include "control/load_theme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>

#include "control/form_main.h"
#include "platform/toolkit/fonts.h"
#include "platform/toolkit/message_box.h"
#include "support/fake_media_engine.h"
#include "support/test_jukebox.h"

namespace melodeck {
namespace {

using test::FakeMediaEngine;
using test::TestJukebox;

// Gives each test an empty fonts folder and a jukebox that plays through the fake media engine.
class LoadThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A font left by an earlier test would be found in place, and the copy lines that the tests
    // expect would be missing from the log.
    QDir(UserFontsFolder()).removeRecursively();
    jb.media = &media;
  }
  // Starts the jukebox on the theme `name` (installed from the default theme when asked).
  void Start(const QByteArray& theme = "default", const QByteArray& extra = "") {
    jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\nTheme=" + theme + "\nShowMainZone=true\n" + extra);
    jb.form().Form_Load();
    // An ASSERT in a helper leaves only the helper; the calling test goes on to its own checks.
    ASSERT_FALSE(jb.form().Quitting());
  }
  // The lines from the first to the last, both included: positions 5 and 8 give four entries. The
  // result is empty when either is missing or the last does not follow the first.
  QStringList Between(const QString& first, const QString& last) const {
    const QStringList log = jb.LogMessages();
    const qsizetype a = log.indexOf(first), b = log.indexOf(last, a);
    return a < 0 || b < 0 ? QStringList() : log.mid(a, b - a + 1);
  }
  // Declared before jb and so destroyed after it, because jb holds a pointer to it.
  FakeMediaEngine media;
  TestJukebox jb;
};

TEST_F(LoadThemeTest, InstallsTheThemesFontsAndRegistersThemOnEveryLoad) {
  const QString theme = jb.InstallTheme();
  // The bytes of a real font, so that the copies made under other names can be registered too.
  const QByteArray font = jb.folder.read("themes/default/DejaVuSans.ttf");
  jb.folder.write("themes/default/Second.TTF", font);  // the extension in any case
  // Has the right extension but is no font: it is copied like the others, and only registering it
  // fails.
  jb.folder.write("themes/default/broken.ttf", QByteArray(4000, 'x'));
  // A valid font under a hidden name. No expected line mentions it, so it has to be passed over.
  jb.folder.write("themes/default/.hidden.ttf", font);
  Start();
  const QString fonts = UserFontsFolder();
  // The order counts: capitals sort before small letters, so Second.TTF comes ahead of broken.ttf.
  // The entries are used again by index further down, so inserting one shifts those.
  const QString lines[] = {
      " : Deplacement file1 vers " + theme,
      " : TTF DejaVuSans.ttf",
      " : copie de " + theme + "/DejaVuSans.ttf vers " + fonts + "/DejaVuSans.ttf",
      " : AddFontResource " + fonts + "/DejaVuSans.ttf",
      " : TTF Second.TTF",
      " : copie de " + theme + "/Second.TTF vers " + fonts + "/Second.TTF",
      " : AddFontResource " + fonts + "/Second.TTF",
      " : TTF broken.ttf",
      " : copie de " + theme + "/broken.ttf vers " + fonts + "/broken.ttf",
      QString::fromUtf8(" : Problème sur AddFontResource ") + fonts + "/broken.ttf",
      " : Chargement des images"};
  EXPECT_EQ(Between(lines[0], " : Chargement des images"), QStringList(std::begin(lines), std::end(lines)));
  EXPECT_EQ(QFile(fonts + "/DejaVuSans.ttf").size(), font.size());
  // Only broken.ttf brings up a box. This is an ASSERT because the first box is read next.
  ASSERT_EQ(jb.boxes.shown.size(), 1u);
  EXPECT_EQ(jb.boxes.shown[0].title, "Melodeck");
  EXPECT_EQ(jb.boxes.shown[0].text,
            QString::fromUtf8("il y a eu un problème d'installation de la police de caractéres truetype sur votre "
                              "ordinateur. Copier le fichier 'broken.ttf' du dossier '") +
                theme + "' dans le dossier '" + fonts + "/'");

  // The next load registers them again, with nothing to copy.
  LoadTheme(jb.form());
  // The last occurrence of the first line marks the start of the second load, as the log still
  // holds the first one.
  const QStringList again = jb.LogMessages().mid(jb.LogMessages().lastIndexOf(lines[0]));
  // The same lines without entries 2, 5 and 8, the three copies: the files in the fonts folder
  // already match the theme's.
  EXPECT_EQ(again.mid(0, 8), QStringList({lines[0], lines[1], lines[3], lines[4], lines[6], lines[7], lines[9],
                                          " : Chargement des images"}));
  // The broken font is tried again on each load, so it brings up a second box.
  EXPECT_EQ(jb.boxes.shown.size(), 2u);
}

// The font's message box waits for someone; a termination signal meanwhile ends the program,
// and the load stops there: no further box (nobody would close it), no skin decoded, no sound
// built on the freed audio library, and the window stays hidden.
TEST_F(LoadThemeTest, AnEndDuringTheFontBoxStopsTheLoad) {
  // Stands in for the user at the box: the signal arrives while Show is running, and Show then
  // returns as if Ok had been pressed.
  struct EndOnShow : MessageBoxes {
    Form_Main* f = nullptr;
    int shown = 0;
    MsgBoxResult Show(const MsgBoxRequest&) override {
      ++shown;
      f->OnTerminationSignal(SIGTERM);
      return MsgBoxResult::Ok;
    }
  } boxes;
  // Must be set before Form_Load, since Show uses the pointer unchecked.
  boxes.f = &jb.form();
  // Declared after boxes, so it goes out of scope before the object it points to.
  const ScopedMessageBoxes installed(&boxes);
  jb.InstallTheme();
  // Two broken fonts are needed: with one, a load that carried on would also show a single box.
  for (const char* name : {"broken.ttf", "broken2.ttf"})
    jb.folder.write(QString("themes/default/") + name, QByteArray(4000, 'x'));
  jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\nShowMainZone=true\n");
  // Called directly, because Start asserts that the program is still running afterwards.
  jb.form().Form_Load();
  EXPECT_TRUE(jb.form().Quitting());
  EXPECT_EQ(boxes.shown, 1);
  EXPECT_TRUE(jb.form().isHidden());
  const QStringList log = jb.LogMessages();
  const qsizetype end = log.indexOf(" : Signal SIGTERM recu, fin du programme");
  ASSERT_GE(end, 0);
  EXPECT_FALSE(log.mid(end).contains(" : Chargement des images"));
  // The list from the last "Free" to its end is that one entry, so the audio library was not
  // called again after it was freed.
  EXPECT_EQ(media.calls.mid(media.calls.lastIndexOf("Free")), QStringList{"Free"});
}

TEST_F(LoadThemeTest, AnotherFontOfTheSameNameIsLeftAloneAndTheThemesOwnIsUsed) {
  const QString theme = jb.InstallTheme();
  const QString fonts = UserFontsFolder();
  QDir().mkpath(fonts);
  // The same file name as the theme's font with other contents, as if another program had
  // installed it.
  QFile other(fonts + "/DejaVuSans.ttf");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("not the theme's font");
  other.close();
  Start();
  EXPECT_EQ(Between(" : TTF DejaVuSans.ttf", " : Chargement des images"),
            QStringList({" : TTF DejaVuSans.ttf",
                         " : " + fonts + "/DejaVuSans.ttf n'est pas la police du theme, " + theme +
                             "/DejaVuSans.ttf est utilisee",
                         " : AddFontResource " + theme + "/DejaVuSans.ttf", " : Chargement des images"}));
  // The 20 bytes written above, so the file was not overwritten.
  EXPECT_EQ(QFile(fonts + "/DejaVuSans.ttf").size(), 20);
  EXPECT_TRUE(jb.boxes.shown.empty());
}

TEST_F(LoadThemeTest, AFontThatCannotBeCopiedIsRegisteredFromTheTheme) {
  const QString theme = jb.InstallTheme();
  const QString fonts = UserFontsFolder();
  QFile blocker(fonts);  // a file where the fonts folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Start();
  // The copy is tried and its failure logged, then the font is registered from the theme folder,
  // so no message box is needed.
  EXPECT_EQ(Between(" : TTF DejaVuSans.ttf", " : Chargement des images"),
            QStringList({" : TTF DejaVuSans.ttf",
                         " : copie de " + theme + "/DejaVuSans.ttf vers " + fonts + "/DejaVuSans.ttf",
                         " : Echec de la copie de " + theme + "/DejaVuSans.ttf vers " + fonts + "/DejaVuSans.ttf",
                         " : AddFontResource " + theme + "/DejaVuSans.ttf", " : Chargement des images"}));
  EXPECT_TRUE(jb.boxes.shown.empty());
  // SetUp removes a folder, not a plain file, so a blocker left here would stand in the way of the
  // tests that follow.
  QFile::remove(fonts);
}

TEST_F(LoadThemeTest, AThemeWithoutFontsSkinsOrSoundsStillStands) {
  const QString theme = jb.InstallTheme("bare");
  ASSERT_TRUE(test::CopyTree(test::SourcePath("themes/default"), theme));
  // One font, two images and two sounds. The ASSERT catches a misspelled name, which would
  // otherwise leave the theme whole and test nothing.
  for (const char* name : {"DejaVuSans.ttf", "wait.png", "playlist_playlisthilight.png", "insertcoin.mp3", "move.mp3"})
    ASSERT_TRUE(QFile::remove(theme + "/" + name)) << name;
  Start("bare");
  const JukeboxState& s = jb.state();
  EXPECT_EQ(s.config.Theme, "bare");
  // Just the two boundary lines, which Between includes.
  EXPECT_EQ(Between(" : Deplacement file1 vers " + theme, " : Chargement des images").size(), 2);  // no font
  EXPECT_EQ(s.skins.PngWait.Width(), 0);
  EXPECT_EQ(s.skins.PngPlaylistPlaylistHilight.Width(), 0);
  // Without the highlight image the rows still get a height, so the playlist can be laid out.
  EXPECT_EQ(PlaylistRowHeight(s.skins), 48);
  EXPECT_FALSE(s.sounds.SoundInsertCoin.Control);
  // Plays a sound that has no Control; getting past this line is the check.
  s.sounds.SoundInsertCoin.Play();
  EXPECT_EQ(Between(" : Chargement des images", " : Chargement des sons"),
            QStringList({" : Chargement des images", " : Image absente du theme : " + theme + "/wait.png",
                         " : Image absente du theme : " + theme + "/playlist_playlisthilight.png",
                         " : Chargement des sons"}));
  EXPECT_TRUE(jb.LogMessages().contains(" : Son absent du theme : " + theme + "/insertcoin.mp3"));
  EXPECT_TRUE(jb.LogMessages().contains(" : Son absent du theme : " + theme + "/move.mp3"));
  EXPECT_EQ(jb.form().screen.Picture_Main.Width(), 1920);
  EXPECT_EQ(s.preview.PreviewIndex, -1);
}

TEST_F(LoadThemeTest, AThemeThatCannotBeLaidOutGivesWayToTheDefaultTheme) {
  struct {
    const char* name;
    const char* zoneListWidth;  // nullptr: no theme.ini at all
    const char* problem;
  } cases[] = {
      {"zero", "0", " : Taille de la zone liste invalide : 0 x 1080"},
      {"huge", "30000", " : Taille de la zone liste invalide : 30000 x 1080"},
      {"noini", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // These hide the fixture's members of the same names, so each case starts with its own log,
    // state and media calls. The engine again comes before the jukebox that points to it.
    FakeMediaEngine media;
    TestJukebox jb;
    jb.media = &media;
    const QString theme = jb.InstallTheme();
    const QString junk = jb.folder.file(QString("themes/") + c.name);
    // A full copy of the default theme, so the damage done to theme.ini is the only difference.
    ASSERT_TRUE(test::CopyTree(theme, junk));
    QByteArray ini = jb.folder.read("themes/default/theme.ini");
    if (c.zoneListWidth)
      ini.replace("ZoneListWidth=1440", "ZoneListWidth=" + QByteArray(c.zoneListWidth));
    else
      QFile::remove(junk + "/theme.ini");
    if (c.zoneListWidth) jb.folder.write(QString("themes/") + c.name + "/theme.ini", ini);
    jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\nTheme=" + c.name + "\nShowMainZone=true\n");
    jb.form().Form_Load();
    const QStringList log = jb.LogMessages();
    if (c.problem) EXPECT_TRUE(log.contains(c.problem)) << c.name;
    const qsizetype fallback = log.indexOf(QString(" : Theme ") + c.name + " inutilisable, theme default charge");
    ASSERT_GE(fallback, 0) << c.name;
    // The default theme starts loading right after the message. value() gives an empty string past
    // the end of the log, where an index would be out of range.
    EXPECT_EQ(log.value(fallback + 1), " : Chargement du theme default (LoadTheme)") << c.name;
    EXPECT_EQ(jb.state().config.Theme, "default") << c.name;
    // The width in the default theme.ini, so nothing of the 0 or 30000 is left over from the
    // failed attempt.
    EXPECT_EQ(jb.state().theme.ZoneListRect.W, 1440) << c.name;
    EXPECT_EQ(jb.state().theme.ScaleX, 1.0) << c.name;
    EXPECT_EQ(jb.form().screen.Picture_Main.Width(), 1920) << c.name;
    EXPECT_EQ(jb.form().screen.Picture_Cache.Width(), 1440) << c.name;
    // The fallback changes the theme in memory only; config.ini still names the chosen one.
    EXPECT_EQ(jb.folder.read("config.ini").count("Theme=" + QByteArray(c.name)), 1) << c.name;  // the choice stays
  }
}

// With no theme left to stand in (the shipped one missing or broken too) the jukebox still
// starts, on a black screen, and the log says why.
TEST_F(LoadThemeTest, NoUsableThemeAtAllIsLogged) {
  struct {
    const char* name;
    const char* theme;
    const char* zoneListWidth;  // nullptr: no themes folder at all
  } cases[] = {
      {"no themes folder", "mine", nullptr},
      {"the default theme of junk sizes", "default", "0"},
  };
  // In the first case both "mine" and the default theme are absent; in the second the default
  // theme is itself the chosen one and has a zero width.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMediaEngine media;
    TestJukebox jb;
    jb.media = &media;
    if (c.zoneListWidth) {
      jb.InstallTheme();
      QByteArray ini = jb.folder.read("themes/default/theme.ini");
      ini.replace("ZoneListWidth=1440", "ZoneListWidth=" + QByteArray(c.zoneListWidth));
      jb.folder.write("themes/default/theme.ini", ini);
    }
    jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\nTheme=" + c.theme + "\n");
    jb.form().Form_Load();
    EXPECT_FALSE(jb.form().Quitting());
    const QStringList log = jb.LogMessages();
    // Takes the last attempt at the default theme, so the message checked below belongs to the
    // load with nothing left to fall back on.
    const qsizetype last = log.lastIndexOf(" : Chargement du theme default (LoadTheme)");
    ASSERT_GE(last, 0);
    EXPECT_TRUE(log.mid(last).contains(" : Theme default inutilisable : " + jb.folder.file("themes/default")));
    EXPECT_EQ(jb.state().config.Theme, "default");
  }
}

TEST_F(LoadThemeTest, TheSurfaceIsLaidOutForTheScreensOwnSize) {
  // A screen of its own size, in place of the fixture's jukebox: 1280 wide and 1024 high.
  TestJukebox small{{1280, 1024, 24}};
  small.media = &media;
  small.InstallTheme();
  small.WriteConfig("[Main]\nStartPath=" + small.MusicFolderUtf8() + "\nShowMainZone=true\n");
  small.form().Form_Load();
  const ScreenPictureBox& main = small.form().screen.Picture_Main;
  EXPECT_EQ(QRect(main.Left(), main.Top(), main.Width(), main.Height()), QRect(0, 0, 1280, 1024));  // the height is never reduced
  // 1280 / 1920 is about 0.667. Both sides make the same division, so comparing the doubles
  // exactly works.
  EXPECT_EQ(small.state().theme.ScaleX, 1280.0 / 1920.0);
}

}  // namespace
}  // namespace melodeck
