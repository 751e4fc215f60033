#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace melodeck {

// A display mode of the primary output, in physical pixels.
struct DisplayMode {
  int width = 0;
  int height = 0;
  int bits = 0;  // colour depth in bits per pixel
  bool operator==(const DisplayMode&) const = default;
};

// The display services the jukebox switches modes through.
class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;

  // The mode of the primary output now.
  virtual std::optional<DisplayMode> CurrentMode() = 0;

  // Whether the primary output can take the mode. `why` says why not. The depth cannot be
  // changed on X11 and is not tested.
  virtual bool TestMode(const DisplayMode& mode, QString* why) = 0;

  // Sets the mode; returns once the toolkit's screen reports it (or a bound of about 2 s
  // has passed). False when the display refused it.
  virtual bool ApplyMode(const DisplayMode& mode, QString* why) = 0;
};

// XRandR when the session is X11; otherwise a backend that reports the current mode and
// refuses every change.
std::unique_ptr<DisplayBackend> CreateDisplayBackend();

// Reports the toolkit's screen and refuses every change (no X11 session, or XRandR missing).
class UnsupportedDisplayBackend : public DisplayBackend {
 public:
  explicit UnsupportedDisplayBackend(QString reason) : reason_(std::move(reason)) {}
  std::optional<DisplayMode> CurrentMode() override;
  bool TestMode(const DisplayMode&, QString* why) override;
  bool ApplyMode(const DisplayMode&, QString* why) override;

 private:
  QString reason_;
};

// Test double: a screen with a list of modes it accepts, recording every call.
class FakeDisplayBackend : public DisplayBackend {
 public:
  FakeDisplayBackend(DisplayMode current, std::vector<DisplayMode> supported)
      : current(current), supported(std::move(supported)) {}

  std::optional<DisplayMode> CurrentMode() override { return current; }
  bool TestMode(const DisplayMode& mode, QString* why) override {
    tested.push_back(mode);
    for (const DisplayMode& m : supported)
      if (m.width == mode.width && m.height == mode.height) return true;
    if (why) *why = QStringLiteral("mode absent");
    return false;
  }
  bool ApplyMode(const DisplayMode& mode, QString* why) override {
    applied.push_back(mode);
    if (failApply) {
      if (why) *why = QStringLiteral("refused");
      return false;
    }
    current = {mode.width, mode.height, current.bits};
    return true;
  }

  DisplayMode current;
  std::vector<DisplayMode> supported;
  bool failApply = false;
  std::vector<DisplayMode> tested, applied;
};

}  // namespace melodeck
