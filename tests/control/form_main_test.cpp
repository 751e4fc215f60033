/*
 * Takes the jukebox's main window from start-up to its end and checks the state, the log and the
 * devices along the way. A test writes config.ini and attaches its fake audio library, display or
 * video window first, because Form_Load reads the settings and starts the devices. Form_Load then
 * either leaves a running jukebox or ends early with Quitting() true and an exit status. Several
 * tests compare log lines in their exact order, so a step that is moved or reworded at start-up
 * shows up here. Later tests press keys, close the window or raise SIGTERM and check that
 * everything taken is released once.
 */
#include "control/form_main.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>

#include <functional>

#include "control/led_controller.h"
#include "control/load_config.h"
#include "control/procedures.h"
#include "model/video_window.h"
#include "platform/media/media_engine.h"
#include "platform/toolkit/fonts.h"
#include "platform/toolkit/pointer.h"
#include "platform/toolkit/screen.h"
#include "platform/toolkit/termination.h"
#include "support/fake_media_engine.h"
#include "support/pseudo_terminal.h"
#include "support/test_jukebox.h"
#include "support/wait_until.h"

#include <csignal>

namespace melodeck {
namespace {

using test::FakeMediaEngine;
using test::PseudoTerminal;
using test::TestJukebox;
using test::WaitUntil;

// sendEvent delivers the event at once, so the key's handler has finished when this returns. It
// doesn't take ownership, hence the event on the stack. The scan code tells which physical key was
// pressed, whatever letter the layout gives it.
void PressKey(QWidget& w, int qtKey, quint32 scanCode = 0) {
  QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, scanCode, 0, 0);
  QCoreApplication::sendEvent(&w, &press);
}

TEST(FormMain, StartUpGivesTheStateItsFirstValues) {
  TestJukebox jb;
  // A leftover line from before: start-up has to begin the log anew, or the check of its first
  // lines below fails.
  jb.folder.write("melodeck.log", "line of an earlier run\r\n");
  const QString music = jb.MusicFolder();
  // The slash at the end of StartPath must be dropped, and "PlayCount" must come out as
  // "playcount" in the state.
  jb.WriteConfig("[Main]\nStartPath=" + music.toUtf8() + "/\nDefaultOrder=PlayCount\n");
  Form_Main& f = jb.form();
  f.Form_Load();
  ASSERT_FALSE(f.Quitting());
  const JukeboxState& s = f.state;
  EXPECT_EQ(s.config.StartPath, music);
  EXPECT_EQ(s.folders.CurrentPath, music);
  EXPECT_EQ(s.folders.FolderDepth, 0);
  // The start folder takes slot 0 of the folder stack, which matches a depth of 0.
  EXPECT_EQ(s.folders.FolderStackPath[0], music);
  EXPECT_EQ(s.folders.FolderStackPage[0], 0);
  EXPECT_EQ(s.folders.CurrentOrder, "playcount");
  EXPECT_EQ(s.zone.CurrentZone, "list");
  EXPECT_EQ(s.zone.CurrentButton, "");
  EXPECT_EQ(s.zone.MainInfosState, "insertcoin");
  EXPECT_EQ(s.zone.MainInfosTicks, 1);
  EXPECT_EQ(s.list.ZoneListPage, 0);
  // The first redraw settles the cursor: /music lists nothing, so it rests on the last cell.
  EXPECT_EQ(s.list.CursorColumn, 2);
  // The row is the theme's number of tracks per column, but at least 1, so that the cursor still
  // has a row when the theme gives none.
  EXPECT_EQ(s.list.CursorRow, std::max<int>(1, s.theme.ZoneListNbTracksParColonne));
  EXPECT_EQ(s.queue.PlaylistCount, 0);
  EXPECT_EQ(s.queue.Credits, 0);
  EXPECT_FALSE(s.playback.IsPlaying);
  EXPECT_EQ(s.playback.SpecHeight, 256);
  EXPECT_EQ(s.config.Theme, "default");
  EXPECT_EQ(s.JukeboxWidth, 750);
  // The original mode is recorded during start-up even though nothing here asks for a mode change.
  EXPECT_EQ(s.display.ScreenWidthOrig, 1920);
  EXPECT_EQ(s.InputBusy, 0);
  EXPECT_EQ(ApplicationPointer(), AppPointer::Arrow);
  EXPECT_TRUE(f.Timer1.isActive());
  EXPECT_EQ(f.Timer1.interval(), 399);

  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.isFullScreen());
  EXPECT_EQ(f.size(), QSize(1920, 1080));  // the display's mode, in physical pixels
  EXPECT_EQ(f.palette().color(QPalette::Window), QColor(Qt::black));

