#pragma once
// A real X server for the display-mode tests: Xorg with the dummy video driver, whose output
// switches modes through XRandR like a monitor's (Xvfb has one fixed mode).
//
// A test binary runs on it with, at namespace scope of its test file,
//   const bool kOnXorg = melodeck::test::RunThisProcessOnXorg();
// and fixtures derived from XorgTest. The server is started once for the process, before the
// QApplication, which then connects to it (xcb); it is stopped once the QApplication is gone.
// Such a binary runs as one ctest test (see `ONE_PROCESS` in cmake/MelodeckTargets.cmake).

#include "platform/display/display.h"
#include "platform/display/xrandr_backend.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <ostream>
#include <sys/types.h>

struct _XDisplay;

namespace melodeck {

// Failure messages show modes as 1920x1080x24.
inline void PrintTo(const DisplayMode& m, std::ostream* os) { *os << m.width << "x" << m.height << "x" << m.bits; }

}  // namespace melodeck

namespace melodeck::test {

// The mode the server starts with; its monitor also has modelines for 1280x1024, 1024x768 and
// 800x600 (the dummy driver adds its own standard modes, none of them 1111x777). The depth
// stays 24.
constexpr DisplayMode kXorgStartMode{1920, 1080, 24};

class XorgServer {
 public:
  // Starts Xorg on a free display number with a configuration of its own (in a temporary
  // folder, with its log) and waits until it answers, 30 s at most. When it cannot start
  // (not installed, no dummy driver, no room for its files), running() is false and error()
  // says why.
  XorgServer();
  // Stops the server by its pid (SIGTERM, then SIGKILL after 10 s).
  ~XorgServer();
  XorgServer(const XorgServer&) = delete;
  XorgServer& operator=(const XorgServer&) = delete;

  bool running() const { return pid_ > 0; }
  const QString& error() const { return error_; }
  const QString& display() const { return display_; }  // ":N"

 private:
  void Start();
  void Stop();
  QString Diagnosis() const;  // the server's own error lines

  QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/melodeck-xorg-XXXXXX")};
  pid_t pid_ = -1;
  QString display_;
  QString error_;
};

// Registers the process's server (see the top of this file); returns true.
bool RunThisProcessOnXorg();

// The process's server; nullptr before it was started or when the binary only lists its tests.
const XorgServer* ProcessXorg();

// A client connection of the test's own to the server, for what the tests look at and do.
class XorgClient {
 public:
  explicit XorgClient(const QString& display);
  ~XorgClient();
  XorgClient(const XorgClient&) = delete;
  XorgClient& operator=(const XorgClient&) = delete;

  bool connected() const { return display_ != nullptr; }

  // The server time of the last change of the outputs' configuration (a mode set); a mode
  // set twice shows as a later time.
  unsigned long LastModeSet();

  // Presses and releases the key of a keysym (XK_Escape, ...) through XTest, as a keyboard
  // would; false when the server has no such key.
  bool TypeKey(unsigned long keysym);

  // Whether a viewable top-level window has this size (the jukebox covering its screen).
  bool HasTopLevelWindow(int width, int height);

 private:
  _XDisplay* display_ = nullptr;
};

// Base of the tests that need the process's server: each test is skipped, with the reason
// printed, when the server did not start. Otherwise it begins on kXorgStartMode (set again
// when an earlier test left another) with a backend and a client of its own.
class XorgTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const XorgServer& server() const { return *ProcessXorg(); }
  // The output's mode as XRandR reports it.
  std::optional<DisplayMode> Mode() { return xrandr_->CurrentMode(); }
  XRandrBackend& xrandr() { return *xrandr_; }
  XorgClient& client() { return *client_; }

 private:
  std::unique_ptr<XRandrBackend> xrandr_;
  std::unique_ptr<XorgClient> client_;
};

}  // namespace melodeck::test
