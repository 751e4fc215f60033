/*
 * Checks LoadConfig by writing a config.ini through TestJukebox, running the reading on its form
 * and comparing the resulting state, log lines, pointer and display mode. One table of rows drives
 * both the fixture file and the expected values, so a key is described in a single place. Where
 * StartPath is missing, small settings windows that cancel, choose a folder or end the program
 * steer the reading down its other paths. State carries over between readings only where a test
 * calls LoadConfig twice on one form, which is how the kept values and the restored display mode
 * are tested.
 */
#include "control/load_config.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "control/form_main.h"
#include "control/settings_window.h"
#include "platform/ini/ini.h"
#include "platform/toolkit/pointer.h"
#include "support/test_jukebox.h"

namespace melodeck {
namespace {

using test::TestJukebox;

using Getter = std::function<QString(const JukeboxState&)>;
// Pastes the field name after s.config, so a row that names a field that does not exist fails to
// compile. A field held elsewhere in the state, such as FolderShowBigCover, needs its lambda
// written out.
#define CONFIG(field) [](const JukeboxState& s) { return s.config.field; }

// Ties one key of the file to one field of the state. A key that fills two fields gets two rows
// with the same section, key and value.
struct KeyRow {
  const char* section;
  const char* key;  // as the file spells it (names match without regard to case)
  const char* fileValue;
  // Shows the read mode by its case: "PlayCount" expected as "playcount" is lowered, while "Neon
  // Night" comes back as typed.
  const char* expected;  // after one reading
  // When false, the later empty value replaces the field with an empty string.
  bool kept;             // an empty value at a later reading keeps the earlier one
  Getter get;
};

// One distinct value per key, mixed case where the read mode decides it.
const std::vector<KeyRow>& Rows() {
  // Rows of one section must stay together, because FixtureIni writes a header whenever the
  // section changes from one row to the next.
  static const std::vector<KeyRow> rows = {
      {"Main", "StartPath", "@/Music/Rock Café", "@/Music/Rock Café", false, CONFIG(StartPath)},
      {"Main", "Theme", "Neon Night", "Neon Night", false, CONFIG(Theme)},
      {"Main", "FULLSCREEN", "False", "false", true, CONFIG(Fullscreen)},
      {"Main", "FullscreenSize", "1024X768 32BITS", "1024x768 32bits", true, CONFIG(FullscreenSize)},
      {"Main", "PositionLeft", "L10", "L10", false, CONFIG(PositionLeft)},
      {"Main", "PositionTop", "T20", "T20", false, CONFIG(PositionTop)},
      {"Main", "PositionWidth", "W30", "W30", false, CONFIG(PositionWidth)},
      {"Main", "PositionHeight", "H40", "H40", false, CONFIG(PositionHeight)},
      {"Main", "orientation", "HORIZONTAL", "horizontal", true, CONFIG(Orientation)},
      {"Main", "VideoPositionLeft", "vL1", "vL1", false, CONFIG(VideoPositionLeft)},
      {"Main", "VideoPositionTop", "vT2", "vT2", false, CONFIG(VideoPositionTop)},
      {"Main", "VideoPositionWidth", "vW3", "vW3", false, CONFIG(VideoPositionWidth)},
      {"Main", "VideoPositionHeight", "vH4", "vH4", false, CONFIG(VideoPositionHeight)},
      {"Main", "PlayTransitionSound", "TRUE", "true", false, CONFIG(PlayTransitionSound)},
      {"Main", "Defaultorder", "PlayCount", "playcount", false, CONFIG(DefaultOrder)},
      {"Main", "TactileMode", "Maybe", "maybe", false, CONFIG(TactileMode)},
      {"Main", "Showfoldercover", "Sfc", "sfc", false, CONFIG(ShowFolderCover)},
      {"Main", "ShowFileCover", "SFiC", "sfic", false, CONFIG(ShowFileCover)},
      {"Main", "Showcover", "SCo", "sco", false, CONFIG(ShowCover)},
      {"Main", "ShowBigCover", "BiG", "big", false, [](const JukeboxState& s) { return s.folders.FolderShowBigCover; }},
      {"Main", "ShowBigCover", "BiG", "big", false, CONFIG(ShowBigCover)},
      {"Main", "ShowMp3CoverTag", "MP3", "mp3", false, CONFIG(ShowMp3CoverTag)},
      {"Main", "ShowTrackNum", "TN", "tn", false, CONFIG(ShowTrackNum)},
      {"Main", "ShowMainZone", "SMZ", "smz", false, CONFIG(ShowMainZone)},
      {"Main", "ActiveMainZone", "AMZ", "amz", false, CONFIG(ActiveMainZone)},
      {"Main", "ShowPlaylistZone", "SPZ", "spz", false, CONFIG(ShowPlaylistZone)},
      {"Main", "ActivePlaylistZone", "APZ", "apz", false, CONFIG(ActivePlaylistZone)},
      {"Main", "ShowCommandZone", "SCZ", "scz", false, CONFIG(ShowCommandZone)},
      {"Main", "ActiveCommandZone", "ACZ", "acz", false, CONFIG(ActiveCommandZone)},
      {"Main", "ManageCoin", "Coin", "coin", false, CONFIG(ManageCoin)},
      {"Key", "HAUT", "38", "38", false, CONFIG(KeyHaut)},
      {"Key", "bas", "40", "40", false, CONFIG(KeyBas)},
      {"Key", "gauche", "37", "37", false, CONFIG(KeyGauche)},
      {"Key", "droite", "39", "39", false, CONFIG(KeyDroite)},
      {"Key", "valider", "13", "13", false, CONFIG(KeyValider)},
      {"Key", "Retour", "8", "8", false, CONFIG(KeyRetour)},
      {"Key", "Config", "123", "123", false, CONFIG(KeyConfig)},
      {"Key", "Quitter", "27", "27", false, CONFIG(KeyQuitter)},
      {"Key", "GotoNextZone", "9", "9", false, CONFIG(KeyGotoNextZone)},
      {"Key", "InsertCoin", "45", "45", false, CONFIG(KeyInsertCoin)},
      {"Key", "addtofav", "Fav1", "Fav1", false, CONFIG(KeyAddToFav)},
      {"Key", "Preview", "116", "116", true, CONFIG(KeyPreview)},
      {"Key", "Stop", "117", "117", true, CONFIG(KeyStop)},
      {"Key", "Play", "118", "118", true, CONFIG(KeyPlay)},
      {"Key", "Pause", "119", "119", true, CONFIG(KeyPause)},
      {"Key", "Next", "120", "120", true, CONFIG(KeyNext)},
      {"RGBLeds", "Active", "True", "True", false, CONFIG(RGBLedsActive)},
      {"RGBLeds", "Commport", "/dev/ttyUSB0", "/dev/ttyUSB0", false, CONFIG(Commport)},
      {"RGBLeds", "NbLeds", "Sixty", "Sixty", false, CONFIG(NbLeds)},
      {"RGBLeds", "stereo", "TRUE", "TRUE", false, CONFIG(Stereo)},
  };
  return rows;
}

// A row's value, with "@" standing for the program folder (the music folder must exist).
QString RowText(const TestJukebox& jb, const char* text) {
  // The literals hold "é" as UTF-8 bytes, so a Latin-1 conversion would name a different folder.
  QString t = QString::fromUtf8(text);
  // Only a leading "@" is replaced: with the program folder /tmp/a, "@/Music/Rock Café" becomes
  // /tmp/a/Music/Rock Café.
  if (t.startsWith(u'@')) t = jb.folder.path() + t.mid(1);
  return t;
}

// config.ini holding the rows, each key once, with blanks around the values; the music
// folder it names is made.
QByteArray FixtureIni(const TestJukebox& jb) {
  QDir().mkpath(jb.folder.file("Music/Rock Café"));
  QByteArray ini;
  QString section;
  QStringList written;
  for (const KeyRow& r : Rows()) {
    // ShowBigCover has two rows but is written once, so both of its fields must be filled from the
    // same line.
    if (written.contains(QString(r.key))) continue;
    written << r.key;
    // The section starts out null, so the first row opens [Main] as well.
    if (section != r.section) {
      section = r.section;
      ini += "[" + QByteArray(r.section) + "]\r\n";
    }
    // Two blanks go before the value and one after it, while the expected texts have none, so the
    // rows match only if the reading trims them.
    ini += QByteArray(r.key) + " =  " + RowText(jb, r.fileValue).toUtf8() + " \r\n";
  }
  // Opens both sections a second time with keys that no row lists; the values read from the first
  // blocks must not suffer from it.
  ini += "[Main]\r\nLastPath=/ignored\r\n[Key]\r\nfav=ignored\r\n";
  return ini;
}

// Returns without writing a StartPath, so the reading still has no music folder once the window is
// gone.
class StaysCancelled : public SettingsWindow {
 public:
  void ShowFormConfig(Form_Main&) override { ++shown; }
  int shown = 0;
};

// A settings window that chooses a music folder.
class ChoosesFolder : public SettingsWindow {
 public:
  explicit ChoosesFolder(QString folder) : folder_(std::move(folder)) {}
  void ShowFormConfig(Form_Main& f) override {
    ++shown;
    // Noted while the window is up, because by the time LoadConfig returns the timer runs again
    // and the pause can no longer be seen.
    timerWasOff = !f.Timer1.isActive();
    // The folder goes into the file and not into the state, so it reaches config.StartPath only if
    // LoadConfig reads the file again after the window.
    WriteIni(f.ConfigIni(), "Main", "StartPath", folder_);
  }
  int shown = 0;
  bool timerWasOff = false;

