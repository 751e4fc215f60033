#pragma once
// A finger on the on-screen keyboard. Header-only; for the tests that link keyboard/.

#include <QPoint>
#include <QTest>

#include "keyboard/form_keyboard.h"

namespace melodeck::test {

// Where the keyboard draws the middle of the key of code `code`, in Picture_Keyboard's pixels;
// false when the keyboard has no such key.
inline bool KeyboardKeyCentre(const Form_KeyBoard& d, int code, QPoint* at) {
  for (int L = 1; L <= d.layout.KeyNbLines; ++L)
    for (int C = 1; C <= d.layout.KeyNbCols[size_t(L)]; ++C) {
      const KeyboardKey& k = d.layout.Key(L, C);
      if (k.KeyKey != code) continue;
      *at = QPoint(int((k.KeyX + k.KeyW / 2) * d.KeyboardScale), int((k.KeyY + k.KeyH / 2) * d.KeyboardScale));
      return true;
    }
  return false;
}

// A mouse click on the middle of that key.
inline bool TouchKeyboardKey(Form_KeyBoard& d, int code) {
  QPoint at;
  if (!KeyboardKeyCentre(d, code, &at)) return false;
  QTest::mouseClick(&d.Picture_Keyboard, Qt::LeftButton, {}, at);
  return true;
}

}  // namespace melodeck::test
