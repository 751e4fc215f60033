#pragma once

#include <optional>

#include "model/state.h"
#include "platform/display/display.h"

namespace melodeck {

// The jukebox's display-mode changes: the mode found at start is recorded, the configured
// mode set, and the recorded mode given back on every way out once the jukebox changed it.
class DisplayModeControl {
 public:
  explicit DisplayModeControl(DisplayBackend& backend) : backend_(backend) {}

  // Start-up: the desktop's mode before anything can change it.
  void RecordOrig(DisplayModeOrig& orig);

  // Sets the mode of the primary display. A mode the display cannot take gives the
  // "Mode Not Supported" box; a refused change is logged. True when the mode is in force.
  // A mode already in force is neither tested nor set again.
  bool ChangeResolution(int width, int height, int bits);

  // Gives back the recorded mode when the jukebox changed it (no message box: this runs on
  // the way out). Logs the restore line.
  void RestoreIfChanged(const DisplayModeOrig& orig);

  bool Changed() const { return changed_; }
  DisplayBackend& backend() { return backend_; }

 private:
  DisplayBackend& backend_;
  std::optional<DisplayMode> orig_;
  bool changed_ = false;
};

// The restore line of the way out: " Retour résolution d'origine 1280 x 1024 x 32".
QString RestoreLogLine(const DisplayModeOrig& orig);

}  // namespace melodeck
