#pragma once

#include "control/settings_window.h"

namespace melodeck {

// The settings window as the jukebox opens it. The window itself is not built yet: it
// closes at once, as if cancelled.
class FormConfigWindow final : public SettingsWindow {
 public:
  void ShowFormConfig(Form_Main& owner) override;
};

}  // namespace melodeck
