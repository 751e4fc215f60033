#pragma once
// A finger on the on-screen keyboard. Header-only; for the tests that link keyboard/.

#include <QPoint>
#include <QTest>

#include "keyboard/form_keyboard.h"

namespace melodeck::test {

// Touches the middle of the key of code `code` where the keyboard draws it; false when the
// keyboard has no such key.
inline bool TouchKeyboardKey(Form_KeyBoard& d, int code) {
  for (int L = 1; L <= d.layout.KeyNbLines; ++L)
    for (int C = 1; C <= d.layout.KeyNbCols[size_t(L)]; ++C) {
      const KeyboardKey& k = d.layout.Key(L, C);
      if (k.KeyKey != code) continue;
      const QPoint at(int((k.KeyX + k.KeyW / 2) * d.KeyboardScale), int((k.KeyY + k.KeyH / 2) * d.KeyboardScale));
      QTest::mouseClick(&d.Picture_Keyboard, Qt::LeftButton, {}, at);
      return true;
    }
  return false;
}

}  // namespace melodeck::test