  // The log holds this run only: its two start lines, the configuration, the start folder,
  // then the theme.
  const QString log = QString::fromUtf8(jb.folder.read("melodeck.log"));
  EXPECT_TRUE(log.startsWith(QString::fromUtf8("2024-03-01 18:45:07 : Lancement de l'application\r\n"
                                               "2024-03-01 18:45:07 : Melodeck version ") +
                             VersionText() + "\r\n"))
      << log.toStdString();
  // The two start lines were checked above together with their stamps, so this takes the five
  // messages after them.
  EXPECT_EQ(jb.LogMessages().mid(2, 5),
            QStringList({QString::fromUtf8(" : Récupération des parametres de config dans le fichier config.ini (LoadConfig)"),
                         " : Fin chargement config ", " : deplacement dir1 vers " + music,
                         " : Configuration de la zone de commandes (LoadCommand)",
                         " : Fin de configuration de la zone commande"}));
}

TEST(FormMain, StartUpReadsTheStartFoldersOptionsAndDefinesTheCommandZone) {
  TestJukebox jb;
  jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\nDefaultOrder=alpha\nShowCover=true\nManageCoin=true\n");
  // The folder's section wins over config.ini for the order. It says nothing about covers, so
  // ShowCover comes from config.ini, while the big title is set here alone.
  jb.folder.write("pathconfig.ini", "[" + jb.MusicFolderUtf8() + "]\nOrder=playcount\nShowBigtitle=true\n");
  Form_Main& f = jb.form();
  f.Form_Load();
  const JukeboxState& s = f.state;
  EXPECT_EQ(s.folders.CurrentOrder, "playcount");
  EXPECT_EQ(s.folders.FolderShowBigTitle, "true");
  EXPECT_EQ(s.folders.FolderShowCover, "true");
  EXPECT_EQ(s.command.CommandCurrentId, 1);
  // CommandNb is indexed by the id of the current command, which is 1 after start-up.
  EXPECT_GT(s.command.CommandNb[1], 0);
}

TEST(FormMain, NoMusicFolderEndsStartUpEarly) {
  TestJukebox jb;
  // No config.ini has been written, so there is no StartPath. Form_Load must give up before it
  // sets the zone or starts the timer.
  jb.form().Form_Load();
  EXPECT_TRUE(jb.form().Quitting());
  EXPECT_EQ(jb.state().zone.CurrentZone, "");  // start-up went no further
  EXPECT_FALSE(jb.form().Timer1.isActive());
}

TEST(FormMain, QuitterKeyIsTheConfiguredOne) {
  // Quitter holds a key number as text: 27 is Escape and 81 is Q, and blanks around it don't
  // matter. An empty setting matches no key, not even one such as VolumeUp that has no character.
  struct {
    const char* quitter;
    int qtKey;
    quint32 scanCode;
    bool quits;
  } cases[] = {
      {"27", Qt::Key_Escape, 9, true},   {"81", Qt::Key_Q, 24, true},     {" 81 ", Qt::Key_Q, 24, true},
      {"49", Qt::Key_Ampersand, 10, true},  // digit 1 by position
      {"27", Qt::Key_Q, 24, false},      {"", Qt::Key_Escape, 9, false},  {"", Qt::Key_VolumeUp, 123, false},
  };
  for (const auto& c : cases) {
    TestJukebox jb;
    jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\n[Key]\nQuitter=" + QByteArray(c.quitter) + "\n");
    jb.form().Form_Load();
    PressKey(jb.form(), c.qtKey, c.scanCode);
    EXPECT_EQ(jb.form().Quitting(), c.quits) << c.quitter << " " << c.qtKey;
    if (!c.quits) {
      // A key that doesn't quit has to leave the busy flag at 0. If it stayed up, the following
      // keys would be dropped.
      EXPECT_EQ(jb.state().InputBusy, 0);
    }
  }
}