 private:
  QString folder_;
};

TEST(LoadConfig, ReadsEveryKeyWithItsReadMode) {
  TestJukebox jb;
  jb.WriteConfig(FixtureIni(jb));
  ASSERT_TRUE(LoadConfig(jb.form()));
  // The expected text goes through RowText too, since the StartPath row has "@" on both sides.
  for (const KeyRow& r : Rows()) EXPECT_EQ(r.get(jb.state()), RowText(jb, r.expected)) << r.key;
  // The whole log is compared. Fullscreen is "False" in the fixture, so no line about the screen
  // resolution comes between these two.
  EXPECT_EQ(jb.LogMessages(),
            QStringList({QString::fromUtf8(" : Récupération des parametres de config dans le fichier config.ini (LoadConfig)"),
                         " : Fin chargement config "}));
}

TEST(LoadConfig, LaterReadingKeepsOnlyTheKeptKeys) {
  TestJukebox jb;
  jb.WriteConfig(FixtureIni(jb));
  // The first reading gives every listed field a value that is not empty, so a kept value can be
  // told from a cleared one below.
  ASSERT_TRUE(LoadConfig(jb.form()));
  // Every key but StartPath present and empty.
  QByteArray empty = "[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\n";
  // Each section is gathered in its own block and joined at the end. StartPath keeps a real
  // folder, because an empty one would lead to the settings window instead.
  QByteArray keys = "[Key]\n", leds = "[RGBLeds]\n";
  for (const KeyRow& r : Rows()) {
    if (QByteArray(r.key) == "StartPath") continue;
    // This must be a reference, so that the line is added to the chosen block itself; a section
    // other than Main and Key falls to the leds block.
    QByteArray& block = QByteArray(r.section) == "Main" ? empty : QByteArray(r.section) == "Key" ? keys : leds;
    block += QByteArray(r.key) + "=\n";
  }
  jb.WriteConfig(empty + keys + leds);
  ASSERT_TRUE(LoadConfig(jb.form()));
  for (const KeyRow& r : Rows()) {
    if (QByteArray(r.key) == "StartPath") continue;
    // Fullscreen, for example, is still "false" while Theme is now empty. A null QString equals an
    // empty one, so either passes.
    EXPECT_EQ(r.get(jb.state()), r.kept ? RowText(jb, r.expected) : QString()) << r.key;
  }
  // A missing file keeps them too.
  QFile::remove(jb.form().ConfigIni());
  // The new file holds StartPath alone, so the other keys are now absent rather than empty.
  // KeyPreview has kept its 116 since the first reading, and KeyHaut stays as the second one
  // cleared it.
  jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\n");
  ASSERT_TRUE(LoadConfig(jb.form()));
  EXPECT_EQ(jb.state().config.KeyPreview, "116");
  EXPECT_EQ(jb.state().config.KeyHaut, "");
}

TEST(LoadConfig, StartPathIsCutAt254AndLosesItsTrailingSlash) {
  TestJukebox jb;
  const QByteArray root = jb.folder.path().toUtf8() + "/";
  // Fills the path up with "m" to 300 bytes in all, which needs a root shorter than that.
  const QByteArray longPath = root + QByteArray(300 - root.size(), 'm');
  // Only the folder named by the first 254 bytes is made; the full 300-byte path leads nowhere, so
  // the reading has to cut before it uses the path.
  ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(longPath.left(254))));
  jb.WriteConfig("[Main]\nStartPath=" + longPath + "\n");
  ASSERT_TRUE(LoadConfig(jb.form()));
  EXPECT_EQ(jb.state().config.StartPath, QString::fromUtf8(longPath.left(254)));
  jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "/\n");
  ASSERT_TRUE(LoadConfig(jb.form()));
  EXPECT_EQ(jb.state().config.StartPath, jb.MusicFolder());
}

