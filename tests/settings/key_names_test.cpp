/*
 * Checks the text shown for a key code, for a stored setting and for a list of keys. The first
 * test holds the expected names in two maps and sweeps the codes around the one-byte range against
 * them. The second feeds setting strings, many of them malformed, and expects an empty name where
 * no valid code can be read.
 */
#include "settings/key_names.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/text/cp1252.h"

namespace melodeck {
namespace {

TEST(KeyNames, TableNamesEveryNamedCodeAndEveryOtherCodeByItsCharacter) {
  std::map<int, QString> named = {
      {1, "LEFT MOUSE"}, {2, "RIGHT MOUSE"},   {3, "CANCEL"},       {4, "MIDDLE MOUSE"}, {8, "BACKSPACE"},
      {9, "TAB"},        {12, "CLEAR"},        {13, "ENTER"},       {16, "SHIFT"},       {17, "CONTROL"},
      {18, "ALT"},       {19, "PAUSE"},        {20, "CAPSLOCK"},    {27, "ESCAPE"},      {32, "SPACE"},
      {33, "[AP]"},      {34, "PAGE DOWN"},    {35, "END"},         {36, "HOME"},        {37, "LEFT ARROW"},
      {38, "UP ARROW"},  {39, "RIGHT ARROW"},  {40, "DOWN ARROW"},  {41, "SELECT"},      {42, "PRINT SCREEN"},
      {43, "EXECUTE"},   {44, "SNAPSHOT"},     {45, "INSERT"},      {46, "DELETE"},      {47, "HELP"},
      {106, "* (KP)"},   {107, "+ (KEYPAD)"},  {109, "- (KEYPAD)"}, {110, ". (KEYPAD)"}, {111, "/ (KEYPAD)"},
      {144, "NUMLOCK"},  {145, "SCROLL LOCK"}, {186, "SEMICOLON"},  {187, "="},          {188, "COMMA"},
      {189, "-"},        {190, "DOT (.)"},     {191, "/"},          {192, "`"},          {219, "["},
      {220, "\\"},       {221, "]"},           {222, "'"},          {223, "ANY"},
  };
  // Code 96 + d is keypad digit d, so 103 is "7 (KP)"; the next line puts F1 at 112 and F16 at
  // 127.
  for (int d = 0; d <= 9; ++d) named[96 + d] = QString::number(d) + " (KP)";
  for (int n = 1; n <= 16; ++n) named[111 + n] = "F" + QString::number(n);
  // 49 listed names, 10 keypad digits and 16 function keys; a code entered twice would make the
  // map smaller.
  ASSERT_EQ(named.size(), 75u);

  // The rest by its cp1252 character, or "#<code>" when that shows nothing.
  std::map<int, QString> others = {
      {48, "0"},
      {57, "9"},
      {65, "A"},
      {90, "Z"},
      {91, "["},
      {93, "]"},
      {95, "_"},
      {108, "l"},
      {128, QString(QChar(0x20AC))},
      {193, QString(QChar(0xC1))},
      {218, QString(QChar(0xDA))},
      {224, QString(QChar(0xE0))},
      {255, QString(QChar(0xFF))},
      {0, "ENTER (KEYPAD)"},
      {5, "#5"},
      {10, "#10"},
      {31, "#31"},
      {129, "#129"},
      {141, "#141"},
      {143, "#143"},
      {157, "#157"},
      {160, "#160"},
      {173, "#173"},
      {256, "#256"},
      {32767, "#32767"},
      {-1, ""},
      {-32768, ""},
  };
  // Runs one code past each end of the byte range. Both -1 and 256 are in `others`, so the cast to
  // uchar in the last branch sees only codes that fit a byte.
  for (int code = -1; code <= 256; ++code) {
    if (auto it = named.find(code); it != named.end())
      EXPECT_EQ(KeyName(code), it->second) << code;
    else if (auto o = others.find(code); o != others.end())
      EXPECT_EQ(KeyName(code), o->second) << code;
    else  // no name besides the 75: the character itself, or "#<code>"
      EXPECT_TRUE(KeyName(code) == QString(Cp1252Char(uchar(code))) || KeyName(code) == "#" + QString::number(code))
          << code;
  }
  // Repeats the codes in the sweep and adds those far outside it, such as 32767 and -32768.
  for (const auto& [code, name] : others) EXPECT_EQ(KeyName(code), name) << code;
}

TEST(KeyNames, SettingsAndKeyListsAreNamedLeniently) {
  // Keys are split at "|" and joined with " + ". An unreadable key gives an empty name but keeps
  // its place, so "13||50" shows two separators in a row; 300 is a valid code without a character
  // and becomes "#300".
  struct {
    const char* keys;
    const char* caption;
  } cases[] = {
      {"13|33|50", "ENTER + [AP] + 2"},
      {"65", "A"},
      {"", ""},
      {"38", "UP ARROW"},
      {" 38 ", "UP ARROW"},  // the jukebox reads a key with blanks around it the same way
      {"abc", ""},
      {"99999", ""},
      {"-5", ""},
      {"3.5", ""},
      {"13||50", "ENTER +  + 2"},
      {"300", "#300"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyListCaption(c.keys), c.caption) << c.keys;
  // A single setting follows the same rule: text that is no number gives an empty name.
  EXPECT_EQ(KeyNameOfSetting("abc"), "");
  EXPECT_EQ(KeyNameOfSetting("27"), "ESCAPE");
}

}  // namespace
}  // namespace melodeck