TEST(FormMain, KeyWhileBusyIsLostButStoresTheCursor) {
  TestJukebox jb;
  jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\n[Key]\nQuitter=27\n");
  jb.form().Form_Load();
  JukeboxState& s = jb.state();
  // The depth picks the stack slot that receives the cursor, here slot 3 with column 2 and row 4.
  s.folders.FolderDepth = 3;
  s.list.CursorColumn = 2;
  s.list.CursorRow = 4;
  s.InputBusy = 1;  // a handler runs
  PressKey(jb.form(), Qt::Key_Escape, 9);
  EXPECT_FALSE(jb.form().Quitting());
  EXPECT_EQ(s.folders.FolderStackColumn[3], 2);
  EXPECT_EQ(s.folders.FolderStackRow[3], 4);
  // With the flag down again the same key quits, which shows that the flag and not the key setting
  // held it back.
  s.InputBusy = 0;
  PressKey(jb.form(), Qt::Key_Escape, 9);
  EXPECT_TRUE(jb.form().Quitting());
}

TEST(FormMain, ProgramFolderDefaultsToTheExecutablesFolder) {
  TestJukebox jb;  // keeps the message boxes and the display fake
  // No program folder is given in the options, so the form has to fall back on the folder of the
  // executable. Form_Load isn't needed for that, as the paths are known once the form is built.
  FormMainOptions options;
  options.display = &jb.display;
  Form_Main f(options);
  EXPECT_EQ(f.ProgramFolder(), QCoreApplication::applicationDirPath());
  EXPECT_EQ(f.ConfigIni(), QCoreApplication::applicationDirPath() + "/config.ini");
}

// The whole start-up on the default theme and the demo library, with the full-screen mode
// switched: one table of the log, in order, up to the first drawing.
TEST(FormMain, StartUpLogIsOneOrderedTable) {
  // The log table below expects the theme's font to be copied, so the fonts folder must not hold
  // it from an earlier run.
  QDir(UserFontsFolder()).removeRecursively();
  FakeMediaEngine media;
  TestJukebox jb;
  // The fake audio library has to be attached before form() is first used, as start-up calls it.
  jb.media = &media;
  const QString theme = jb.InstallTheme();
  const QString music = jb.InstallDemoLibrary();
  jb.WriteConfig("[Main]\nStartPath=" + music.toUtf8() +
                 "\nFullscreen=true\nFullscreenSize=1280x1024 32bits\nDefaultOrder=alpha\nShowMainZone=true\n");
  jb.form().Form_Load();
  ASSERT_FALSE(jb.form().Quitting());
  const QString fonts = UserFontsFolder();
  // The order matters as much as the lines: the mode changes while the configuration is still
  // being read, the theme is loaded after that, and the folder is listed last.
  const QStringList expected = {
      " : Lancement de l'application",
      " : Melodeck version " + VersionText(),
      QString::fromUtf8(" : Récupération des parametres de config dans le fichier config.ini (LoadConfig)"),
      QString::fromUtf8(" : Changement de la résolution d'écran"),
      " : Fin chargement config ",
      " : deplacement dir1 vers " + music,
      " : Configuration de la zone de commandes (LoadCommand)",
      " : Fin de configuration de la zone commande",
      " : Chargement du theme default (LoadTheme)",
      " : Mode Vertical",
      " : Position Pistes",
      " : LoadThemePositionPistes",
      " : Deplacement file1 vers " + theme,
      " : TTF DejaVuSans.ttf",
      " : copie de " + theme + "/DejaVuSans.ttf vers " + fonts + "/DejaVuSans.ttf",
      " : AddFontResource " + fonts + "/DejaVuSans.ttf",
      " : Chargement des images",
      " : Chargement des sons",
      " : Creation de la liste des fichiers (CreateList)",
      " : " + music + "/Spoken Word",
      " : " + music + "/Videos",
      " : " + music + "/The Copper Tones",
      " : " + music + "/Aurora Lanes",
  };
  // Messages beyond the table, from the first drawing on, are left out of the comparison.
  EXPECT_EQ(jb.LogMessages().mid(0, expected.size()), expected);
  // The audio library is started before the theme's sounds are built on it.
  EXPECT_EQ(media.calls, QStringList({"Free", "GetVersion", "Init -1 44100", "CreateGraph", "CreateGraph", "CreateGraph",
                                      "CreateGraph", "CreateGraph"}));
  EXPECT_EQ(jb.state().config.Theme, "default");
  // The scale comes from the switched width of 1280 and not from the 1920 the display started
  // with, so the mode was changed before the theme was laid out.
  EXPECT_EQ(jb.state().theme.ScaleX, 1280.0 / 1920.0);
  EXPECT_EQ(jb.form().screen.Picture_Main.Width(), 1280);
  EXPECT_EQ(jb.state().preview.PreviewIndex, -1);
  EXPECT_EQ(jb.state().list.List_List.size(), 4u);
  EXPECT_EQ(jb.state().JukeboxWidth, 750);
}

