/*
 * Builds the key grid and text boxes of the on-screen keyboard, from a theme.ini or from built-in
 * values. Both ways call DefaultKey line by line and key by key, passing one lastCode through the
 * whole grid, because a key past line four takes the code left there. The reader then lays the
 * theme's own values over each default. Counts are clamped before they bound a loop or index an
 * array.
 */
#include "keyboard/keyboard_layout.h"

#include <algorithm>

#include "theme/theme_ini.h"

namespace melodeck {

namespace {

const QString kKeyboard = QStringLiteral("keyboard");

// A count of the grid, kept within 0..kKeyGridMax.
int GridCount(ThemeValues& v, const QString& key) {
  const int n = v.Number(kKeyboard, key);
  // 250 becomes 100 and -3 becomes 0, so the loops below stay inside the arrays of kKeyGridMax + 1
  // entries.
  const int kept = std::clamp(n, 0, kKeyGridMax);
  if (kept != n)
    v.Log(QStringLiteral(" : theme.ini [keyboard] %1 : %2 hors de 0 a %3, %4 utilise")
              .arg(key)
              .arg(n)
              .arg(kKeyGridMax)
              .arg(kept));
  return kept;
}

}  // namespace

KeyboardKey DefaultKey(int L, int C, int* lastCode) {
  KeyboardKey k;
  // L and C count from 1. Key (2, 3) lands at x = 33 + 2 * 70 = 173, y = 116 + 65 = 181, with code
  // 64 + 3 = 67, "C".
  k.KeyX = std::int16_t(33 + (C - 1) * 70);
  k.KeyY = std::int16_t(116 + (L - 1) * 65);
  k.KeyW = 70;
  k.KeyH = 65;
  switch (L) {
    case 1: *lastCode = 47 + C; break;
    case 2: *lastCode = 64 + C; break;
    case 3: *lastCode = 74 + C; break;
    case 4:
      *lastCode = C == 7 ? 32 : C == 8 ? kKeyBackspace : C == 9 ? kKeyConfirm : 84 + C;
      break;
    default: break;  // no code of its own
  }
  k.KeyKey = std::int16_t(*lastCode);
  return k;
}

KeyboardLayout ReadKeyboardLayout(const QString& themeIni) {
  KeyboardLayout layout;
  ThemeValues v(themeIni);
  ReadTextBox(v, kKeyboard, QStringLiteral("Title"), false, &layout.Title);
  ReadTextBox(v, kKeyboard, QStringLiteral("Texte"), false, &layout.Texte);
  ReadTextBox(v, kKeyboard, QStringLiteral("BtnTexte"), true, &layout.BtnTexte);

  layout.KeyNbLines = GridCount(v, QStringLiteral("KeyNbLines"));
  int lastCode = 0;
  for (int L = 1; L <= layout.KeyNbLines; ++L) {
    const QString line = QString::number(L);
    const int cols = GridCount(v, QStringLiteral("KeyNbCols") + line);
    layout.KeyNbCols[size_t(L)] = cols;
    for (int C = 1; C <= cols; ++C) {
      const QString at = line + u'-' + QString::number(C);
      KeyboardKey& k = layout.Key(L, C);
      // The default goes in first, as each NumberOr falls back on it. A KeyKey from the theme
      // changes only this key: lastCode keeps the default code, so later lines don't inherit the
      // override.
      k = DefaultKey(L, C, &lastCode);
      k.KeyX = v.NumberOr(kKeyboard, QStringLiteral("KeyX") + at, k.KeyX);
      k.KeyY = v.NumberOr(kKeyboard, QStringLiteral("KeyY") + at, k.KeyY);
      k.KeyW = v.NumberOr(kKeyboard, QStringLiteral("KeyW") + at, k.KeyW);
      k.KeyH = v.NumberOr(kKeyboard, QStringLiteral("KeyH") + at, k.KeyH);
      k.KeyKey = v.NumberOr(kKeyboard, QStringLiteral("KeyKey") + at, k.KeyKey);
    }
  }
  return layout;
}

KeyboardLayout PlainKeyboardLayout() {
  KeyboardLayout layout;
  const QString face = QStringLiteral("DejaVu Sans");
  const QString white = QStringLiteral("255,255,255");
  // 700 pixels from x = 33 is exactly the width of ten 70-pixel keys.
  layout.Title = {{33, 20, 700, 40}, {face, 16, QStringLiteral("255,196,74")}, {}, 0, 0};
  layout.Texte = {{45, 62, 676, 48}, {face, 18, white}, {}, 0, 0};  // inside a frame 12 pixels wider
  layout.KeyNbLines = 4;
  int lastCode = 0;
  for (int L = 1; L <= 4; ++L) {
    layout.KeyNbCols[size_t(L)] = 10;
    for (int C = 1; C <= 10; ++C) layout.Key(L, C) = DefaultKey(L, C, &lastCode);
  }
  // The caption sits on the confirm key.
  const KeyboardKey& confirm = layout.Key(4, 9);
  // Copied from the finished grid, so this must follow the loop: key (4, 9) gives 593, 311, 70,
  // 65.
  layout.BtnTexte = {{confirm.KeyX, confirm.KeyY, confirm.KeyW, confirm.KeyH},
                     {face, 12, white},
                     {face, 12, QStringLiteral("20,20,20")},
                     0,
                     0};
  return layout;
}

}  // namespace melodeck
