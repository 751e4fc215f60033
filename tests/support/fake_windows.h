#pragma once
// The windows the jukebox opens (the on-screen keyboard, the settings window, the video
// window on a second screen) as records for tests. Header-only.

#include <QString>

#include <functional>

#include "control/form_main.h"
#include "control/keyboard_window.h"
#include "control/settings_window.h"
#include "model/video_window.h"

namespace melodeck::test {

// Answers with `typed` and `result` as if the user had typed and closed the keyboard, and
// records what the jukebox handed over and how it stood meanwhile.
class FakeKeyboard final : public OnScreenKeyboard {
 public:
  QString typed;
  int result = 1;  // 1 confirmed, 0 cancelled

  // What happens while the keyboard waits for the name (its event loop runs meanwhile).
  std::function<void(Form_Main&)> whileShown;

  int shown = 0;
  KeyboardHandOff handedOver;
  bool timerActiveWhileShown = false;

  void ShowFormKeyBoard(Form_Main& owner) override {
    ++shown;
    handedOver = owner.state.keyboard;
    timerActiveWhileShown = owner.Timer1.isActive();
    owner.state.InputBusy = 0;  // the keyboard's loading opens the guard for its own keys
    if (whileShown) whileShown(owner);
    owner.state.keyboard.KeyboardText = typed;
    owner.state.keyboard.KeyboardResult = result;
  }
};

// Closes at once (as Cancel), after `onShow` when one is given (what OK would change).
class FakeSettingsWindow final : public SettingsWindow {
 public:
  std::function<void(Form_Main&)> onShow;
  int shown = 0;
  bool timerActiveWhileShown = false;

  void ShowFormConfig(Form_Main& owner) override {
    ++shown;
    timerActiveWhileShown = owner.Timer1.isActive();
    if (onShow) onShow(owner);
  }
};

class FakeVideoWindow final : public VideoWindowHost {
 public:
  int shows = 0;
  bool loaded = false;

  void Show(const Configuration&) override {
    ++shows;
    loaded = true;
  }
  void Unload() override { loaded = false; }
  bool Loaded() const override { return loaded; }
  ScreenPictureBox* Picture_Video() override { return nullptr; }
};

}  // namespace melodeck::test