TEST(FormMain, AMusicFolderThatDoesNotExistCountsAsNone) {
  TestJukebox jb;
  jb.WriteConfig("[Main]\nStartPath=" + jb.folder.path().toUtf8() + "/gone\n");
  jb.form().Form_Load();
  EXPECT_TRUE(jb.form().Quitting());
  // A missing folder ends the program with the same exit status as a StartPath that isn't set.
  EXPECT_EQ(jb.form().ExitStatus(), kExitNoMusicFolder);
  // Read again after the settings window (none here), still missing.
  const QString missing = " : Dossier de musique (StartPath) introuvable : " + jb.folder.path() + "/gone";
  // The first three messages are the two start lines and the one that opens the reading of the
  // configuration, so the result of that reading starts at index 3.
  EXPECT_EQ(jb.LogMessages().mid(3, 3),
            QStringList({missing, missing, " : Aucun dossier de musique (StartPath) dans config.ini : fin du programme"}));
}

TEST(FormMain, ConfigFileProblemsAreLoggedForWhatTheyAre) {
  struct {
    const char* name;
    // Runs before Form_Load and puts config.ini in the state to be tested. The binary content
    // gives its length of 18 because it holds a zero byte, at which a plain C string would end
    // after "[Main]".
    std::function<void(TestJukebox&)> make;
    const char* line;  // nullptr: nothing to say
  } cases[] = {
      {"missing", [](TestJukebox&) {}, " : Fichier config.ini absent : "},
      {"a folder", [](TestJukebox& jb) { QDir().mkpath(jb.form().ConfigIni()); }, " : Fichier config.ini illisible : "},
      {"binary", [](TestJukebox& jb) { jb.WriteConfig(QByteArray("[Main]\0\x01\x02StartPath", 18)); },
       " : Fichier config.ini qui n'est pas du texte : "},
      {"text", [](TestJukebox& jb) { jb.WriteConfig("[Main]\nTheme=x\n"); }, nullptr},
  };
  for (const auto& c : cases) {
    TestJukebox jb;
    c.make(jb);
    jb.form().Form_Load();
    const QStringList log = jb.LogMessages();
    // Guards the access to log[3], the first message after the two start lines and the header of
    // LoadConfig. A readable file without StartPath has the closing message there, with no
    // complaint about the file itself.
    ASSERT_GE(log.size(), 4) << c.name;
    if (c.line)
      EXPECT_EQ(log[3], c.line + jb.form().ConfigIni()) << c.name;
    else
      EXPECT_EQ(log[3], " : Aucun dossier de musique (StartPath) dans config.ini : fin du programme") << c.name;
  }
}

