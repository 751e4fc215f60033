#pragma once

namespace melodeck {

class Form_Main;

// The on-screen keyboard Form_KeyBoard, which keyboard/ provides: control/ opens it through
// this interface and never includes keyboard/.
class OnScreenKeyboard {
 public:
  virtual ~OnScreenKeyboard() = default;
  // Shows the keyboard modally with KeyboardTitle, KeyboardText and KeyboardButtonText of the
  // state's KeyboardHandOff and returns once it has closed, with KeyboardResult (1 confirmed)
  // and KeyboardText set. InputBusy is 0 when it returns.
  virtual void ShowFormKeyBoard(Form_Main& owner) = 0;
};

}  // namespace melodeck
