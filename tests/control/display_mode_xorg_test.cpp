// The display-mode changes on a real X server (Xorg, dummy driver), through the jukebox's own
// XRandR backend.
#include "control/display_mode.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QSize>

#include <X11/keysym.h>
#include <csignal>

#include "control/form_main.h"
#include "control/load_config.h"
#include "platform/toolkit/screen.h"
#include "platform/toolkit/termination.h"
#include "support/test_jukebox.h"
#include "support/wait_until.h"
#include "support/xorg_server.h"

namespace melodeck {
namespace {

using test::kXorgStartMode;
using test::TestJukebox;
using test::WaitUntil;

// The call runs while the globals are initialised, before the first test starts a jukebox or opens
// a display.
const bool kOnXorg = test::RunThisProcessOnXorg();

// The numbers are the start mode, 1920 x 1080 at depth 24, so this text has to change together
// with kXorgStartMode.
const QString kRestoreLine = QString::fromUtf8(" Retour résolution d'origine 1920 x 1080 x 24");

// The base class supplies Mode(), client() and xrandr(), through which the tests look at the
// server from outside the jukebox. The helpers here start a jukebox on that server, type its Quit
// key and search its log.
class XorgDisplayMode : public test::XorgTest {
 protected:
  // Starts a jukebox on the server's display with this FullscreenSize; Escape quits.
  static bool Start(TestJukebox& jb, const QByteArray& size) {
    // Set before form() is first used, so that start-up changes the mode of the real server and
    // not that of the fake display.
    jb.systemDisplay = true;
    // The size comes last in [Main], so a caller can append further [Main] settings to it after a
    // line break, as the theme test does with ShowMainZone.
    jb.WriteConfig("[Main]\nStartPath=" + jb.folder.path().toUtf8() + "\nFullscreen=true\nFullscreenSize=" + size +
                   "\n[Key]\nQuitter=27\n");
    jb.form().Form_Load();
    // True means that start-up did not end in a quit. A refused mode still gives true, so callers
    // check the mode themselves.
    return !jb.form().Quitting();
  }

  // Escape typed on the server's keyboard, as a patron would.
  bool PressQuit(TestJukebox& jb) {
    // The key travels through the X server and comes back as an event, so the quit is awaited for
    // up to ten seconds. If the key can't be typed, the wait is skipped.
    return client().TypeKey(XK_Escape) && WaitUntil([&] { return jb.form().Quitting(); }, 10000);
  }