// Only the word "false", in any case and with blanks around it, gives the transparent pointer. An
// empty or unknown value such as "no" leaves the pointer visible.
TEST(LoadConfig, PointerFollowsTactileMode) {
  struct {
    const char* value;
    bool transparent;
  } cases[] = {{"false", true}, {" FALSE ", true}, {"true", false}, {"", false}, {"no", false}};
  // A new jukebox for each case keeps the pointer set by one value from passing for the result of
  // the next.
  for (const auto& c : cases) {
    TestJukebox jb;
    jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\ntactilemode=" + QByteArray(c.value) + "\n");
    ASSERT_TRUE(LoadConfig(jb.form()));
    EXPECT_EQ(HasTransparentPointer(&jb.form()), c.transparent) << c.value;
  }
}

TEST(LoadConfig, NoMusicFolderOpensTheSettingsWindow) {
  // Four ways to have no folder: nothing written, the key absent, the key empty, and a value of
  // blanks that is empty once trimmed.
  const QByteArray files[] = {"", "[Main]\nTheme=x\n", "[Main]\nStartPath=\n", "[Main]\nStartPath=   \n"};
  for (const QByteArray& file : files) {
    TestJukebox jb;
    // For the first entry the test writes no config.ini, so the window's own WriteIni is what puts
    // StartPath there.
    if (!file.isEmpty()) jb.WriteConfig(file);
    ChoosesFolder window(jb.MusicFolder());
    jb.settings = &window;
    ASSERT_TRUE(LoadConfig(jb.form())) << file.constData();
    EXPECT_EQ(window.shown, 1);
    EXPECT_TRUE(window.timerWasOff);
    EXPECT_TRUE(jb.form().Timer1.isActive());  // enabled again after the window
    EXPECT_EQ(jb.state().config.StartPath, jb.MusicFolder());
    EXPECT_FALSE(jb.form().Quitting());
  }
}

