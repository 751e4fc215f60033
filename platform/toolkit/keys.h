#pragma once

#include <Qt>

class QKeyEvent;

namespace melodeck {

// Windows virtual-key codes, which config.ini and theme.ini store as decimal text.
namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Clear = 0x0C, Return = 0x0D;
constexpr int Shift = 0x10, Control = 0x11, Menu = 0x12, Pause = 0x13, Capital = 0x14;
constexpr int Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24;
constexpr int Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
constexpr int Snapshot = 0x2C, Insert = 0x2D, Delete = 0x2E;
constexpr int Digit0 = 0x30;  // '0'..'9' are 0x30..0x39
constexpr int LetterA = 0x41;  // 'A'..'Z' are 0x41..0x5A
constexpr int LWin = 0x5B, Apps = 0x5D;
constexpr int Numpad0 = 0x60;  // keypad digits 0x60..0x69
constexpr int Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F;
constexpr int F1 = 0x70;  // F1..F24 are 0x70..0x87
constexpr int NumLock = 0x90, Scroll = 0x91;
constexpr int Oem1 = 0xBA, OemPlus = 0xBB, OemComma = 0xBC, OemMinus = 0xBD, OemPeriod = 0xBE;
constexpr int Oem2 = 0xBF, Oem3 = 0xC0, Oem4 = 0xDB, Oem5 = 0xDC, Oem6 = 0xDD, Oem7 = 0xDE;
constexpr int Oem102 = 0xE2;
}  // namespace vk

// The virtual-key code of a key, 0 when it has none. Modifiers never change the code
// (Shift+A is A). The digit row is taken by its position (X11/xkb key code 10..19), so
// every keyboard layout gives 0x30..0x39 there; the keypad gives its own codes.
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode);
int VirtualKeyCode(const QKeyEvent& event);

}  // namespace melodeck