TEST(FormMain, ConfigFileInUtf16IsRead) {
  TestJukebox jb;
  const QString text = "[Main]\r\nStartPath=" + jb.MusicFolder() + "\r\nTheme=Caf\u00e9\r\n";
  // FF FE is the byte order mark of little-endian UTF-16, by which a reader can tell the encoding.
  QByteArray bytes("\xFF\xFE");
  // The low byte goes first, to agree with the mark: the é, U+00E9, becomes E9 00. Appending byte
  // by byte keeps the zero bytes that plain letters have as their high half.
  for (QChar ch : text) bytes += char(ch.unicode() & 0xFF), bytes += char(ch.unicode() >> 8);
  jb.WriteConfig(bytes);
  // LoadConfig is called directly, without the rest of start-up, and true means that it found a
  // usable music folder.
  ASSERT_TRUE(LoadConfig(jb.form()));
  EXPECT_EQ(jb.state().config.StartPath, jb.MusicFolder());
  EXPECT_EQ(jb.state().config.Theme, QString::fromUtf8("Café"));
}

// Start-up with the audio library in a given state.
TEST(FormMain, AudioLibraryFailuresEndTheProgramWithATraceAndTheModeGivenBack) {
  struct {
    const char* name;
    // The upper half holds the version, so 0x0203 is 2.3 and 0x0204 is 2.4. The log prints the
    // whole number as eight hex digits.
    DWORD version;
    BOOL init;
    const char* log;
    // A wrong version also shows a message box, while a missing output device is written to the
    // log alone.
    bool box;
  } cases[] = {
      {"version 2.3", 0x02030000, 1, " : Version de la bibliotheque audio incorrecte (02030000), fin du programme", true},
      {"no output device", 0x02040000, 0, " : Impossible de demarrer la sortie audio, fin du programme", false},
  };
  for (const auto& c : cases) {
    FakeMediaEngine media;
    media.version = c.version;
    media.initResult = c.init;
    // Stands in for the LED controller's serial port, so the test can see whether the port was
    // opened or written to.
    PseudoTerminal pty;
    TestJukebox jb;
    jb.media = &media;
    // The mode is switched to 800x600 first, so that there is something to give back when the
    // audio library fails.
    jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\nFullscreen=true\nFullscreenSize=800x600\n" +
                   "[RGBLeds]\nActive=true\nNbLeds=4\nCommport=" + pty.SlavePath().toUtf8() + "\n");
    Form_Main& f = jb.form();
    f.Form_Load();
    EXPECT_TRUE(f.Quitting()) << c.name;
    EXPECT_EQ(f.ExitStatus(), kExitAudio) << c.name;
    EXPECT_FALSE(f.Timer1.isActive()) << c.name;
    EXPECT_EQ(jb.state().zone.CurrentZone, "") << c.name;  // start-up went no further
    EXPECT_FALSE(f.leds.MSComm1.PortOpen()) << c.name;    // the port comes after the audio library
    EXPECT_EQ(pty.Read(100), QByteArray()) << c.name;
    EXPECT_EQ(jb.display.current, (DisplayMode{1920, 1080, 24})) << c.name;
    const QStringList log = jb.LogMessages();
    EXPECT_TRUE(log.contains(c.log)) << c.name;
    // The restore line comes last, so the mode is given back after the failure has been logged.
    EXPECT_EQ(log.back(), QString::fromUtf8(" Retour résolution d'origine 1920 x 1080 x 24")) << c.name;
    ASSERT_EQ(jb.boxes.shown.size(), c.box ? 1u : 0u) << c.name;
    if (c.box) {
      EXPECT_EQ(jb.boxes.shown[0].title, "Melodeck");
      EXPECT_EQ(jb.boxes.shown[0].text, "An incorrect version of BASS.DLL was loaded");
      EXPECT_EQ(jb.boxes.shown[0].icon, MsgBoxIcon::Critical);
    }
    EXPECT_EQ(media.calls.first(), "Free") << c.name;  // freed before the version is asked
    // Init is tried only after the version has been accepted: the 2.3 case stops before it, while
    // the other case calls it and fails there.
    EXPECT_EQ(media.calls.contains("Init -1 44100"), c.version == 0x02040000) << c.name;
  }
}