TEST(LoadConfig, StillNoMusicFolderEndsTheProgram) {
  TestJukebox jb;
  StaysCancelled window;
  jb.settings = &window;
  jb.WriteConfig("[Main]\nTheme=neon\n");
  EXPECT_FALSE(LoadConfig(jb.form()));
  // Shown once and not again: a cancelled window ends the program instead of asking in a loop.
  EXPECT_EQ(window.shown, 1);
  EXPECT_TRUE(jb.form().Quitting());
  // Unlike after a chosen folder, the timer is not started again on the way out.
  EXPECT_FALSE(jb.form().Timer1.isActive());
  // The file does say Theme=neon, so the empty field shows that the reading stopped at StartPath.
  EXPECT_EQ(jb.state().config.Theme, "");  // nothing more was read
  EXPECT_TRUE(jb.display.applied.empty());  // the first reading had not switched the mode
  const QStringList log = jb.LogMessages();
  // Must be an ASSERT, since log[1] is read next.
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[1].contains("StartPath")) << log[1];
}

TEST(LoadConfig, NoSettingsWindowEndsTheProgramToo) {
  // No window is assigned and no config.ini written, so LoadConfig has nothing to open and must
  // still end in an orderly way.
  TestJukebox jb;
  EXPECT_FALSE(LoadConfig(jb.form()));
  EXPECT_TRUE(jb.form().Quitting());
}

