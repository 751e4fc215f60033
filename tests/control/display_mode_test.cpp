/*
 * Exercises the switch to another screen mode and the return to the one found at start. The first
 * tests drive the mode control directly: the start mode has to be recorded, then each change is
 * checked through its result, the calls the fake display received, the message box and the log.
 * The later ones start the whole form in full screen at 800x600 and leave it by key, command,
 * window close or destruction, expecting the start mode back each time.
 */
#include "control/display_mode.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

#include "control/form_main.h"
#include "control/load_config.h"
#include "support/test_jukebox.h"

namespace melodeck {
namespace {

using test::TestJukebox;

// The start mode differs from the fake display's usual 1920x1080, so the recorded numbers can only
// come from the display itself.
TEST(DisplayMode, RecordsTheModeFoundAtStart) {
  TestJukebox jb({1280, 1024, 24});
  jb.form().displayMode.RecordOrig(jb.state().display);
  EXPECT_EQ(jb.state().display.ScreenWidthOrig, 1280);
  EXPECT_EQ(jb.state().display.ScreenHeightOrig, 1024);
  EXPECT_EQ(jb.state().display.ScreenBitsOrig, 24);
}

// Depth does not decide the outcome: 1920x1080 at 32 bits counts as the mode in force on a 24-bit
// screen, so it succeeds without a call to the display.
TEST(DisplayMode, ChangeResolutionAgainstTheDisplay) {
  struct {
    const char* name;
    DisplayMode wanted;
    bool failApply;
    bool result;
    size_t applies;
    bool boxShown;
    bool changed;
  } cases[] = {
      {"supported", {1024, 768, 32}, false, true, 1, false, true},
      {"same depth as the screen", {1024, 768, 24}, false, true, 1, false, true},
      {"other depth: size set, depth kept", {800, 600, 16}, false, true, 1, false, true},
      {"mode in force is not set again", {1920, 1080, 32}, false, true, 0, false, false},
      {"unsupported: box, no change", {640, 480, 32}, false, false, 0, true, false},
      {"refused by the display", {1024, 768, 32}, true, false, 1, false, false},
  };
  for (const auto& c : cases) {
    // A new jukebox for each case starts the call counts, the boxes and the log from nothing.
    TestJukebox jb;
    jb.display.failApply = c.failApply;
    DisplayModeControl& dm = jb.form().displayMode;
    dm.RecordOrig(jb.state().display);
    EXPECT_EQ(dm.ChangeResolution(c.wanted.width, c.wanted.height, c.wanted.bits), c.result) << c.name;
    EXPECT_EQ(jb.display.applied.size(), c.applies) << c.name;
    // Each mode is tested once before it is applied. An unsupported one stops after the test (0
    // applied, 1 tested), and the mode in force is not even tested.
    EXPECT_EQ(jb.display.tested.size(), c.applies + (c.boxShown ? 1 : 0)) << c.name;
    EXPECT_EQ(dm.Changed(), c.changed) << c.name;
    // Fatal on a mismatch, because the checks below index the first box.
    ASSERT_EQ(jb.boxes.shown.size(), c.boxShown ? 1u : 0u) << c.name;
    if (c.boxShown) {
      EXPECT_EQ(jb.boxes.shown[0].title, "Error");
      EXPECT_EQ(jb.boxes.shown[0].text, "Mode Not Supported");
      EXPECT_EQ(jb.boxes.shown[0].buttons, MsgBoxButtons::Ok);
      EXPECT_TRUE(jb.boxes.shown[0].onTop);
    }
    if (!c.result) {
      EXPECT_EQ(jb.display.current, (DisplayMode{1920, 1080, 24})) << c.name;
      EXPECT_FALSE(jb.LogMessages().isEmpty()) << c.name;  // the failure is logged
    }
  }
}

// Even a backend that cannot switch modes yields a start size, so asking for that size succeeds
// and a width 16 pixels larger brings the box.
TEST(DisplayMode, WithoutModeChangesOnlyTheModeInForceSucceeds) {
  RecordingMessageBoxes boxes;
  ScopedMessageBoxes installed(&boxes);
  UnsupportedDisplayBackend backend("pas de session X11");
  DisplayModeControl dm(backend);
  DisplayModeOrig orig;
  dm.RecordOrig(orig);
  ASSERT_GT(orig.ScreenWidthOrig, 0);
  EXPECT_TRUE(dm.ChangeResolution(orig.ScreenWidthOrig, orig.ScreenHeightOrig, 32));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(dm.ChangeResolution(orig.ScreenWidthOrig + 16, orig.ScreenHeightOrig, 32));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Mode Not Supported");
  EXPECT_FALSE(dm.Changed());
}

TEST(DisplayMode, SettingTheStartModeAgainEndsTheChange) {
  TestJukebox jb;
  DisplayModeControl& dm = jb.form().displayMode;
  dm.RecordOrig(jb.state().display);
  ASSERT_TRUE(dm.ChangeResolution(800, 600, 32));
  ASSERT_TRUE(dm.ChangeResolution(1920, 1080, 32));
  EXPECT_FALSE(dm.Changed());
  dm.RestoreIfChanged(jb.state().display);
  // The two calls are the switch to 800x600 and the explicit one back to 1920x1080; a third would
  // mean the restore ran although the start mode was already in force.
  EXPECT_EQ(jb.display.applied.size(), 2u);  // nothing left to give back
}

// Start-up with the full-screen mode 800x600 configured, then one way out.
class WayOut : public ::testing::Test {
 protected:
  // The configuration asks for 32 bits, yet the mode reached is 800x600 at 24, since the screen
  // keeps its own depth. The fatal checks here end only this helper, not the test that calls it.
  void StartSwitched(const QByteArray& extra = "") {
    jb.WriteConfig("[Main]\nStartPath=" + jb.folder.path().toUtf8() +
                   "\nFullscreen=true\nFullscreenSize=800x600 32bits\n[Key]\nQuitter=27\n" + extra);
    jb.form().Form_Load();
    ASSERT_FALSE(jb.form().Quitting());
    ASSERT_EQ(jb.display.current, (DisplayMode{800, 600, 24}));
  }
  TestJukebox jb{{1280, 1024, 24}};
};

TEST_F(WayOut, QuitKeyLogsAndGivesBackTheMode) {
  StartSwitched();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9, 0, 0);
  QCoreApplication::sendEvent(&jb.form(), &escape);
  EXPECT_TRUE(jb.form().Quitting());
  EXPECT_EQ(jb.display.current, (DisplayMode{1280, 1024, 24}));
  const QStringList log = jb.LogMessages();
  ASSERT_GE(log.size(), 2);
  // The mode is given back before the closing entry is logged, so the restore line is the last but
  // one.
  EXPECT_EQ(log[log.size() - 2], QString::fromUtf8(" Retour résolution d'origine 1280 x 1024 x 24"));
  EXPECT_EQ(log.back(), " Fin ");
  EXPECT_EQ(jb.state().InputBusy, 1);  // the program ends with the guard set
}

TEST_F(WayOut, QuitApplicationGivesBackTheMode) {
  StartSwitched();
  jb.form().QuitApplication();  // the command zone's "quit"
  EXPECT_EQ(jb.display.current, (DisplayMode{1280, 1024, 24}));
}

TEST_F(WayOut, ClosingTheWindowGivesBackTheMode) {
  StartSwitched();
  EXPECT_TRUE(jb.form().close());
  EXPECT_EQ(jb.display.current, (DisplayMode{1280, 1024, 24}));
}

TEST_F(WayOut, EndingTheEventLoopGivesBackTheMode) {
  StartSwitched();
  jb.Destroy();  // a signal or any other end of the event loop destroys the window
  EXPECT_EQ(jb.display.current, (DisplayMode{1280, 1024, 24}));
  // One switch and one restore: destruction must not give the mode back twice.
  EXPECT_EQ(jb.display.applied.size(), 2u);
}

// Giving the mode back pumps events (XRandR waits until the toolkit sees the new size): a key
// pressed meanwhile must find the jukebox ending, not run its handler on a closing window.
class PressesQuitWhileApplying : public FakeDisplayBackend {
 public:
  PressesQuitWhileApplying() : FakeDisplayBackend({1280, 1024, 24}, {{1280, 1024, 24}, {800, 600, 24}}) {}
  bool ApplyMode(const DisplayMode& mode, QString* why) override {
    // The form stays null during start-up, so the first switch passes without a key. The flag is
    // set before the event is sent, because sendEvent runs the handler at once and a nested
    // ApplyMode would otherwise press the key again.
    if (form && !pressed) {
      pressed = true;
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9, 0, 0);
      QCoreApplication::sendEvent(form, &escape);
    }
    return FakeDisplayBackend::ApplyMode(mode, why);
  }
  QWidget* form = nullptr;
  bool pressed = false;
};

