#pragma once

#include <memory>

#include "platform/display/display.h"

struct _XDisplay;

namespace melodeck {

// Display modes of the primary output through XRandR (1.2 or later) on its own connection
// to the X server. Only width and height change: X11 keeps the depth of the screen.
class XRandrBackend : public DisplayBackend {
 public:
  // nullptr (and `why`) when there is no X server or no usable XRandR.
  static std::unique_ptr<XRandrBackend> Open(QString* why);
  ~XRandrBackend() override;

  std::optional<DisplayMode> CurrentMode() override;
  bool TestMode(const DisplayMode& mode, QString* why) override;
  bool ApplyMode(const DisplayMode& mode, QString* why) override;

 private:
  explicit XRandrBackend(_XDisplay* display) : display_(display) {}
  _XDisplay* display_;
};

}  // namespace melodeck