// Every way out of a running jukebox: what the Part's quit does (the spectrum timer off, the
// audio library freed, "AT+R-1" to the LED controller and its port closed), the display
// mode given back, and the lines each way logs.
TEST(FormMain, EveryWayOutReleasesWhatTheJukeboxTook) {
  // The Quit key appears twice because it logs a restore line in full screen and just " Fin " in a
  // window, where the mode was not changed.
  enum class Way { QuitKeyFullscreen, QuitKey, Quit, CloseWindow, Sigterm };
  const QString restore = QString::fromUtf8(" Retour résolution d'origine 1920 x 1080 x 24");
  struct {
    const char* name;
    Way way;
    bool fullscreen;
    // These are compared as the complete log of the way out, so an extra line fails the case too.
    QStringList lastLines;
  } cases[] = {
      {"Quit key, full screen", Way::QuitKeyFullscreen, true, {restore, " Fin "}},
      {"Quit key", Way::QuitKey, false, {" Fin "}},
      {"the command zone's quit", Way::Quit, true, {restore}},
      {"closing the window", Way::CloseWindow, true, {" : Fenetre fermee, fin du programme", restore}},
      {"SIGTERM", Way::Sigterm, true, {" : Signal SIGTERM recu, fin du programme", restore}},
  };
  for (const auto& c : cases) {
    FakeMediaEngine media;
    PseudoTerminal pty;
    TestJukebox jb;
    jb.media = &media;
    jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\nFullscreen=" + (c.fullscreen ? "true" : "false") +
                   "\nFullscreenSize=800x600\n[Key]\nQuitter=27\n[RGBLeds]\nActive=true\nNbLeds=4\nCommport=" +
                   pty.SlavePath().toUtf8() + "\n");
    Form_Main& f = jb.form();
    f.Form_Load();
    ASSERT_FALSE(f.Quitting()) << c.name;
    // Makes sure that the port was open, as otherwise the check that it is closed at the end would
    // prove nothing.
    ASSERT_TRUE(f.leds.MSComm1.PortOpen()) << c.name;
    f.tmrSpectrum.start();  // as while audio plays
    // Only the lines of the way out: the log from here on.
    const QStringList before = jb.LogMessages();
    // Start-up calls Free itself before it asks for the version. Clearing the list leaves the
    // calls of the way out, where Free must appear once.
    media.calls.clear();
    switch (c.way) {
      case Way::QuitKeyFullscreen:
      case Way::QuitKey:
        PressKey(f, Qt::Key_Escape, 9);
        break;
      case Way::Quit:
        f.QuitApplication();
        break;
      case Way::CloseWindow:
        EXPECT_TRUE(f.close()) << c.name;
        break;
      case Way::Sigterm:
        QuitOnTerminationSignals();
        // The handler refers to the form of this round, so it is taken away again below before the
        // jukebox is destroyed. Otherwise a later signal would reach a form that is gone.
        SetTerminationHandler([&f](int sig) { f.OnTerminationSignal(sig); });
        ASSERT_EQ(std::raise(SIGTERM), 0);
        // The quit is awaited and not checked at once, because the signal is acted on by the event
        // loop and not inside raise().
        EXPECT_TRUE(WaitUntil([&] { return f.Quitting(); }, 10000)) << c.name;
        SetTerminationHandler({});
        break;
    }
    EXPECT_TRUE(f.Quitting()) << c.name;
    EXPECT_EQ(f.ExitStatus(), kExitQuit) << c.name;
    EXPECT_FALSE(f.Timer1.isActive()) << c.name;
    EXPECT_FALSE(f.tmrSpectrum.isActive()) << c.name;
    EXPECT_EQ(media.calls, QStringList{"Free"}) << c.name;
    // Reading stops as soon as a line end has arrived, since the bytes may come in pieces.
    EXPECT_EQ(pty.Read(2000, [](const QByteArray& b) { return b.endsWith('\n'); }), "AT+R-1\r\n") << c.name;
    EXPECT_FALSE(f.leds.MSComm1.PortOpen()) << c.name;
    EXPECT_EQ(jb.display.current, (DisplayMode{1920, 1080, 24})) << c.name;
    QStringList lines = jb.LogMessages().mid(before.size());
    if (c.way == Way::QuitKeyFullscreen || c.way == Way::QuitKey) {
      // A key press logs the cursor's entry first (four lines) before its branch runs.
      ASSERT_GE(lines.size(), 4) << c.name;
      EXPECT_TRUE(lines[0].startsWith(" NumTrack : ")) << c.name;
      EXPECT_TRUE(lines[3].startsWith(" InfoTitre : ")) << c.name;
      // What is left after the four cursor lines is the quit itself, which can then be compared
      // like the other ways.
      lines = lines.mid(4);
    }
    EXPECT_EQ(lines, c.lastLines) << c.name;
    EXPECT_TRUE(f.isHidden()) << c.name;
    // Nothing acts after the end: another key, another quit.
    PressKey(f, Qt::Key_Escape, 9);
    // Quitting again must do nothing: a second Free in the list would mean that the release ran
    // twice.
    f.QuitApplication();
    EXPECT_EQ(media.calls, QStringList{"Free"}) << c.name;
  }
}