  // Compares whole messages, not parts of them: the line announcing a resolution change is not
  // found in the longer one that ends in "impossible".
  static bool Logged(TestJukebox& jb, const QString& line) { return jb.LogMessages().contains(line); }
};

TEST_F(XorgDisplayMode, RecordsTheServersModeAndTestsItsModes) {
  DisplayModeControl dm(xrandr());
  DisplayModeOrig orig;
  dm.RecordOrig(orig);
  EXPECT_EQ(orig.ScreenWidthOrig, 1920);
  EXPECT_EQ(orig.ScreenHeightOrig, 1080);
  EXPECT_EQ(orig.ScreenBitsOrig, 24);
  QString why;
  // The depths 16, 24 and 32 are all accepted on the 24-bit screen, so here the size decides
  // whether a mode can be set.
  for (const DisplayMode& m : {DisplayMode{1920, 1080, 24}, DisplayMode{1280, 1024, 32}, DisplayMode{1024, 768, 24},
                               DisplayMode{800, 600, 16}})
    EXPECT_TRUE(xrandr().TestMode(m, &why)) << m.width << "x" << m.height << ": " << why;
  EXPECT_FALSE(xrandr().TestMode({1111, 777, 32}, &why));
  EXPECT_EQ(why, "mode absent de la sortie");
  EXPECT_EQ(Mode(), kXorgStartMode);  // testing sets nothing
}

TEST_F(XorgDisplayMode, FullscreenSizeIsSetAndReportedByXRandr) {
  struct {
    const char* size;
    // The mode expected in force afterwards. Its depth stays 24 whatever the setting asks for,
    // also when it names no depth, as in "800x600".
    DisplayMode shown;
  } cases[] = {
      {"1280x1024 32bits", {1280, 1024, 24}},  // 32 bits is the screen's 24: no depth complaint
      {"1024x768 24bits", {1024, 768, 24}},
      {"800x600", {800, 600, 24}},
  };
  for (const auto& c : cases) {
    TestJukebox jb;
    ASSERT_TRUE(Start(jb, c.size)) << c.size;
    const QSize size(c.shown.width, c.shown.height);
    EXPECT_EQ(Mode(), c.shown) << c.size;
    EXPECT_EQ(ScreenSizePixels(), size) << c.size;  // the toolkit saw it before the window sized itself
    EXPECT_EQ(jb.form().geometry().size(), size) << c.size;
    // The server may map the window some time after Form_Load returns, so this is awaited, while
    // the mode and the geometry above must be right at once.
    EXPECT_TRUE(WaitUntil([&] { return client().HasTopLevelWindow(size.width(), size.height()); }, 10000)) << c.size;
    EXPECT_TRUE(jb.boxes.shown.empty()) << c.size;
    EXPECT_TRUE(jb.form().displayMode.Changed()) << c.size;
    EXPECT_TRUE(Logged(jb, QString::fromUtf8(" : Changement de la résolution d'écran"))) << c.size;
    EXPECT_FALSE(jb.LogMessages().join("|").contains("Profondeur")) << c.size;
    // Destroyed by hand because giving back the mode is part of the destruction, and the next line
    // checks it before the next case starts.
    jb.Destroy();
    EXPECT_EQ(Mode(), kXorgStartMode) << c.size;
  }
}

TEST_F(XorgDisplayMode, AnUnsupportedSizeLeavesTheModeAlone) {
  // Mode() alone can't tell an untouched server from one that was set to the same mode again, so
  // the server's mark of the last mode set is compared too.
  const unsigned long before = client().LastModeSet();
  TestJukebox jb;
  // A refused size doesn't end start-up: the jukebox runs on in the start mode, after one message
  // box and two log lines.
  ASSERT_TRUE(Start(jb, "1111x777 32bits"));
  EXPECT_EQ(Mode(), kXorgStartMode);
  EXPECT_EQ(client().LastModeSet(), before);
  ASSERT_EQ(jb.boxes.shown.size(), 1u);
  EXPECT_EQ(jb.boxes.shown[0].title, "Error");
  EXPECT_EQ(jb.boxes.shown[0].text, "Mode Not Supported");
  EXPECT_TRUE(Logged(jb, QString::fromUtf8(" : Mode d'affichage non supporté : 1111x777 (mode absent de la sortie)")));
  EXPECT_TRUE(Logged(jb, QString::fromUtf8(" : Changement de la résolution d'écran impossible")));
  EXPECT_FALSE(jb.form().displayMode.Changed());
  // The Quit key then finds the start mode in force and sets nothing.
  ASSERT_TRUE(PressQuit(jb));
  EXPECT_EQ(client().LastModeSet(), before);
  EXPECT_EQ(Mode(), kXorgStartMode);
}

TEST_F(XorgDisplayMode, AModeInForceIsNotSetAgain) {
  const unsigned long start = client().LastModeSet();
  TestJukebox jb;
  ASSERT_TRUE(Start(jb, "1920x1080 32bits"));  // the server's own mode, 32 bits being its 24
  EXPECT_EQ(client().LastModeSet(), start);
  EXPECT_FALSE(jb.form().displayMode.Changed());
  EXPECT_TRUE(jb.boxes.shown.empty());

  // The form's own control is used, not a new one, so that destroying the jukebox has a changed
  // mode to give back.
  DisplayModeControl& dm = jb.form().displayMode;
  ASSERT_TRUE(dm.ChangeResolution(1024, 768, 32));
  const unsigned long switched = client().LastModeSet();
  EXPECT_NE(switched, start);
  // 24 and 32 bits name the same mode here, so the call succeeds without another mode set and the
  // mark stays as it was.
  EXPECT_TRUE(dm.ChangeResolution(1024, 768, 24));
  EXPECT_EQ(client().LastModeSet(), switched);
  EXPECT_EQ(Mode(), (DisplayMode{1024, 768, 24}));
  jb.Destroy();
  EXPECT_EQ(Mode(), kXorgStartMode);
}

TEST_F(XorgDisplayMode, EveryWayOutGivesBackTheStartMode) {
  enum class Way { QuitKey, QuitApplication, CloseWindow, EndOfEventLoop, Sigterm, NoMusicFolder };
  // In the last case the mode goes back while config.ini is read again, which logs an ordinary
  // resolution change and not the restore line.
  const QString changeLine = QString::fromUtf8(" : Changement de la résolution d'écran");
  struct {
    const char* name;
    Way way;
    QString logLine;
  } cases[] = {
      {"Quit key", Way::QuitKey, kRestoreLine},
      {"QuitApplication", Way::QuitApplication, kRestoreLine},
      {"closing the window", Way::CloseWindow, kRestoreLine},
      {"end of the event loop", Way::EndOfEventLoop, kRestoreLine},
      {"SIGTERM", Way::Sigterm, kRestoreLine},
      {"config.ini read again without a music folder", Way::NoMusicFolder, changeLine},
  };
  for (const auto& c : cases) {
    TestJukebox jb;
    ASSERT_TRUE(Start(jb, "1280x1024 32bits")) << c.name;
    ASSERT_EQ(Mode(), (DisplayMode{1280, 1024, 24})) << c.name;
    // Start has already logged a resolution change, so the search below begins after this many
    // messages. Without the mark the last case would pass on start-up's own line.
    const int logged = int(jb.LogMessages().size());
    switch (c.way) {
      case Way::QuitKey:
        ASSERT_TRUE(PressQuit(jb)) << c.name;
        EXPECT_EQ(jb.LogMessages().back(), " Fin ");
        break;
      case Way::QuitApplication:
        jb.form().QuitApplication();
        break;
      case Way::CloseWindow:
        EXPECT_TRUE(jb.form().close());
        break;
      case Way::EndOfEventLoop:
        // No quit is asked for first: destroying the window has to restore the mode by itself.
        jb.Destroy();
        break;
      case Way::Sigterm:
        // As the program does: the signal ends the event loop, then the window is destroyed.
        QuitOnTerminationSignals();
        // The handler must be in place by now, as the default action of SIGTERM would end the test
        // process.
        std::raise(SIGTERM);
        ASSERT_TRUE(WaitUntil(&TerminationRequested, 10000)) << c.name;
        jb.Destroy();
        break;
      case Way::NoMusicFolder:  // and no settings window to ask for one
        jb.WriteConfig("[Main]\nFullscreen=true\n");
        EXPECT_FALSE(LoadConfig(jb.form()));
        EXPECT_TRUE(jb.form().Quitting());
        break;
    }
    EXPECT_EQ(Mode(), kXorgStartMode) << c.name;
    EXPECT_TRUE(jb.LogMessages().mid(logged).contains(c.logLine)) << c.name;
  }
}

TEST_F(XorgDisplayMode, TheThemeIsLaidOutForTheScreenAsTheModeLeavesIt) {
  struct {
    const char* size;
    QSize screen;
    QRect surface;
    // The scale follows the width alone: 1280 / 1920 is about 0.667, whereas 1024 / 1080 would
    // give about 0.948. The table uses the same division as its expected value, so an exact
    // comparison holds.
    double scale;
  } cases[] = {
      {"1920x1080 32bits", {1920, 1080}, {0, 0, 1920, 1080}, 1.0},
      {"1280x1024 32bits", {1280, 1024}, {0, 0, 1280, 1024}, 1280.0 / 1920.0},
      {"1024x768 24bits", {1024, 768}, {0, 0, 1024, 768}, 1024.0 / 1920.0},
  };
  for (const auto& c : cases) {
    TestJukebox jb;
    // The theme has to be in its folder before Start, because Form_Load lays it out.
    jb.InstallTheme();
    ASSERT_TRUE(Start(jb, QByteArray(c.size) + "\nShowMainZone=true")) << c.size;
    // Laid out at once, not after the window manager or the server catch up.
    const ScreenPictureBox& main = jb.form().screen.Picture_Main;
    EXPECT_EQ(QRect(main.Left(), main.Top(), main.Width(), main.Height()), c.surface) << c.size;
    EXPECT_EQ(jb.state().theme.ScaleX, c.scale) << c.size;
    // And the window the server shows is that size.
    EXPECT_TRUE(WaitUntil([&] { return client().HasTopLevelWindow(c.screen.width(), c.screen.height()); }, 10000))
        << c.size;
    EXPECT_EQ(jb.form().size(), c.screen) << c.size;
    EXPECT_EQ(QRect(main.Left(), main.Top(), main.Width(), main.Height()), c.surface) << c.size;
    jb.Destroy();
  }
}

}  // namespace
}  // namespace melodeck
