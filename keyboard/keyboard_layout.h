#pragma once
// The on-screen keyboard's layout: section [keyboard] of the theme's theme.ini. Every box and
// key is in pixels of keyboard.png; the window draws them times its scale.

#include <QString>

#include <cstdint>
#include <vector>

#include "theme/theme_model.h"

namespace melodeck {

// Lines 1..100, keys 1..100 of a line; line 0 and key 0 are never keys.
constexpr int kKeyGridMax = 100;

// Key codes with a meaning of their own; every other code from 1 to 255 types its cp1252
// character, and the rest type nothing.
constexpr int kKeyBackspace = 8;
constexpr int kKeyConfirm = 13;

struct KeyboardKey {
  std::int16_t KeyX = 0, KeyY = 0, KeyW = 0, KeyH = 0;
  std::int16_t KeyKey = 0;  // the character code it types
};

struct KeyboardLayout {
  TextBoxStyle Title;     // TitleX .. TitleFontColor
  TextBoxStyle Texte;     // the typed text
  TextBoxStyle BtnTexte;  // the confirm caption, with its highlight font
  int KeyNbLines = 0;     // 0..kKeyGridMax
  std::vector<int> KeyNbCols = std::vector<int>(kKeyGridMax + 1);  // by line, 0..kKeyGridMax each

  // Key (L, C) for L and C in 0..kKeyGridMax.
  KeyboardKey& Key(int L, int C) { return keys_[size_t(L) * (kKeyGridMax + 1) + size_t(C)]; }
  const KeyboardKey& Key(int L, int C) const { return keys_[size_t(L) * (kKeyGridMax + 1) + size_t(C)]; }
  // (L, C) is a key of the grid: line 1..KeyNbLines, key 1..KeyNbCols(L).
  bool IsKey(int L, int C) const { return L >= 1 && L <= KeyNbLines && C >= 1 && C <= KeyNbCols[size_t(L)]; }

 private:
  std::vector<KeyboardKey> keys_ = std::vector<KeyboardKey>(size_t(kKeyGridMax + 1) * (kKeyGridMax + 1));
};

// The default of key (L, C): 70 x 65 pixels from (33, 116) on; by line the codes of "0".."9",
// "A".."J", "K".."T", and "U".."Z" followed by space, backspace, confirm and 94 ("^"), each
// line counting on past its tenth key; a line past the fourth has no code of its own and
// takes `lastCode`, the code default given last before it (0 when none was). Updates
// `lastCode`.
KeyboardKey DefaultKey(int L, int C, int* lastCode);

// Reads [keyboard] of a theme.ini by the theme value rule. Boxes, fonts and counts without a
// value are 0 or "" (with a log line for the numbers); a key value that is missing or empty
// keeps its default. KeyNbLines and every KeyNbCols are kept within 0..kKeyGridMax, with a
// log line.
KeyboardLayout ReadKeyboardLayout(const QString& themeIni);

// The default grid of 4 lines of 10 keys, with built-in boxes and fonts: the plain keyboard
// of a theme that has no keyboard picture.
KeyboardLayout PlainKeyboardLayout();

}  // namespace melodeck
