/*
 * Starts the jukebox: process-wide settings go in before QApplication exists, then the settings,
 * keyboard and video windows are built and handed to the main form by pointer. The windows are
 * declared ahead of the form, so they outlive it. Form_Load runs before the event loop does.
 */
#include <QApplication>

#include <optional>

#include "control/form_main.h"
#include "keyboard/form_keyboard.h"
#include "keyboard/form_video.h"
#include "platform/toolkit/heap.h"
#include "platform/toolkit/screen.h"
#include "platform/toolkit/termination.h"
#include "settings/form_config.h"

int main(int argc, char** argv) {
  melodeck::UseFewHeapArenas();
  melodeck::DisableHighDpiScaling();
  std::optional<melodeck::NoDisplayGuard> noDisplay(std::in_place, "melodeck", melodeck::kExitNoDisplay);
  QApplication app(argc, argv);
  noDisplay.reset();
  melodeck::QuitOnTerminationSignals();
  melodeck::FormConfigWindow settings;
  melodeck::FormKeyBoardWindow keyboard;
  melodeck::FormVideoWindow videoWindow;
  melodeck::FormMainOptions options;
  options.settings = &settings;
  options.keyboard = &keyboard;
  options.videoWindow = &videoWindow;
  melodeck::Form_Main form(options);
  melodeck::SetTerminationHandler([&form](int signal) { form.OnTerminationSignal(signal); });
  form.Form_Load();
  // A quit during Form_Load comes before app.exec has a loop to end, so the loop is never entered.
  if (form.Quitting()) return form.ExitStatus();
  const int status = app.exec();
  return form.Quitting() ? form.ExitStatus() : status;
}
