#pragma once

namespace melodeck {

class Form_Main;

// The settings window Form_Config, which settings/ provides: control/ opens it through this
// interface and never includes settings/.
class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;
  // Shows the window modally and returns once it has closed (OK or Cancel). On OK it has
  // written config.ini (and the theme's cell keys) and stored StartPath, Theme and ManageCoin;
  // the caller then rereads the configuration with LoadConfig. It leaves InputBusy as found.
  virtual void ShowFormConfig(Form_Main& owner) = 0;
};

}  // namespace melodeck
