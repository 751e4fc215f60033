#include "control/form_main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include <cstring>

#include "control/key_dispatch.h"
#include "control/led_controller.h"
#include "control/load_config.h"
#include "control/load_theme.h"
#include "control/mouse_input.h"
#include "control/procedures.h"
#include "model/command_settings.h"
#include "model/folder_options.h"
#include "model/video_window.h"
#include "platform/audio/open_waiting.h"
#include "platform/fs/fs.h"
#include "platform/media/media_engine.h"
#include "platform/toolkit/keys.h"
#include "platform/toolkit/message_box.h"
#include "platform/toolkit/pointer.h"
#include "platform/toolkit/screen.h"
#include "platform/toolkit/wait.h"

namespace melodeck {

namespace {

constexpr int kTimer1IntervalMs = 399;
constexpr int kSpectrumIntervalMs = 99;
constexpr int kJukeboxDesignWidthTwips = 11250;  // Picture_Main before the theme sizes it
constexpr int kSpecHeight = 256;
constexpr int kAudioVersion = 0x204;  // the high word of the audio library's version: 2.4

QString ResolveProgramFolder(const QString& folder) {
  return NormalizeFolderPath(folder.isEmpty() ? ExecutableFolder() : folder);
}

// The shift state of the handlers: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftState(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// The mouse buttons of the handlers: 1 left, 2 right, 4 middle.
int ButtonState(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

}  // namespace

Form_Main::Form_Main(FormMainOptions options)
    : ownedDisplay_(options.display ? nullptr : CreateDisplayBackend()),
      screen(this),
      displayMode(options.display ? *options.display : *ownedDisplay_),
      media(options.media ? *options.media : SystemMediaEngine()),
      settingsWindow(options.settings),
      keyboardWindow(options.keyboard),
      programFolder_(ResolveProgramFolder(options.programFolder)),
      log_(JoinPath(programFolder_, QStringLiteral("melodeck.log")), std::move(options.logClock)),
      installedLog_(&log_) {
  state.ProgramFolder = programFolder_;
  screen.Form_Video = options.videoWindow;
  screen.media = &media;
  screen.PrimaryScreenPixels = [this] { return PrimaryScreenPixels(); };
  // A file slow to open (a share that has stopped answering) keeps the screen alive meanwhile.
  audio::SetOpenIdle([] { ProcessEventsOnce(); });
  Timer1.setInterval(kTimer1IntervalMs);
  // Precise, so that its ticks fall where the spectrum frames can take them (SpectrumWake).
  Timer1.setTimerType(Qt::PreciseTimer);
  connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(*this); });
  tmrSpectrum.setInterval(kSpectrumIntervalMs);
  // A coarse timer of this interval fires every 96 ms or so: a tenth more frames than asked.
  tmrSpectrum.setTimerType(Qt::PreciseTimer);
  connect(&tmrSpectrum, &QTimer::timeout, this, [this] { SpectrumWake(*this); });
  setFocusPolicy(Qt::StrongFocus);
  // Touch comes as mouse events (Qt's synthesis); moves come without a button held too.
  screen.Picture_Main.setMouseTracking(true);
  screen.Picture_Main.installEventFilter(this);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
}

Form_Main::~Form_Main() {
  // The ways out have released the audio library and the LED port; an end of the event loop
  // by other means still gives the display mode back. No handler may run meanwhile.
  quitting_ = true;
  Timer1.stop();
  tmrSpectrum.stop();
  playCounts.Flush();
  displayMode.RestoreIfChanged(state.display);
}

QString Form_Main::ProgramFile(const QString& name) const { return JoinPath(programFolder_, name); }

QSize Form_Main::PrimaryScreenPixels() {
  // The display's own mode: the toolkit's screen is in logical pixels and lags a mode change.
  if (const std::optional<DisplayMode> mode = displayMode.backend().CurrentMode())
    if (mode->width > 0 && mode->height > 0) return {mode->width, mode->height};
  return ScreenSizePixels();
}

QSize Form_Main::CoverPrimaryScreen() {
  const QSize size = PrimaryScreenPixels();
  setGeometry(0, 0, size.width(), size.height());
  if (!isFullScreen()) showFullScreen();
  return size;
}

void SpectrumWake(Form_Main& f) {
  tmrSpectrum_Timer(f);
  // A heartbeat tick due before the next frame comes with this one: one wake-up of the window
  // for both. Four frames take 396 ms, so from then on each tick comes 3 ms early with a
  // frame (only the first, after the frames start, can come up to a frame early).
  // While input is held (an action's blinks or page turn let events through) a tick would be
  // lost: the heartbeat's own comes at its time, when the action may be over.
  if (f.state.InputBusy != 0 || !f.Timer1.isActive() || f.Timer1.remainingTime() >= kSpectrumIntervalMs) return;
  f.Timer1.start();  // the next tick a whole interval on, as after a tick of its own
  // A timer never fires inside its own handler: started again, the frames go on through the
  // tick's waits (the charging slide and blinks).
  if (f.tmrSpectrum.isActive()) f.tmrSpectrum.start();
  Timer1_Timer(f);
}