// A video window that records when it is shown.
class RecordingVideoWindow : public VideoWindowHost {
 public:
  // Counts the calls, so the test can also notice a window that is shown twice, and keeps the
  // position as the configuration held it at that moment.
  void Show(const Configuration& config) override {
    ++shown;
    left = config.VideoPositionLeft;
  }
  void Unload() override {}
  bool Loaded() const override { return shown > 0; }
  // There is no picture to draw on, since the test is about whether the window is shown.
  ScreenPictureBox* Picture_Video() override { return nullptr; }
  int shown = 0;
  QString left;
};

TEST(FormMain, TheVideoWindowShowsWhenVideosLieBeyondThePrimaryScreen) {
  // The leading number of the setting must be greater than the screen's width: 1920 still lies on
  // the primary screen's edge and 1921 is beyond it. "2000px" counts as 2000 and blanks in front
  // are skipped. Text without a number shows no window, and neither does a negative position to
  // the left of the screen.
  struct {
    const char* left;
    bool shown;
  } cases[] = {{"", false},      {"abc", false},    {"0", false},      {"1919", false},
               {"1920", false},  {"1920px", false}, {"1921", true},    {"2000px", true},
               {"  2500", true}, {"-3000", false}};
  for (const auto& c : cases) {
    FakeMediaEngine media;
    // Declared before the jukebox, which holds a pointer to it, so the window outlives the jukebox
    // at the end of the round.
    RecordingVideoWindow window;
    TestJukebox jb;  // a 1920-pixel primary screen
    jb.media = &media;
    jb.videoWindow = &window;
    jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\nVideoPositionLeft=" + c.left + "\n");
    jb.form().Form_Load();
    EXPECT_EQ(window.shown, c.shown ? 1 : 0) << c.left;
    // The rule is asked directly as well, with the same width, so its answer and what start-up did
    // must agree.
    EXPECT_EQ(VideoOnSecondScreen(jb.state().config, 1920), c.shown) << c.left;
    if (c.shown) {
      // The blanks around the value are gone but its text is kept, so "2000px" still has its unit
      // when the window receives it.
      EXPECT_EQ(window.left, QString(c.left).trimmed());
    }
  }
}

}  // namespace
}  // namespace melodeck