TEST(DisplayModeWayOut, KeysDuringTheRestoreOfAnyWayOutAreIgnored) {
  for (const bool destroy : {false, true}) {
    test::TempFolder program;
    program.write("config.ini", "[Main]\nStartPath=" + program.path().toUtf8() +
                                    "\nFullscreen=true\nFullscreenSize=800x600\n[Key]\nQuitter=27\n");
    RecordingMessageBoxes boxes;
    ScopedMessageBoxes installedBoxes(&boxes);
    PressesQuitWhileApplying display;
    FormMainOptions options;
    options.programFolder = program.path();
    options.display = &display;
    // Declared last, so the form is destroyed before the display and the message boxes it uses,
    // also on the pass that only closes it.
    auto form = std::make_unique<Form_Main>(options);
    form->Form_Load();
    ASSERT_EQ(display.current, (DisplayMode{800, 600, 24}));
    display.form = form.get();
    if (destroy)
      form.reset();
    else
      form->close();
    EXPECT_TRUE(display.pressed);
    EXPECT_EQ(display.current, (DisplayMode{1280, 1024, 24}));
    EXPECT_EQ(display.applied.size(), 2u) << destroy;  // the switch and one restore
    const QString log = QString::fromUtf8(program.read("melodeck.log"));
    // The message starts after the first 19 characters of a log line; for a shorter line, such as
    // the empty piece after the last line break, mid gives an empty string, which passes.
    for (const QString& line : log.split("\r\n")) EXPECT_NE(line.mid(19), " Fin ") << destroy;  // no Quit key ran
  }
}

// The restore depends on a change having been made: without full screen the same key still quits
// and logs the end, but the display gets no call and the log has no restore line.
TEST_F(WayOut, QuitKeyWithoutFullscreenLeavesTheModeAlone) {
  jb.WriteConfig("[Main]\nStartPath=" + jb.MusicFolderUtf8() + "\nFullscreen=false\n[Key]\nQuitter=27\n");
  jb.form().Form_Load();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9, 0, 0);
  QCoreApplication::sendEvent(&jb.form(), &escape);
  EXPECT_TRUE(jb.form().Quitting());
  EXPECT_TRUE(jb.display.applied.empty());
  EXPECT_EQ(jb.LogMessages().back(), " Fin ");
  EXPECT_FALSE(jb.LogMessages().join("|").contains(QString::fromUtf8("Retour résolution")));
}

}  // namespace
}  // namespace melodeck