TEST(LoadConfig, StillNoFolderGivesBackAModeSetByAnEarlierReading) {
  TestJukebox jb;
  // The mode to go back to has to be recorded before the first reading switches it; it is the
  // 1920x1080 expected at the end.
  jb.form().displayMode.RecordOrig(jb.state().display);
  jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\nFullscreen=true\nFullscreenSize=800x600 32bits\n");
  ASSERT_TRUE(LoadConfig(jb.form()));
  // The file asks for 32 bits and the display ends up at depth 24; ParseFullscreenSize on its own
  // does return 32.
  EXPECT_EQ(jb.display.current, (DisplayMode{800, 600, 24}));

  StaysCancelled window;
  // The form exists by now, so the window is set on the form directly; other tests fill
  // jb.settings before their first call to form().
  jb.form().settingsWindow = &window;
  jb.WriteConfig("[Main]\nFullscreen=true\n");
  EXPECT_FALSE(LoadConfig(jb.form()));
  EXPECT_EQ(jb.display.current, (DisplayMode{1920, 1080, 24}));
  // Giving the mode back also clears the changed mark, so nothing is left to restore later.
  EXPECT_FALSE(jb.form().displayMode.Changed());
  EXPECT_TRUE(jb.LogMessages().contains(QString::fromUtf8(" : Changement de la résolution d'écran")));
}

// The program ended while a window was up (a termination signal, the window closed): the
// reading stops, so no mode is set again after the way out gave it back, and nothing waits for
// a settings window nobody will close.
TEST(LoadConfig, NothingMoreOnceTheProgramHasEnded) {
  // Ends the program and yet writes a usable folder. A reading that looked only at StartPath would
  // carry on and switch to 800x600, so the test fails unless the end itself is checked.
  struct EndsAndChooses : SettingsWindow {
    void ShowFormConfig(Form_Main& f) override {
      ++shown;
      f.OnTerminationSignal(SIGTERM);
      WriteIni(f.ConfigIni(), "Main", "StartPath", f.ProgramFolder());
    }
    int shown = 0;
  };
  // False ends the program before LoadConfig is called, with a valid StartPath in the file; true
  // ends it from inside the window that the missing StartPath opens.
  for (const bool inItsOwnWindow : {false, true}) {
    SCOPED_TRACE(inItsOwnWindow ? "while its own settings window is up" : "before the reading");
    TestJukebox jb;
    EndsAndChooses window;
    jb.settings = &window;
    jb.form().displayMode.RecordOrig(jb.state().display);
    jb.WriteConfig((inItsOwnWindow ? "[Main]\n" : "[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\n") +
                   QByteArray("Fullscreen=true\nFullscreenSize=800x600 32bits\n"));
    if (!inItsOwnWindow) jb.form().QuitApplication();
    EXPECT_FALSE(LoadConfig(jb.form()));
    EXPECT_EQ(window.shown, inItsOwnWindow ? 1 : 0);
    EXPECT_TRUE(jb.display.applied.empty());
    EXPECT_EQ(jb.form().ExitStatus(), kExitQuit);
    EXPECT_FALSE(jb.form().Timer1.isActive());
  }
}

