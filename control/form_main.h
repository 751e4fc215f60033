#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "control/display_mode.h"
#include "control/led_controller.h"
#include "model/state.h"
#include "platform/log/log.h"
#include "render/jukebox_screen.h"

namespace melodeck {

class MediaEngine;
class OnScreenKeyboard;
class SettingsWindow;
class VideoWindowHost;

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

  // Ends the program: stops the timers and leaves the event loop; no further handler acts.
  // The display mode is given back when the jukebox changed it. Callers return at once.
  void QuitApplication();
  bool Quitting() const { return quitting_; }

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

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QString programFolder_;
  LogWriter log_;
  ScopedLogWriter installedLog_;
  bool quitting_ = false;
};

// The key-down handler: a key code (Windows virtual-key code) and the shift state (1 Shift,
// 2 Ctrl, 4 Alt).
void Form_KeyDown(Form_Main& f, int KeyCode, int Shift);

// The heartbeat's handler.
void Timer1_Timer(Form_Main& f);

}  // namespace melodeck
