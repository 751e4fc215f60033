/*
 * Turns a toolkit key press into the numeric codes of namespace vk. The event overload only
 * unpacks key, modifiers and scan code for the other one, which asks three sources in order: the
 * keypad table, the digit row by position, then the main table. The first that knows the key wins,
 * and 0 means that none did. No state is kept, so the same input gives the same code each time.
 */
#include "platform/toolkit/keys.h"

#include <QKeyEvent>

namespace melodeck {

namespace {

// X11/xkb key codes of the digit row "1".."9", "0".
constexpr quint32 kScanDigit1 = 10, kScanDigit0 = 19;

// Asked only for keys that carry the keypad modifier, since the toolkit reports the same key
// values for both digit blocks. Keypad 7 becomes 0x60 + 7 = 0x67.
int KeypadCode(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return vk::Numpad0 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk: return vk::Multiply;
    case Qt::Key_Plus: return vk::Add;
    case Qt::Key_Minus: return vk::Subtract;
    case Qt::Key_Period:
    case Qt::Key_Comma: return vk::Decimal;
    case Qt::Key_Slash: return vk::Divide;
    case Qt::Key_Clear: return vk::Clear;
    default: return 0;  // the keypad's navigation keys have the codes of the main ones
  }
}

// Letters, digits and function keys run in the same order in both numberings, so an offset from
// the first one is enough: F5 is 0x70 + 4 = 0x74.
int MainCode(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return vk::LetterA + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return vk::Digit0 + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return vk::F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Key_Backtab, so it needs its own case to keep the code of Tab.
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Clear: return vk::Clear;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return vk::Menu;
    case Qt::Key_Pause: return vk::Pause;
    case Qt::Key_CapsLock: return vk::Capital;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Print: return vk::Snapshot;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Meta: return vk::LWin;
    case Qt::Key_Menu: return vk::Apps;
    case Qt::Key_NumLock: return vk::NumLock;
    case Qt::Key_ScrollLock: return vk::Scroll;
    // Punctuation with the codes of a US keyboard, shifted or not.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return vk::Oem1;
    case Qt::Key_Equal:
    // Keypad plus, minus, comma, period and slash are answered by KeypadCode before this table is
    // reached.
    case Qt::Key_Plus: return vk::OemPlus;
    case Qt::Key_Comma:
    case Qt::Key_Less: return vk::OemComma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return vk::OemMinus;
    case Qt::Key_Period:
    case Qt::Key_Greater: return vk::OemPeriod;
    case Qt::Key_Slash:
    case Qt::Key_Question: return vk::Oem2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return vk::Oem3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return vk::Oem4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return vk::Oem5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return vk::Oem6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return vk::Oem7;
    default: return 0;
  }
}

}  // namespace

int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode) {
  if (modifiers & Qt::KeypadModifier) {
    // A 0 here falls through to MainCode, so keypad Home with NumLock off still gives vk::Home and
    // keypad Enter gives vk::Return.
    if (const int code = KeypadCode(qtKey)) return code;
  } else if (nativeScanCode >= kScanDigit1 && nativeScanCode <= kScanDigit0) {
    // The 0 key sits after 9, so it is taken apart: scan code 10 gives 0x30 + 0 + 1 = 0x31, 18
    // gives 0x39, and 19 gives 0x30.
    return nativeScanCode == kScanDigit0 ? vk::Digit0 : vk::Digit0 + int(nativeScanCode - kScanDigit1) + 1;
  }
  return MainCode(qtKey);
}

int VirtualKeyCode(const QKeyEvent& event) {
  return VirtualKeyCode(event.key(), event.modifiers(), event.nativeScanCode());
}

}  // namespace melodeck