TEST(LoadConfig, FullscreenSetsTheConfiguredMode) {
  struct {
    const char* fullscreen;
    const char* size;
    // Whether the display was asked to switch. It is separate from the mode because 1920x1080 is
    // already current: the change is logged, but nothing is applied.
    bool applied;
    DisplayMode mode;
    // With nullptr no log line is checked for the case.
    const char* logLine;
  } cases[] = {
      {"true", "1024x768 32bits", true, {1024, 768, 24}, " : Changement de la résolution d'écran"},
      {"TRUE", "1280X1024 32BITS", true, {1280, 1024, 24}, " : Changement de la résolution d'écran"},
      {"True", "800x600 16", true, {800, 600, 24}, " : Changement de la résolution d'écran"},
      {"true", "1920x1080 32bits", false, {1920, 1080, 24}, " : Changement de la résolution d'écran"},  // already
      {"true", "640x480 32bits", false, {1920, 1080, 24}, " : Changement de la résolution d'écran impossible"},
      {"true", "1024", false, {1920, 1080, 24}, " : FullscreenSize illisible, mode d'affichage inchangé : 1024"},
      {"false", "1024x768 32bits", false, {1920, 1080, 24}, nullptr},
      {"", "1024x768 32bits", false, {1920, 1080, 24}, nullptr},
  };
  for (const auto& c : cases) {
    TestJukebox jb;
    jb.form().displayMode.RecordOrig(jb.state().display);
    jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\nFullscreen=" + QByteArray(c.fullscreen) + "\nFullscreenSize=" +
                   QByteArray(c.size) + "\n");
    ASSERT_TRUE(LoadConfig(jb.form()));
    EXPECT_EQ(jb.display.applied.size(), c.applied ? 1u : 0u) << c.size;
    // For a refused, unreadable or unwanted size this is the starting mode, 1920x1080 at depth 24.
    EXPECT_EQ(jb.display.current, c.mode) << c.size;
    if (c.logLine) {
      // The list is searched for a whole entry, so the plain "Changement" line is not satisfied by
      // the one ending in "impossible".
      EXPECT_TRUE(jb.LogMessages().contains(QString::fromUtf8(c.logLine))) << c.size << "\n"
                                                                           << jb.LogMessages().join("\n").toStdString();
    }
  }
}

// Calls the parser without a form. A missing depth gives 0, as in "1920x1080", and blanks between
// the parts are accepted, but a zero, negative or huge size, or text after the depth, gives no
// mode at all.
TEST(LoadConfig, FullscreenSizeIsReadStrictly) {
  struct {
    const char* text;
    std::optional<DisplayMode> mode;
  } cases[] = {
      {"1024x768 32bits", DisplayMode{1024, 768, 32}},
      {"800x600 16", DisplayMode{800, 600, 16}},
      {"1280X1024 32BITS", DisplayMode{1280, 1024, 32}},
      {"1024 x 768 32 bits", DisplayMode{1024, 768, 32}},
      {"1920x1080", DisplayMode{1920, 1080, 0}},
      {"", std::nullopt},
      {"x", std::nullopt},
      {"1024", std::nullopt},
      {"1024x", std::nullopt},
      {"axb 32bits", std::nullopt},
      {"0x600 32bits", std::nullopt},
      {"1024x768 32bits 60hz", std::nullopt},
      {"-1024x768", std::nullopt},
      {"99999999x768", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<DisplayMode> got = ParseFullscreenSize(QString::fromLatin1(c.text));
    EXPECT_EQ(got.has_value(), c.mode.has_value()) << c.text;
    // Both must hold a value before they are dereferenced; a mismatch has already been reported by
    // the line above.
    if (got && c.mode) {
      EXPECT_EQ(*got, *c.mode) << c.text;
    }
  }
}

}  // namespace
}  // namespace melodeck
