/*
 * Checks how the [keyboard] section of a theme's ini file becomes a grid of keys. Each test writes
 * a small file, reads it with ReadKeyboardLayout and looks keys up by line and column, both
 * counted from 1. Missing or unreadable values take defaults worked out from the key's place, and
 * numbers out of range are cut to the nearest limit and logged.
 */
#include "keyboard/keyboard_layout.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "support/test_jukebox.h"

namespace melodeck {
namespace {

using test::TempFolder;

TEST(KeyboardLayout, KeysWithoutValuesGetTheDefaultGridAndCodes) {
  TempFolder folder;
  // KeyKey2-3 is present but empty and KeyW3-1 is no number: both must act as if they were
  // missing. The spaces around the font name are dropped.
  const QString ini = folder.write(
      "theme.ini",
      "[keyboard]\nTitleX=10\nTitleFont= Sans \nBtnTexteFontSizeHilight=22\nBtnTexteFontColorHilight=1,2,3\n"
      "KeyNbLines=5\nKeyNbCols1=10\nKeyNbCols2=10\nKeyNbCols3=10\nKeyNbCols4=10\nKeyNbCols5=2\n"
      "KeyX2-3=500\nKeyKey2-3=\nKeyW3-1=abc\n");
  const KeyboardLayout g = ReadKeyboardLayout(ini);
  EXPECT_EQ(g.Title.Box.X, 10);
  EXPECT_EQ(g.Title.Normal.Font, "Sans");
  EXPECT_EQ(g.BtnTexte.Hilight.FontSize, 22);
  EXPECT_EQ(g.BtnTexte.Hilight.FontColor, "1,2,3");
  ASSERT_EQ(g.KeyNbLines, 5);

  const QString codes[4] = {"0123456789", "ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ"};
  for (int L = 1; L <= 4; ++L)
    for (int C = 1; C <= 10; ++C) {
      const KeyboardKey& k = g.Key(L, C);
      // Columns are 70 apart from x = 33, so key 2-3 would lie at 33 + 2 * 70 = 173 if the file
      // didn't set 500.
      EXPECT_EQ(k.KeyX, L == 2 && C == 3 ? 500 : 33 + (C - 1) * 70) << L << "-" << C;
      EXPECT_EQ(k.KeyY, 116 + (L - 1) * 65) << L << "-" << C;
      EXPECT_EQ(k.KeyW, 70) << L << "-" << C;  // "abc" keeps the default too
      EXPECT_EQ(k.KeyH, 65) << L << "-" << C;
      // The fourth string has only six letters; columns 7 to 10 of that line are checked after the
      // loop.
      if (C <= codes[L - 1].size()) {
        EXPECT_EQ(k.KeyKey, codes[L - 1][C - 1].unicode()) << L << "-" << C;
      }
    }
  // The fourth line ends in space, backspace, confirm and "^".
  EXPECT_EQ(g.Key(4, 7).KeyKey, 32);
  EXPECT_EQ(g.Key(4, 8).KeyKey, 8);
  EXPECT_EQ(g.Key(4, 9).KeyKey, 13);
  EXPECT_EQ(g.Key(4, 10).KeyKey, 94);
  // The fifth line has no codes of its own: it inherits the last default, that of key 4-10.
  EXPECT_EQ(g.Key(5, 1).KeyKey, 94);
  EXPECT_EQ(g.Key(5, 2).KeyKey, 94);
  EXPECT_EQ(g.Key(5, 2).KeyX, 103);
  // The row spacing carries on below the fourth line: 116 + 4 * 65 = 376.
  EXPECT_EQ(g.Key(5, 2).KeyY, 376);
  EXPECT_TRUE(g.IsKey(5, 2));
  EXPECT_FALSE(g.IsKey(5, 3));
  EXPECT_FALSE(g.IsKey(6, 1));
  EXPECT_FALSE(g.IsKey(0, 0));
}

TEST(KeyboardLayout, ALineBeyondTheFourthWithoutAnEarlierKeyInheritsNothing) {
  TempFolder folder;
  const QString ini = folder.write("theme.ini", "[keyboard]\nKeyNbLines=5\nKeyNbCols5=1\n");
  const KeyboardLayout g = ReadKeyboardLayout(ini);
  EXPECT_EQ(g.Key(5, 1).KeyKey, 0);
  EXPECT_TRUE(g.IsKey(5, 1));
  EXPECT_FALSE(g.IsKey(1, 1));
}

TEST(KeyboardLayout, GridSizesAreKeptWithinTheArrays) {
  test::TestJukebox jb;  // for the log
  jb.form();
  const QString ini = jb.folder.write("theme.ini",
                                      "[keyboard]\nKeyNbLines=150\nKeyNbCols1=150\nKeyNbCols2=-3\nKeyKey1-100=65\n"
                                      "KeyX1-1=99999\n");
  const KeyboardLayout g = ReadKeyboardLayout(ini);
  EXPECT_EQ(g.KeyNbLines, 100);
  EXPECT_EQ(g.KeyNbCols[1], 100);
  EXPECT_EQ(g.KeyNbCols[2], 0);
  // Column 100 is the last one allowed and must be usable, so the limit of 100 is inclusive.
  EXPECT_EQ(g.Key(1, 100).KeyKey, 65);
  EXPECT_EQ(g.Key(1, 1).KeyX, 32767);
  EXPECT_EQ(g.KeyNbCols[100], 0);  // not given: no keys
  const QStringList log = jb.LogMessages();
  EXPECT_TRUE(log.contains(" : theme.ini [keyboard] KeyNbLines : 150 hors de 0 a 100, 100 utilise")) << log.join('\n').toStdString();
  EXPECT_TRUE(log.contains(" : theme.ini [keyboard] KeyNbCols1 : 150 hors de 0 a 100, 100 utilise"));
  EXPECT_TRUE(log.contains(" : theme.ini [keyboard] KeyNbCols2 : -3 hors de 0 a 100, 0 utilise"));
  EXPECT_TRUE(log.contains(" : theme.ini [keyboard] KeyX1-1 : nombre hors limites \"99999\", 32767 utilise"));
}

}  // namespace
}  // namespace melodeck
