/*
 * Draws the rows of a command group and checks the texts, their boxes and the row skins in the
 * normal picture and its highlighted twin. Paint selects the group, runs DrawCommand and returns
 * the recorded text calls, where a text is followed directly by its twin in the cursor's colours.
 * A row with a choice therefore takes four calls and a plain button two, which is how the fixed
 * indexes below are found. Choices are settled from the settings during the paint, so a test
 * changes a setting first and then paints.
 */
#include "render/painters.h"

#include "render/painter_fixture.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

using test::LogCapture;
using test::PainterJukebox;
using test::TextCalls;
using test::Texts;

class CommandPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FolderState& f = j.s.folders;
    f.FolderShowBigTitle = "false";
    f.FolderShowCover = f.FolderShowTrackNum = "true";
  }
  std::vector<test::TextCall> Paint(int group) {
    j.s.command.CommandCurrentId = std::int16_t(group);
    LogCapture log;
    DrawCommand(j.s, j.screen);
    // value(0) gives an empty string when nothing was logged, so a missing line fails here without
    // reading past the end.
    EXPECT_EQ(log.Messages().value(0), " : DrawCommand");
    return TextCalls(log.Messages());
  }
  int Choice(int g, int i) { return j.s.command.Entry(g, i).CommandChoiceCurrent; }
  PainterJukebox j;
};

TEST_F(CommandPainterTest, GroupOneRows) {
  const auto calls = Paint(1);
  // Four rows with a choice and two buttons: 4 * 4 + 2 * 2 = 20 texts.
  EXPECT_EQ(Texts(calls), (QStringList{"ORDER", "ORDER", "ALPHA", "ALPHA", "BIG TITLE", "BIG TITLE", "NO", "NO",
                                        "COVER", "COVER", "YES", "YES", "TRACKNUM", "TRACKNUM", "YES", "YES",
                                        "CONFIG", "CONFIG", "QUIT", "QUIT"}));
  EXPECT_EQ(j.screen.Picture_Command.Width(), 480);
  EXPECT_EQ(j.screen.Picture_Command.Height(), 6 * 40);
  EXPECT_EQ(j.screen.Picture_CommandHilight.Height(), 6 * 40);
  // Row 2's caption: right-aligned in its box, normal colours then the cursor's.
  EXPECT_EQ(calls[4].x, 28);
  EXPECT_EQ(calls[4].y, 40);
  EXPECT_EQ(calls[4].w, 214);
  EXPECT_EQ(calls[4].align, "right");
  EXPECT_EQ(calls[4].colour, "244,247,252");
  EXPECT_EQ(calls[5].colour, "26,18,5");
  EXPECT_EQ(calls[6].x, 276);
  EXPECT_EQ(calls[6].align, "center");
  // Rows start at (row - 1) * 40, so the sixth is at 200.
  EXPECT_EQ(calls[18].y, 200);  // QUIT in row 6
  EXPECT_EQ(calls[18].w, 424);
}

TEST_F(CommandPainterTest, GroupTwoRows) {
  j.s.config.ShowBigCover = "false";
  const QStringList texts = Texts(Paint(2));
  QStringList normal;
  // Even indexes are the normal look; stepping by two leaves out the twins.
  for (int i = 0; i < texts.size(); i += 2) normal << texts[i];  // each text, then its twin
  EXPECT_EQ(normal, (QStringList{"COIN", "NO", "SOUND EFFECT", "NO", "ORDER", "ALPHA", "FOLDER COVER", "YES",
                                 "FILE COVER", "YES", "SHOW COVER", "YES", "BIG COVER", "NO", "MP3 COVER", "YES",
                                 "TRACKNUM", "YES", "BACK"}));
  // Nine settings and BACK make ten rows.
  EXPECT_EQ(j.screen.Picture_Command.Height(), 10 * 40);
}

TEST_F(CommandPainterTest, ChoicesFollowTheSettingsEveryPaint) {
  // A first paint gives the choices their old values, so the second one has something to correct.
  Paint(1);
  j.s.folders.FolderShowCover = "false";  // changed outside the command zone
  j.s.folders.CurrentOrder = "playcount";
  j.s.config.ShowMp3CoverTag = "TRUE";  // only "true" is yes
  j.s.config.DefaultOrder = "playcount";
  const auto calls = Paint(1);
  EXPECT_EQ(calls[2].text, "PLAYCOUNT");
  EXPECT_EQ(calls[10].text, "NO");
  // Entry 2.8 is MP3 COVER; "TRUE" in capitals counts as no, which is choice 2.
  EXPECT_EQ(Choice(2, 8), 2);  // every group is set, whatever group is shown
  EXPECT_EQ(Choice(2, 3), 1);  // the default order keeps the choice its handlers gave it
  j.s.folders.CurrentOrder = "random";
  Paint(1);
  // Still 2 from "playcount" in the paint before.
  EXPECT_EQ(Choice(1, 1), 2);  // an order that is neither leaves the choice
}

