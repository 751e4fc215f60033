#include "control/form_main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPalette>

#include "control/led_controller.h"
#include "control/load_config.h"
#include "control/load_theme.h"
#include "control/procedures.h"
#include "model/command_settings.h"
#include "model/folder_options.h"
#include "platform/fs/fs.h"
#include "platform/media/media_engine.h"
#include "platform/toolkit/keys.h"
#include "platform/toolkit/pointer.h"
#include "platform/toolkit/screen.h"
#include "platform/toolkit/wait.h"

namespace melodeck {

namespace {

constexpr int kTimer1IntervalMs = 399;
constexpr int kSpectrumIntervalMs = 99;
constexpr int kJukeboxDesignWidthTwips = 11250;  // Picture_Main before the theme sizes it
constexpr int kSpecHeight = 256;

QString ResolveProgramFolder(const QString& folder) {
  return NormalizeFolderPath(folder.isEmpty() ? ExecutableFolder() : folder);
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
  Timer1.setInterval(kTimer1IntervalMs);
  connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(*this); });
  tmrSpectrum.setInterval(kSpectrumIntervalMs);
  connect(&tmrSpectrum, &QTimer::timeout, this, [this] { tmrSpectrum_Timer(*this); });
  setFocusPolicy(Qt::StrongFocus);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
}

Form_Main::~Form_Main() {
  quitting_ = true;  // giving the mode back pumps events: no handler may run meanwhile
  Timer1.stop();
  displayMode.RestoreIfChanged(state.display);
}

QString Form_Main::ProgramFile(const QString& name) const { return JoinPath(programFolder_, name); }

void Form_Main::Form_Load() {
  log_.Start({QStringLiteral(" : Lancement de l'application"), QStringLiteral(" : Melodeck version ") + VersionText()});
  state.InputBusy = 1;
  SetApplicationPointer(AppPointer::Hourglass);
  displayMode.RecordOrig(state.display);

  if (!LoadConfig(*this)) return;

  Configuration& config = state.config;
  FolderState& folders = state.folders;
  state.playback.SpecHeight = kSpecHeight;
  if (config.StartPath.isEmpty()) config.StartPath = programFolder_;
  if (folders.CurrentPath.isEmpty()) folders.CurrentPath = config.StartPath;
  LogLine(QStringLiteral(" : deplacement dir1 vers ") + folders.CurrentPath);
  folders.FolderStackPage[0] = state.list.ZoneListPage;
  folders.FolderDepth = 0;
  folders.FolderStackPath[0] = folders.CurrentPath;

  // Cover the primary screen, on black.
  const QSize screen = ScreenSizePixels();
  setGeometry(0, 0, screen.width(), screen.height());
  showFullScreen();
  activateWindow();
  setFocus();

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

  state.InputBusy = 0;
  SetApplicationPointer(AppPointer::Arrow);
  Timer1.start();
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

void Form_Main::QuitApplication() {
  if (quitting_) return;
  quitting_ = true;
  Timer1.stop();
  displayMode.RestoreIfChanged(state.display);
  hide();
  QCoreApplication::exit(0);
}

void Form_Main::keyPressEvent(QKeyEvent* event) {
  const int code = VirtualKeyCode(*event);
  if (code == 0 || quitting_) return;  // a key without a code cannot match a setting
  const Qt::KeyboardModifiers m = event->modifiers();
  const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
  Form_KeyDown(*this, code, shift);
}

void Form_Main::closeEvent(QCloseEvent* event) {
  // Closing the window by other means than the Quit key ends the program too; the mode
  // the jukebox set must not outlive it. No handler may run while the mode is given back.
  quitting_ = true;
  Timer1.stop();
  displayMode.RestoreIfChanged(state.display);
  event->accept();
}

}  // namespace melodeck
