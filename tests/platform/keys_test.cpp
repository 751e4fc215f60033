/*
 * Checks the translation of Qt key presses into the numeric key codes used in the config files,
 * which are the Windows virtual key codes. A table gives the Qt key, the modifiers, the hardware
 * key position and the wanted code. Each row runs through both forms of VirtualKeyCode, the one
 * taking separate values and the one taking a QKeyEvent, which must agree. A key without a code
 * gives 0.
 */
#include "platform/toolkit/keys.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace melodeck {
namespace {

struct KeyCase {
  const char* name;
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  // An X11 keycode, where the digit row runs from 10 for the 1 key to 19 for the 0 key; 0 stands
  // for no known position.
  quint32 scanCode;
  int expected;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, GiveTheVirtualKeyCodesOfTheConfigFiles) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(VirtualKeyCode(c.qtKey, c.modifiers, c.scanCode), c.expected) << c.name;
  // The native virtual key and native modifiers are 0, so the event form has to work from the Qt
  // key, the modifiers and the native scan code.
  const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, c.scanCode, 0, 0);
  EXPECT_EQ(VirtualKeyCode(event), c.expected) << c.name;
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
// Tells the keypad from the digit row: Key_0 gives 48 without it and 0x60 with it. Without NumLock
// the keypad sends navigation keys, so Key_Up gives 38 either way.
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

// Digits go by position first: keycode 10 gives 49 whether the layout reports 1, an exclamation
// mark or an ampersand. With position 0 the Qt key decides, so Key_5 gives 53. Function keys count
// up from F1 at 112, which puts F24 at 112 + 23 = 135.
INSTANTIATE_TEST_SUITE_P(
    Table, Keys,
    ::testing::Values(
        KeyCase{"A", Qt::Key_A, kNone, 38, 65}, KeyCase{"Z", Qt::Key_Z, kNone, 52, 90},
        KeyCase{"F letter", Qt::Key_F, kNone, 41, 70},
        KeyCase{"Shift+A is A", Qt::Key_A, Qt::ShiftModifier, 38, 65},
        KeyCase{"Ctrl+Alt+Q is Q", Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, 24, 81},
        // The digit row by position, whatever the layout makes of it.
        KeyCase{"1 (US)", Qt::Key_1, kNone, 10, 49}, KeyCase{"0 (US)", Qt::Key_0, kNone, 19, 48},
        KeyCase{"9 (US)", Qt::Key_9, kNone, 18, 57},
        KeyCase{"Shift+1 (US)", Qt::Key_Exclam, Qt::ShiftModifier, 10, 49},
        KeyCase{"1 (AZERTY &)", Qt::Key_Ampersand, kNone, 10, 49},
        KeyCase{"2 (AZERTY e acute)", Qt::Key_Eacute, kNone, 11, 50},
        KeyCase{"0 (AZERTY a grave)", Qt::Key_Agrave, kNone, 19, 48},
        KeyCase{"digit without position", Qt::Key_5, kNone, 0, 53},
        // Keypad.
        KeyCase{"pad 0", Qt::Key_0, kPad, 90, 0x60}, KeyCase{"pad 9", Qt::Key_9, kPad, 81, 0x69},
        KeyCase{"pad times", Qt::Key_Asterisk, kPad, 63, 0x6A}, KeyCase{"pad plus", Qt::Key_Plus, kPad, 86, 0x6B},
        KeyCase{"pad minus", Qt::Key_Minus, kPad, 82, 0x6D}, KeyCase{"pad point", Qt::Key_Period, kPad, 91, 0x6E},
        KeyCase{"pad divide", Qt::Key_Slash, kPad, 106, 0x6F},
        KeyCase{"pad Enter", Qt::Key_Enter, kPad, 104, 13},
        KeyCase{"pad 8 without NumLock", Qt::Key_Up, kPad, 80, 38},
        KeyCase{"pad 5 without NumLock", Qt::Key_Clear, kPad, 84, 0x0C},
        // Function keys.
        KeyCase{"F1", Qt::Key_F1, kNone, 67, 112}, KeyCase{"F10", Qt::Key_F10, kNone, 76, 121},
        KeyCase{"F12", Qt::Key_F12, kNone, 96, 123}, KeyCase{"F24", Qt::Key_F24, kNone, 0, 135},
        // Arrows and the navigation block.
        KeyCase{"Left", Qt::Key_Left, kNone, 113, 37}, KeyCase{"Up", Qt::Key_Up, kNone, 111, 38},
        KeyCase{"Right", Qt::Key_Right, kNone, 114, 39}, KeyCase{"Down", Qt::Key_Down, kNone, 116, 40},
        KeyCase{"Page Up", Qt::Key_PageUp, kNone, 112, 33}, KeyCase{"Page Down", Qt::Key_PageDown, kNone, 117, 34},
        KeyCase{"Home", Qt::Key_Home, kNone, 110, 36}, KeyCase{"End", Qt::Key_End, kNone, 115, 35},
        KeyCase{"Insert", Qt::Key_Insert, kNone, 118, 45}, KeyCase{"Delete", Qt::Key_Delete, kNone, 119, 46},
        // Editing and control keys.
        KeyCase{"Enter", Qt::Key_Return, kNone, 36, 13}, KeyCase{"Escape", Qt::Key_Escape, kNone, 9, 27},
        KeyCase{"Space", Qt::Key_Space, kNone, 65, 32}, KeyCase{"Tab", Qt::Key_Tab, kNone, 23, 9},
        KeyCase{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 23, 9},
        KeyCase{"Backspace", Qt::Key_Backspace, kNone, 22, 8},
        KeyCase{"Shift", Qt::Key_Shift, Qt::ShiftModifier, 50, 16},
        KeyCase{"Control", Qt::Key_Control, Qt::ControlModifier, 37, 17},
        KeyCase{"Alt", Qt::Key_Alt, Qt::AltModifier, 64, 18}, KeyCase{"Pause", Qt::Key_Pause, kNone, 127, 19},
        // Punctuation as on a US keyboard.
        KeyCase{"semicolon", Qt::Key_Semicolon, kNone, 47, 0xBA}, KeyCase{"minus", Qt::Key_Minus, kNone, 20, 0xBD},
        KeyCase{"slash", Qt::Key_Slash, kNone, 61, 0xBF},
        KeyCase{"no code", Qt::Key_VolumeUp, kNone, 123, 0}),
    [](const auto& info) {
      // Test names allow no spaces or signs, so "1 (US)" becomes 1__US_.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace
}  // namespace melodeck
