#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "control/display_mode.h"
#include "control/led_controller.h"
#include "control/play_count_writer.h"
#include "model/state.h"
#include "platform/log/log.h"
#include "platform/toolkit/wait.h"
#include "render/jukebox_screen.h"

namespace melodeck {

class MediaEngine;
class OnScreenKeyboard;
class SettingsWindow;
class VideoWindowHost;

// The program's exit status, for a service manager: 0 after a quit (the Quit key, the command
// zone's "quit", closing the window, a termination signal), another value when it ends for
// a failure.
enum ExitStatus : int {
  kExitQuit = 0,
  kExitNoMusicFolder = 2,  // no music folder, even after the settings window
  kExitAudio = 3,          // the audio library is of another version or cannot start
  kExitNoDisplay = 4,      // no display to show the jukebox on
};

// What a Form_Main is built with; the defaults are those of the installed jukebox.
struct FormMainOptions {
  QString programFolder;               // "" = the folder of the executable
  DisplayBackend* display = nullptr;   // nullptr = XRandR under X11, else none
  SettingsWindow* settings = nullptr;  // nullptr = no settings window
  OnScreenKeyboard* keyboard = nullptr;   // nullptr = no on-screen keyboard
  VideoWindowHost* videoWindow = nullptr;  // nullptr = no second-screen video window
  MediaEngine* media = nullptr;        // nullptr = the engine on FFmpeg and SDL
  LogWriter::Clock logClock;           // empty = the system clock
};

// The jukebox's main window. It owns the jukebox state and the services the procedures use;
// the procedures of control/ work on it (`LoadConfig(form)`, ...). A test builds one in a
// temporary program folder, drives it and looks at `state` and the files.
class Form_Main : public QWidget {
  Q_OBJECT

  // First, so that it exists before displayMode refers to it.
  std::unique_ptr<DisplayBackend> ownedDisplay_;

 public:
  explicit Form_Main(FormMainOptions options = {});
  ~Form_Main() override;

  // Start-up. Returns early when the program has ended (Quitting()).
  void Form_Load();

  // The Quit key: gives back the mode found at start when Fullscreen is "true", logs the
  // end and quits.
  void KeyboardShutdown();

  // Ends the program (status kExitQuit); see ExitProgram. Callers return at once.
  void QuitApplication();
  // Every way out ends here, once: the timers stop (tmrSpectrum too), the audio library is
  // freed, the LED controller gets its last command and its port is closed, a display mode
  // the jukebox changed is given back, the window hides and the event loop is told to end
  // with `status`. It returns; no further handler acts (Quitting()). Callers return at once.
  void ExitProgram(int status);
  bool Quitting() const { return quitting_; }
  int ExitStatus() const { return exitStatus_; }

  // A termination signal: logged, then the program ends as by a quit.
  void OnTerminationSignal(int signal);

  // Makes the window cover the primary screen (its physical pixels, as the display reports
  // them once a mode change is done) and returns that size: the size the theme is laid out
  // for, whatever the window manager does with the window later.
  QSize CoverPrimaryScreen();
  // The primary screen's size in physical pixels.
  QSize PrimaryScreenPixels();

  const QString& ProgramFolder() const { return programFolder_; }
  QString ProgramFile(const QString& name) const;  // a file of the program folder
  QString ConfigIni() const { return ProgramFile(QStringLiteral("config.ini")); }

  JukeboxState state;
  JukeboxScreen screen;  // the picture boxes; screen.Picture_Main is the jukebox surface
  QTimer Timer1;         // the heartbeat, every 399 ms once start-up has enabled it
  QTimer tmrSpectrum;    // the LED controller's spectrum frames, every 99 ms while audio plays
  DisplayModeControl displayMode;
  MediaEngine& media;  // the audio library and the media graphs
  LedController leds;  // the serial LED controller (its port MSComm1)
  SettingsWindow* settingsWindow;
  OnScreenKeyboard* keyboardWindow;
  PlayCountWriter playCounts;  // stats.ini, written off the window thread; the end waits for it
  MillisClock waitClock;       // the clock of the actions' blinks; empty = the monotonic clock

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Tab is a key of the jukebox (the zone switch), never a focus move.
  bool focusNextPrevChild(bool) override { return false; }
  // The mouse and touch events of Picture_Main go to its handlers (control/mouse_input.h).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString programFolder_;
  LogWriter log_;
  ScopedLogWriter installedLog_;
  bool quitting_ = false;
  bool ended_ = false;
  int exitStatus_ = kExitQuit;
};

// The key-down handler: a key code (Windows virtual-key code) and the shift state (1 Shift,
// 2 Ctrl, 4 Alt).
void Form_KeyDown(Form_Main& f, int KeyCode, int Shift);

// The heartbeat's handler.
void Timer1_Timer(Form_Main& f);

// A tick of tmrSpectrum: its frame, then the heartbeat's tick when that is due before the
// next frame, so that the two timers wake the window once.
void SpectrumWake(Form_Main& f);

}  // namespace melodeck
