/*
 * Checks the small helpers that parse key settings, split words and format the version.
 */
#include "control/procedures.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace melodeck {
namespace {

TEST(Procedures, KeySettingsAndVersion) {
  EXPECT_EQ(KeyCodeOfSetting("38"), 38);
  EXPECT_EQ(KeyCodeOfSetting(" 13 "), 13);
  EXPECT_EQ(KeyCodeOfSetting(""), -1);  // unassigned: never matches
  EXPECT_EQ(KeyCodeOfSetting("abc"), -1);
  EXPECT_EQ(KeyCodeOfSetting("70000"), -1);
  EXPECT_EQ(HiWord(0x20400), 2);
  // Shifting right by 16 bits leaves 0x204, which is 516, so the upper half is not cut to a byte.
  EXPECT_EQ(HiWord(0x2040000), 516);
  EXPECT_TRUE(VersionText().contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+$"))) << VersionText();
}

}  // namespace
}  // namespace melodeck
