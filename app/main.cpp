#include <QApplication>

#include "control/form_main.h"
#include "platform/toolkit/screen.h"
#include "platform/toolkit/termination.h"
#include "settings/form_config.h"

int main(int argc, char** argv) {
  melodeck::DisableHighDpiScaling();
  QApplication app(argc, argv);
  melodeck::QuitOnTerminationSignals();
  melodeck::FormConfigWindow settings;
  melodeck::FormMainOptions options;
  options.settings = &settings;
  melodeck::Form_Main form(options);
  form.Form_Load();
  if (form.Quitting() || melodeck::TerminationRequested()) return 0;
  return app.exec();
}