TEST_F(CommandPainterTest, ChoiceOutsideTheTableShowsNothing) {
  for (int choice : {0, -1, 21, 32767}) {
    // Entry 2.3 suits this test because painting does not set its choice from the settings; a bad
    // value in 2.8 would be replaced before it is drawn. Choices count from 1, so 0 is already
    // outside.
    j.s.command.MutableEntry(2, 3)->CommandChoiceCurrent = std::int16_t(choice);
    const auto calls = Paint(2);
    // Stops before the indexes below run past the end. Two rows of four calls come first, then the
    // caption at 8 and 9, so the choice is at 10 and 11.
    ASSERT_GE(calls.size(), 12u);
    EXPECT_EQ(calls[10].text, "") << choice;  // 2.3's choice, normal look
    EXPECT_EQ(calls[11].text, "") << choice;
  }
}

TEST_F(CommandPainterTest, KeyRowStaysBlackInBothBoxes) {
  const auto calls = Paint(3);
  EXPECT_EQ(Texts(calls), (QStringList{"BACK", "BACK"}));
  for (PictureBox* box : {&j.screen.Picture_Command, &j.screen.Picture_CommandHilight}) {
    EXPECT_EQ(box->Height(), 80);
    // Two opposite corners and the middle of the first row; the point at y 60 below lies in the
    // BACK row, which is painted.
    for (QPoint p : {QPoint(0, 0), QPoint(240, 20), QPoint(479, 39)}) EXPECT_EQ(box->image().pixel(p), qRgb(0, 0, 0));
    EXPECT_NE(box->image().pixel(240, 60), qRgb(0, 0, 0));
  }
}

TEST_F(CommandPainterTest, NoRowSkinGivesEmptyBoxes) {
  j.s.skins.PngCommandListbox.DestroyDIB();
  const auto calls = Paint(1);
  // The boxes take their size from the row skin, yet the texts are still placed and recorded.
  EXPECT_EQ(j.screen.Picture_Command.Width(), 0);
  EXPECT_EQ(j.screen.Picture_CommandHilight.Height(), 0);
  ASSERT_EQ(calls.size(), 20u);
  EXPECT_EQ(calls[18].y, 5 * 40);  // rows keep the height the touch rows use
}

TEST_F(CommandPainterTest, DefaultThemeProbe) {
  Paint(1);
  const QImage normal = j.screen.Picture_Command.image();
  const QImage hilight = j.screen.Picture_CommandHilight.image();
  const QImage rowSkin = test::SkinAt(j.s.skins.PngCommandListbox, {480, 40});
  const QImage rowHilight = test::SkinAt(j.s.skins.PngCommandListboxHilight, {480, 40});
  const QImage btnSkin = test::SkinAt(j.s.skins.PngCommandBtn, {480, 40});
  // x 10 lies left of the caption box, which starts at 28, so the bare skin shows there. y 40 + 20
  // is the middle of row 2, and 160 + 20 the middle of row 5, a button with its own skin.
  EXPECT_EQ(normal.pixel(10, 40 + 20), rowSkin.pixel(10, 20));
  EXPECT_EQ(hilight.pixel(10, 40 + 20), rowHilight.pixel(10, 20));
  EXPECT_EQ(normal.pixel(10, 160 + 20), btnSkin.pixel(10, 20));
  // "ORDER" ends at its box's right edge (28 + 214); "ALPHA" is centred on 276 + 78.
  const QRect caption = test::Difference(normal, rowSkin, QRect(28, 0, 214, 40));
  ASSERT_FALSE(caption.isEmpty());
  // QRect's right edge is inclusive: 28 + 214 - 1 = 241. The slack allows for the shape of the
  // last letter.
  EXPECT_NEAR(caption.right(), 241, 2);
  EXPECT_NEAR(caption.center().y(), 20, 3);
  const QRect choice = test::Difference(normal, rowSkin, QRect(276, 0, 156, 40));
  ASSERT_FALSE(choice.isEmpty());
  EXPECT_NEAR(choice.center().x(), 354, 2);
  PainterJukebox::Shot(j.screen.Picture_Command, "command_group1");
  PainterJukebox::Shot(j.screen.Picture_CommandHilight, "command_group1_hilight");
}

}  // namespace
}  // namespace melodeck