void Form_Main::Form_Load() {
  log_.Start({QStringLiteral(" : Lancement de l'application"), QStringLiteral(" : Melodeck version ") + VersionText()});
  state.InputBusy = 1;
  SetApplicationPointer(AppPointer::Hourglass);
  displayMode.RecordOrig(state.display);

  if (!LoadConfig(*this) || quitting_) return;

  // The audio library: of the version the jukebox was made for, on the default device.
  media.Free();
  const DWORD version = media.GetVersion();
  if (HiWord(version) != kAudioVersion) {
    LogLine(QStringLiteral(" : Version de la bibliotheque audio incorrecte (%1), fin du programme")
                .arg(version, 8, 16, QLatin1Char('0')));
    MsgBox({ProgramTitle(), QStringLiteral("An incorrect version of BASS.DLL was loaded"), MsgBoxButtons::Ok,
            MsgBoxIcon::Critical});
    ExitProgram(kExitAudio);
    return;
  }
  if (!media.Init(-1, 44100, 0, this)) {
    LogLine(QStringLiteral(" : Impossible de demarrer la sortie audio, fin du programme"));
    ExitProgram(kExitAudio);
    return;
  }

  Configuration& config = state.config;
  FolderState& folders = state.folders;
  state.playback.SpecHeight = kSpecHeight;
  OpenLedController(*this);
  // The tag-picture reader (state.TaggedImages) lives with the state.
  if (config.StartPath.isEmpty()) config.StartPath = programFolder_;
  if (folders.CurrentPath.isEmpty()) folders.CurrentPath = config.StartPath;
  LogLine(QStringLiteral(" : deplacement dir1 vers ") + folders.CurrentPath);
  folders.FolderStackPage[0] = state.list.ZoneListPage;
  folders.FolderDepth = 0;
  folders.FolderStackPath[0] = folders.CurrentPath;

  // Cover the primary screen, on black.
  CoverPrimaryScreen();
  activateWindow();
  setFocus();
  screen.Picture_Main.SetBackColor(Qt::black);

  folders.CurrentOrder = config.DefaultOrder;
  state.zone.CurrentZone = QStringLiteral("list");
  state.zone.MainInfosState = QStringLiteral("insertcoin");
  state.list.ZoneListPage = 0;
  state.list.CursorColumn = 1;
  state.list.CursorRow = 1;
  state.zone.MainInfosTicks = 1;
  if (config.Theme.isEmpty()) config.Theme = QStringLiteral("default");
  ReadStartFolderOptions(folders, programFolder_, config.DefaultOrder);
  LoadCommand(CommandSettingsOf(state), &state.command);
  state.JukeboxWidth = kJukeboxDesignWidthTwips / TwipsPerPixelX();
  LoadTheme(*this);
  if (quitting_) return;  // a termination signal while the load let events through

  if (screen.Form_Video && VideoOnSecondScreen(config, PrimaryScreenPixels().width())) screen.Form_Video->Show(config);

  state.InputBusy = 0;
  SetApplicationPointer(AppPointer::Arrow);
  Timer1.start();
  CreditPendingCoins(*this);  // coins inserted while the jukebox started
}

void Form_Main::KeyboardShutdown() {
  if (state.config.Fullscreen == QLatin1String("true")) {
    LogLine(RestoreLogLine(state.display));
    displayMode.ChangeResolution(state.display.ScreenWidthOrig, state.display.ScreenHeightOrig,
                                 state.display.ScreenBitsOrig);
  }
  ProcessEventsOnce();
  LogLine(QStringLiteral(" Fin "));
  QuitApplication();
}

void Form_Main::QuitApplication() { ExitProgram(kExitQuit); }

void Form_Main::ExitProgram(int status) {
  if (ended_) return;
  ended_ = true;
  quitting_ = true;  // giving the mode back pumps events: no handler may run meanwhile
  exitStatus_ = status;
  Timer1.stop();
  playCounts.Flush();  // a count made just before the end is in stats.ini
  tmrSpectrum.stop();
  media.Free();
  CloseLedController(*this);
  displayMode.RestoreIfChanged(state.display);
  hide();
  QCoreApplication::exit(status);
}

void Form_Main::OnTerminationSignal(int signal) {
  const char* name = sigabbrev_np(signal);
  LogLine(QStringLiteral(" : Signal %1 recu, fin du programme")
              .arg(name ? QStringLiteral("SIG") + QLatin1String(name) : QString::number(signal)));
  ExitProgram(kExitQuit);
}

void Form_Main::keyPressEvent(QKeyEvent* event) {
  const int code = VirtualKeyCode(*event);
  if (code == 0 || quitting_) return;  // a key without a code cannot match a setting
  Form_KeyDown(*this, code, ShiftState(event->modifiers()));
}

bool Form_Main::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &screen.Picture_Main) return QWidget::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick)
    return QWidget::eventFilter(watched, event);
  if (quitting_) return true;
  // Positions in the surface's pixels: the box shows its buffer one to one.
  const auto* e = static_cast<QMouseEvent*>(event);
  const float x = float(e->position().x()), y = float(e->position().y());
  const int shift = ShiftState(e->modifiers());
  switch (type) {
    case QEvent::MouseButtonPress:
      Picture_Main_MouseDown(*this, ButtonState(e->button()), shift, x, y);
      break;
    case QEvent::MouseMove:
      Picture_Main_MouseMove(*this, ButtonState(e->buttons()), shift, x, y);
      break;
    case QEvent::MouseButtonRelease:
      Picture_Main_MouseUp(*this, ButtonState(e->button()), shift, x, y);
      break;
    default:
      // In place of the second press: a double tap on a cell confirms it once.
      RecordPointer(state, x, y);
      Picture_Main_DblClick(*this);
      break;
  }
  return true;
}

void Form_Main::closeEvent(QCloseEvent* event) {
  // Closing the window by other means than the Quit key ends the program too: the audio
  // device, the LED port and the display mode must not outlive it.
  if (!quitting_) LogLine(QStringLiteral(" : Fenetre fermee, fin du programme"));
  ExitProgram(exitStatus_);
  event->accept();
}

}  // namespace melodeck
