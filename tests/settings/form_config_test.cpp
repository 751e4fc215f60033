#include "settings/form_config.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTest>

#include "control/form_main.h"
#include "control/load_config.h"
#include "settings/form_key_assign.h"
#include "settings/form_select_directory.h"
#include "settings/settings_fixture.h"
#include "support/modal_dialog.h"
#include "support/read_only_file.h"
#include "support/test_jukebox.h"

namespace melodeck {
namespace {

using test::CellText;
using test::ThemeIniText;
using test::WritePicture;

class FormConfigTest : public test::SettingsFixture {
 protected:
  // Presses one key in the key capture that the next action opens.
  static void PressInCapture(Qt::Key key, QString* shown = nullptr) {
    test::WhenModal<Form_KeyAssign>([key, shown](Form_KeyAssign& d) {
      if (shown) *shown = d.Label_Key.text();
      QTest::keyClick(&d, key);
    });
  }
  bool ShownAt(QWidget* w, const QRect& r) { return w->isVisible() && w->geometry() == r; }
};

// Each line of [Main] as the window shows it.
TEST_F(FormConfigTest, ControlsShowConfigIniWithEachKeysReadMode) {
  struct {
    const char* line;
    const char* control;
    int shown;  // check box: 1 ticked; pair: the option chosen; list: the item chosen
  } cases[] = {
      {"TactileMode=\" true\"", "Check_Tactile", 1},  // trimmed, as the jukebox reads it
      {"tactilemode=TRUE", "Check_Tactile", 1},
      {"TactileMode=false", "Check_Tactile", 0},
      {"Orientation=VERTICAL", "Option_Orientation", 1},
      {"Orientation=", "Option_Orientation", 0},
      {"Orientation=diagonal", "Option_Orientation", 0},
      {"DefaultOrder=Alpha", "Combo_DefaultOrder", 0},
      {"DefaultOrder=PLAYCOUNT", "Combo_DefaultOrder", 1},
      {"DefaultOrder=Playing Count", "Combo_DefaultOrder", -1},
      {"DefaultOrder=", "Combo_DefaultOrder", -1},
      {"ShowCover=\" TRUE \"", "Option_ShowCover", 0},
      {"ShowCover=yes", "Option_ShowCover", 1},
      {"ManageCoin=True", "Option_ManageCoin", 0},
      {"ShowMp3CoverTag=true", "Option_ShowMP3TagCover", 0},
      {"ShowBigCover=true", "Option_ShowFolderCover", 1},  // a missing key is "No"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    WriteConfig(QByteArray("[Main]\n") + c.line + "\n");
    auto f = Open();
    if (auto* box = f->findChild<QCheckBox*>(c.control))
      EXPECT_EQ(box->isChecked(), c.shown == 1);
    else if (auto* pair = f->findChild<QButtonGroup*>(c.control))
      EXPECT_EQ(pair->checkedId(), c.shown);
    else
      EXPECT_EQ(Find<QComboBox>(*f, c.control)->currentIndex(), c.shown);
  }
}

TEST_F(FormConfigTest, LoadingShowsTextsFolderAndKeysAsReadAndUnloadsTheVideoWindow) {
  const QString music = program.file("music");
  QDir().mkpath(music);
  WriteConfig("[Main]\nStartPath=" + music.toUtf8() +
              "\nPositionLeft= 10\nPositionTop=20px\nVideoPositionWidth=abc\n"
              "[Key]\nhaut=38\nbas=abc\ngauche=\ndroite=99999\nValider=13\nretour=33\nNext=300\n");
  video.loaded = true;
  auto f = Open();
  EXPECT_FALSE(video.loaded);
  EXPECT_EQ(log.Messages(), QStringList{" : Fenetre de Config"});
  EXPECT_EQ(Find<QLineEdit>(*f, "Text_PositionLeft")->text(), "10");
  EXPECT_EQ(Find<QLineEdit>(*f, "Text_PositionTop")->text(), "20px");
  EXPECT_EQ(Find<QLineEdit>(*f, "Text_VideoPositionWidth")->text(), "abc");
  EXPECT_EQ(f->Label_StartPath->toolTip(), music);
  EXPECT_EQ(f->Label12->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_TRUE(f->Command_OK->isEnabled());

  const struct {
    int row;
    const char* name;
    const char* pending;
  } keys[] = {{0, "UP ARROW", "38"}, {1, "", "abc"},    {2, "", ""},        {3, "", "99999"},
              {4, "ENTER", "13"},    {5, "[AP]", "33"}, {14, "#300", "300"}};
  for (const auto& k : keys) {
    EXPECT_EQ(f->Label_KeyValue[size_t(k.row)]->text(), k.name) << k.row;
    EXPECT_EQ(f->settings().KeyAssignValues[size_t(k.row)], k.pending) << k.row;
  }
  // The rows in their order on screen: "Config :" above "Quit :", a wider gap below it.
  const auto top = [&](int i) { return f->Label_Key[size_t(i)]->geometry().top(); };
  EXPECT_EQ(f->Label_Key[8]->text(), "Quit :");
  EXPECT_EQ(top(9) - top(7), 23);
  EXPECT_EQ(top(8) - top(9), 23);
  EXPECT_EQ(top(10) - top(8), 27);
}

TEST_F(FormConfigTest, MusicFolderThatIsNotSetOrGoneIsRedAndBlocksOk) {
  // A folder whose path is longer than an INI value (254 characters) reads cut, as the jukebox
  // reads it: shown as gone, so OK never writes the cut path back.
  const QString deep = program.file(QString(120, u'a') + "/" + QString(120, u'b') + "/" + QString(60, u'c'));
  ASSERT_TRUE(QDir().mkpath(deep));
  for (const QByteArray& ini :
       {QByteArray(), QByteArray("[Main]\nStartPath=\n"), "[Main]\nStartPath=" + program.file("gone").toUtf8() + "\n",
        "[Main]\nStartPath=" + deep.toUtf8() + "\n"}) {
    WriteConfig(ini);
    auto f = Open();
    EXPECT_EQ(f->Label12->palette().color(QPalette::WindowText), QColor(255, 0, 0)) << ini.toStdString();
    EXPECT_FALSE(f->Command_OK->isEnabled()) << ini.toStdString();
    // Defaults of a missing config.ini: nothing ticked, "No", "Horizontal", no order.
    EXPECT_FALSE(f->Check_Tactile->isChecked());
    EXPECT_EQ(Find<QButtonGroup>(*f, "Option_Orientation")->checkedId(), 0);
    EXPECT_EQ(Find<QButtonGroup>(*f, "Option_ManageCoin")->checkedId(), 1);
    EXPECT_EQ(f->Combo_DefaultOrder->currentIndex(), -1);
  }
}

TEST_F(FormConfigTest, ThemeListSelectsTheConfiguredThemeInItsExactCase) {
  MakeTheme("B", ThemeIniText(2));
  MakeTheme("A", ThemeIniText(2));
  struct {
    const char* theme;
    int selected;
  } cases[] = {{"B", 1}, {"b", -1}, {"", -1}, {"C", -1}};
  for (const auto& c : cases) {
    WriteConfig(QByteArray("[Main]\nTheme=") + c.theme + "\n");
    auto f = Open();
    f->Form_Load();  // loaded again: every list still holds each item once
    ASSERT_EQ(f->Combo_Theme->count(), 2) << c.theme;
    EXPECT_EQ(f->Combo_Theme->itemText(0), "A");
    EXPECT_EQ(f->Combo_Theme->itemText(1), "B");
    EXPECT_EQ(f->Combo_Theme->currentIndex(), c.selected) << c.theme;
    EXPECT_EQ(f->Combo_DefaultOrder->count(), 2);
    EXPECT_EQ(f->EditedCells(), c.selected >= 0 ? 2 : 0) << c.theme;
  }
}

TEST_F(FormConfigTest, NoThemesFolderLeavesTheListEmptyAndThePreviewBlank) {
  WriteConfig("[Main]\nTheme=default\n");
  auto f = Open();
  EXPECT_EQ(f->Combo_Theme->count(), 0);
  EXPECT_EQ(f->EditedCells(), 0);
  EXPECT_FALSE(f->Command_ZoneList[0][0]->isVisible());
  EXPECT_EQ(f->Picture_ZoneList->surface.image().pixel(131, 131), qRgb(255, 255, 255));
}

TEST_F(FormConfigTest, ThemeSwitchPlacesFillsAndHidesTheCellEditors) {
  MakeTheme("six", ThemeIniText(6));
  MakeTheme("four", ThemeIniText(4), {524, 524}, Qt::transparent);
  MakeTheme("twelve", ThemeIniText(12));
  MakeTheme("pictureless", ThemeIniText(6), {});
  WritePicture(program.file("themes/six/preview.jpg"), {320, 200}, Qt::red, "JPG");
  WriteConfig("[Main]\nTheme=six\n");
  auto f = Open();
  const QRgb blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
  const QImage& zoneList = f->Picture_ZoneList->surface.image();

  EXPECT_EQ(zoneList.pixel(0, 0), blue);
  EXPECT_EQ(zoneList.pixel(261, 261), blue);  // stretched over the inner 262 x 262
  EXPECT_FALSE(f->Image_Theme->pixmap().isNull());
  ASSERT_EQ(f->EditedCells(), 6);
  // zonelist.png 524 wide: half size. Cell 3 at (10, 120, 30, 30), (50, ...), (90, ..., 150, 30).
  EXPECT_TRUE(ShownAt(f->Command_ZoneList[0][2], {3, 58, 19, 19}));
  EXPECT_TRUE(ShownAt(f->Text_ZoneList[0][2], {23, 60, 19, 15}));
  EXPECT_TRUE(ShownAt(f->Label_ZoneList[0][2], {45, 60, 75, 15}));
  EXPECT_TRUE(ShownAt(f->Command_ZoneList[1][2], {134, 58, 19, 19}));
  EXPECT_EQ(f->Text_ZoneList[1][5]->text(), "R6");
  EXPECT_EQ(f->Label_ZoneList[1][5]->text(), "A + 6");
  EXPECT_EQ(f->Label_ZoneList[1][5]->tag, "65|54");
  for (int k = 6; k < kCellEditors; ++k) EXPECT_FALSE(f->Command_ZoneList[0][size_t(k)]->isVisible()) << k;

  // Chosen with the keys, as a user would: four, pictureless, six, twelve.
  f->Combo_Theme->setFocus();
  QTest::keyClick(f->Combo_Theme, Qt::Key_Home);
  ASSERT_EQ(f->Combo_Theme->currentText(), "four");
  EXPECT_EQ(f->EditedCells(), 4);
  EXPECT_EQ(zoneList.pixel(131, 131), white);  // cleared: the last picture does not show through
  EXPECT_TRUE(f->Image_Theme->pixmap().isNull());
  for (int k : {4, 5}) {
    EXPECT_FALSE(f->Text_ZoneList[0][size_t(k)]->isVisible()) << k;
    EXPECT_EQ(f->Text_ZoneList[0][size_t(k)]->text(), "") << k;
    EXPECT_EQ(f->Label_ZoneList[1][size_t(k)]->tag, "") << k;
  }
  EXPECT_FALSE(f->Label_CellNote->isVisible());

  QTest::keyClick(f->Combo_Theme, Qt::Key_End);
  ASSERT_EQ(f->Combo_Theme->currentText(), "twelve");
  EXPECT_EQ(f->EditedCells(), kCellEditors);
  EXPECT_TRUE(f->Label_ZoneList[1][9]->isVisible());
  EXPECT_TRUE(f->Label_CellNote->isVisible());
  EXPECT_TRUE(f->Label_CellNote->text().contains("12 cells"));

  QTest::keyClick(f->Combo_Theme, Qt::Key_Up);
  QTest::keyClick(f->Combo_Theme, Qt::Key_Up);
  ASSERT_EQ(f->Combo_Theme->currentText(), "pictureless");
  EXPECT_EQ(f->EditedCells(), 0);
  EXPECT_EQ(zoneList.pixel(131, 131), white);
  for (const auto& side : f->Command_ZoneList)
    for (QPushButton* b : side) EXPECT_FALSE(b->isVisible());
  EXPECT_FALSE(f->Label_CellNote->isVisible());
}

TEST_F(FormConfigTest, EditorsFollowThePictureScaleRoundingHalvesToEven) {
  // 1024 wide: 262 / 1024 = 0.255859375, so a typed-code box (100, 200, 40, 30) gives the
  // button 23.59, 49.17, 14.23, 11.68. A box at x = 18 gives 2.605... and one at 9 lands on
  // 0.302...; a 1048-high picture makes the vertical factor 0.25: y = 10 gives exactly 0.5.
  QByteArray ini =
      "[zonelist]\nZoneListNbTracksParColonne=2\n[zonelistGauche1]\nZoneListPisteNumSaisieX=100\n"
      "ZoneListPisteNumSaisieY=200\nZoneListPisteNumSaisieW=40\nZoneListPisteNumSaisieH=30\n"
      "[zonelistGauche2]\nZoneListPisteNumSaisieX=18\nZoneListPisteNumSaisieY=10\n"
      "ZoneListPisteNumSaisieW=2\nZoneListPisteNumSaisieH=10\n";
  MakeTheme("square", ini, {1024, 1024});
  MakeTheme("tall", ini, {1024, 1048});
  WriteConfig("[Main]\nTheme=square\n");
  auto f = Open();
  EXPECT_EQ(f->Command_ZoneList[0][0]->geometry(), QRect(24, 49, 14, 12));
  EXPECT_EQ(f->Command_ZoneList[0][1]->geometry(), QRect(3, 1, 5, 7));
  QTest::keyClicks(f->Combo_Theme, "tall");
  // 200 * 0.25 - 2 = 48; 30 * 0.25 + 4 = 11.5 -> 12; 10 * 0.25 - 2 = 0.5 -> 0; 10 * 0.25 + 4 = 6.5 -> 6.
  EXPECT_EQ(f->Command_ZoneList[0][0]->geometry(), QRect(24, 48, 14, 12));
  EXPECT_EQ(f->Command_ZoneList[0][1]->geometry(), QRect(3, 0, 5, 6));
}

TEST_F(FormConfigTest, CellEditorsTooLowForTheirFontGetASmallerOneAndShowTheLabelsEnd) {
  // The cells of a theme drawn for 1440 x 1080, as the default one: a key list 40 high is 10
  // pixels in the preview, lower than a line of the 9-point font; the cover box 72 high is 17.
  MakeTheme("wide",
            "[zonelist]\nZoneListNbTracksParColonne=1\n[zonelistGauche1]\nZoneListPisteNumSaisieX=24\n"
            "ZoneListPisteNumSaisieY=84\nZoneListPisteNumSaisieW=84\nZoneListPisteNumSaisieH=84\n"
            "ZoneListPisteCoverX=120\nZoneListPisteCoverY=90\nZoneListPisteCoverW=72\nZoneListPisteCoverH=72\n"
            "ZoneListPisteTitreX=204\nZoneListPisteTitreY=106\nZoneListPisteTitreW=424\nZoneListPisteTitreH=40\n"
            "ZoneListPisteNumSaisieLibele=[AP]1\nZoneListPisteNumSaisieKeys=33|49\n",
            {1440, 1080});
  WriteConfig("[Main]\nTheme=wide\n");
  auto f = Open();
  const KeyComboLabel* keys = f->Label_ZoneList[0][0];
  ASSERT_EQ(keys->height(), 10);
  EXPECT_LE(QFontMetrics(keys->font()).height(), keys->height());
  EXPECT_LE(QFontMetrics(keys->font()).horizontalAdvance(keys->text()), keys->width());
  // A list made longer by captures still fits its box.
  const int before = keys->font().pixelSize();
  PressInCapture(Qt::Key_PageDown);
  Click(f->Command_ZoneList[0][0]);
  ASSERT_EQ(keys->text(), "[AP] + 1 + PAGE DOWN");
  EXPECT_LT(keys->font().pixelSize(), before);
  EXPECT_LE(QFontMetrics(keys->font()).horizontalAdvance(keys->text()), keys->width());
  // Too long for the box even in the smallest font: the whole list is in the tip.
  for (Qt::Key key : {Qt::Key_F5, Qt::Key_Home}) {
    PressInCapture(key);
    Click(f->Command_ZoneList[0][0]);
  }
  EXPECT_EQ(keys->toolTip(), "[AP] + 1 + PAGE DOWN + F5 + HOME");
  QTest::mouseDClick(f->Label_ZoneList[0][0], Qt::LeftButton);
  EXPECT_EQ(keys->toolTip(), "");
  const QLineEdit* label = f->Text_ZoneList[0][0];
  EXPECT_EQ(label->font().pixelSize(), 12);  // high enough: the font as it is
  EXPECT_EQ(label->cursorPosition(), 5);     // the end, where the cells' labels differ
  EXPECT_EQ(label->toolTip(), "[AP]1");
}

TEST_F(FormConfigTest, CellKeyListsAreNamedExtendedByCaptureAndClearedByDoubleClickOrDelete) {
  QByteArray ini = "[zonelist]\nZoneListNbTracksParColonne=10\n";
  for (int i = 1; i <= 10; ++i) {
    ini += CellText(CellSide::Gauche, i, i == 1 ? "" : "[AP]x", i == 1 ? "13|33|50" : i == 2 ? "65" : nullptr);
    ini += CellText(CellSide::Droite, i, nullptr, nullptr);
  }
  MakeTheme("ten", ini);
  WriteConfig("[Main]\nTheme=ten\n");
  auto f = Open();
  EXPECT_EQ(f->Text_ZoneList[0][0]->text(), "A0");  // an empty label shows the default
  EXPECT_EQ(f->Text_ZoneList[1][9]->text(), "B9");
  EXPECT_EQ(f->Text_ZoneList[0][1]->text(), "[AP]x");
  EXPECT_EQ(f->Label_ZoneList[0][0]->text(), "ENTER + [AP] + 2");
  EXPECT_EQ(f->Label_ZoneList[0][0]->tag, "13|33|50");
  EXPECT_EQ(f->Label_ZoneList[0][1]->text(), "A");
  EXPECT_EQ(f->Label_ZoneList[1][0]->text(), "");

  QString shown = "unset";
  PressInCapture(Qt::Key_B, &shown);
  Click(f->Command_ZoneList[0][1]);
  EXPECT_EQ(shown, "");  // no action name for a cell
  EXPECT_EQ(f->Label_ZoneList[0][1]->text(), "A + B");
  EXPECT_EQ(f->Label_ZoneList[0][1]->tag, "65|66");

  PressInCapture(Qt::Key_A);
  Click(f->Command_ZoneList[1][0]);
  EXPECT_EQ(f->Label_ZoneList[1][0]->text(), "A");
  EXPECT_EQ(f->Label_ZoneList[1][0]->tag, "65");

  QTest::mouseDClick(f->Label_ZoneList[0][0], Qt::LeftButton);
  EXPECT_EQ(f->Label_ZoneList[0][0]->text(), "");
  EXPECT_EQ(f->Label_ZoneList[0][0]->tag, "");
  PressInCapture(Qt::Key_Return);
  Click(f->Command_ZoneList[0][0]);
  EXPECT_EQ(f->Label_ZoneList[0][0]->text(), "ENTER");
  EXPECT_EQ(f->Label_ZoneList[0][0]->tag, "13");

  // With the keyboard alone: Tab from the cell's label box to its key list, then Delete.
  f->Text_ZoneList[0][1]->setFocus();
  QTest::keyClick(f->Text_ZoneList[0][1], Qt::Key_Tab);
  ASSERT_EQ(f->focusWidget(), f->Label_ZoneList[0][1]);
  QTest::keyClick(f->Label_ZoneList[0][1], Qt::Key_Delete);
  EXPECT_EQ(f->Label_ZoneList[0][1]->text(), "");
  EXPECT_EQ(f->Label_ZoneList[0][1]->tag, "");

  // A capture closed without a key changes nothing.
  test::WhenModal<Form_KeyAssign>([](Form_KeyAssign& d) { d.close(); });
  Click(f->Command_ZoneList[0][0]);
  EXPECT_EQ(f->Label_ZoneList[0][0]->tag, "13");
}

TEST_F(FormConfigTest, KeyRowCaptureShowsTheActionAndKeepsTheCodeUntilOk) {
  WriteConfig("[Key]\nretour=8\nConfig=112\n");
  const QByteArray before = program.read("config.ini");
  auto f = Open();
  QString shown;
  PressInCapture(Qt::Key_Escape, &shown);
  Click(f->Command_KeyAssign[5]);
  EXPECT_EQ(shown, "Back / Cancel");
  EXPECT_EQ(f->Label_KeyValue[5]->text(), "ESCAPE");
  EXPECT_EQ(f->settings().KeyAssignValues[5], "27");

  // Closed without a key: the row stays as it was.
  test::WhenModal<Form_KeyAssign>([&shown](Form_KeyAssign& d) {
    shown = d.Label_Key.text();
    d.close();
  });
  Click(f->Command_KeyAssign[9]);
  EXPECT_EQ(shown, "Config");
  EXPECT_EQ(f->Label_KeyValue[9]->text(), "F1");
  EXPECT_EQ(f->settings().KeyAssignValues[9], "112");

  // With the keyboard alone: Space on the focused "?" of the last row.
  f->Command_KeyAssign[14]->setFocus();
  PressInCapture(Qt::Key_N, &shown);
  QTest::keyClick(f->Command_KeyAssign[14], Qt::Key_Space);
  EXPECT_EQ(shown, "Next Track");
  EXPECT_EQ(f->Label_KeyValue[14]->text(), "N");
  EXPECT_EQ(f->settings().KeyAssignValues[14], "78");
  EXPECT_EQ(f->Label_KeyValue[5]->text(), "ESCAPE");  // the other rows as they were
  EXPECT_EQ(program.read("config.ini"), before);
}

// A coin dropped while the settings are open is kept for the jukebox, whatever control has
// the focus, and never typed into it; the key capture takes the coin key as a key.
TEST_F(FormConfigTest, CoinKeyIsKeptForTheJukeboxAndNeverTyped) {
  struct Case {
    const char* name;
    const char* manageCoin;
    const char* coinKey;
    const char* control;
    Qt::Key key;
    int coins;
    const char* text;  // of Text_PositionLeft after the key
  } cases[] = {
      {"Insert in a text box", "true", "45", "Text_PositionLeft", Qt::Key_Insert, 1, "10"},
      {"a letter as the coin key", "true", "67", "Text_PositionLeft", Qt::Key_C, 1, "10"},
      {"on a button", "true", "45", "Command_Cancel", Qt::Key_Insert, 1, "10"},
      {"another letter", "true", "67", "Text_PositionLeft", Qt::Key_D, 0, "10d"},
      {"coin handling off", "false", "67", "Text_PositionLeft", Qt::Key_C, 0, "10c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConfig(QByteArray("[Main]\nPositionLeft=10\nManageCoin=") + c.manageCoin + "\n[Key]\ninsertcoin=" +
                c.coinKey + "\n");
    state.queue.PendingCoins = 0;
    auto f = Open();
    auto* edit = Find<QLineEdit>(*f, "Text_PositionLeft");
    edit->end(false);
    QTest::keyClick(Find<QWidget>(*f, c.control), c.key);
    EXPECT_EQ(state.queue.PendingCoins, c.coins);
    EXPECT_EQ(edit->text(), c.text);
    EXPECT_TRUE(f->isVisible());
  }
  // Assigned in the key capture, the coin key is a key.
  WriteConfig("[Main]\nManageCoin=true\n[Key]\ninsertcoin=45\n");
  state.queue.PendingCoins = 0;
  auto f = Open();
  PressInCapture(Qt::Key_Insert);
  Click(f->Command_KeyAssign[6]);
  EXPECT_EQ(f->settings().KeyAssignValues[6], "45");
  EXPECT_EQ(state.queue.PendingCoins, 0);
}

// A coin key held to assign it goes on repeating into the window once the capture has closed:
// a key held down is no coin, and none of its repeats is typed.
TEST_F(FormConfigTest, CoinKeyHeldInTheKeyCaptureIsNoCoin) {
  const struct {
    Qt::Key key;
    const char* code;
    const char* text;
  } cases[] = {{Qt::Key_Insert, "45", ""}, {Qt::Key_C, "67", "c"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    WriteConfig(QByteArray("[Main]\nPositionLeft=10\nManageCoin=true\n[Key]\ninsertcoin=") + c.code + "\n");
    state.queue.PendingCoins = 0;
    auto f = Open();
    PressInCapture(c.key);
    Click(f->Command_KeyAssign[2]);
    ASSERT_EQ(f->settings().KeyAssignValues[2], c.code);
    auto* edit = Find<QLineEdit>(*f, "Text_PositionLeft");
    edit->end(false);
    for (QWidget* w : {static_cast<QWidget*>(f->Command_KeyAssign[2]), static_cast<QWidget*>(edit)}) {
      QKeyEvent repeated(QEvent::KeyPress, c.key, Qt::NoModifier, c.text, true);
      QApplication::sendEvent(w, &repeated);
    }
    EXPECT_EQ(state.queue.PendingCoins, 0);
    EXPECT_EQ(edit->text(), "10");
    // The next press is a coin again.
    QTest::keyClick(edit, c.key);
    EXPECT_EQ(state.queue.PendingCoins, 1);
  }
}

// Escape held to assign it goes on repeating into the window once the capture has closed.
TEST_F(FormConfigTest, EscapeHeldInTheKeyCaptureKeepsTheWindowOpen) {
  const QString music = program.file("music");
  QDir().mkpath(music);
  WriteConfig("[Main]\nStartPath=" + music.toUtf8() + "\n[Key]\nQuitter=81\n");
  auto f = Open();
  PressInCapture(Qt::Key_Escape);
  Click(f->Command_KeyAssign[8]);
  ASSERT_EQ(f->Label_KeyValue[8]->text(), "ESCAPE");
  QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(f.get(), &repeated);
  ASSERT_TRUE(f->isVisible());
  Click(f->Command_OK);
  EXPECT_EQ(ReadIni(ConfigIni(), "Key", "Quitter"), "27");
}

TEST_F(FormConfigTest, SelectTakesThePickedFolderAndCancelKeepsTheRedMark) {
  const QString music = program.file("music");
  QDir().mkpath(music + "/Jazz");
  const QString previous = QDir::currentPath();
  QDir::setCurrent(music);  // the picker opens on the working folder
  WriteConfig("[Main]\n");
  auto f = Open();

  test::WhenModal<Form_SelectDirectory>([](Form_SelectDirectory& d) { Click(&d.Command_Cancel); });
  Click(f->Command_Select);
  EXPECT_FALSE(f->Command_OK->isEnabled());
  EXPECT_EQ(f->Label12->palette().color(QPalette::WindowText), QColor(255, 0, 0));

  test::WhenModal<Form_SelectDirectory>([](Form_SelectDirectory& d) { Click(&d.Command_OK); });
  Click(f->Command_Select);
  QDir::setCurrent(previous);
  EXPECT_TRUE(f->Command_OK->isEnabled());
  EXPECT_EQ(f->Label12->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_EQ(f->Label_StartPath->toolTip(), music);  // the label shows it shortened when it is long
}

// A picked folder that config.ini would give back cut or trimmed is not offered: saved, the
// jukebox would read another folder and find no music.
TEST_F(FormConfigTest, SelectRefusesAFolderConfigIniCannotGiveBack) {
  const QString deep = program.file(QString(120, u'a') + "/" + QString(120, u'b') + "/" + QString(60, u'c'));
  const QString blank = program.file("Jazz ");
  const QString previous = QDir::currentPath();
  for (const QString& picked : {deep, blank}) {
    ASSERT_TRUE(QDir().mkpath(picked));
    QDir::setCurrent(picked);  // the picker opens on the working folder
    WriteConfig("[Main]\n");
    auto f = Open();
    test::WhenModal<Form_SelectDirectory>([](Form_SelectDirectory& d) { Click(&d.Command_OK); });
    Click(f->Command_Select);
    QDir::setCurrent(previous);
    EXPECT_EQ(f->Label_StartPath->toolTip(), picked);
    EXPECT_FALSE(f->Command_OK->isEnabled()) << picked.toStdString();
    EXPECT_EQ(f->Label12->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  }
}

// The fixture of the saving tests: every key the window shows, some in odd forms, the keys
// it never writes, two missing ones, CR LF line ends; and theme B of two cells.
class FormConfigSaveTest : public FormConfigTest {
 protected:
  void SetUp() override {
    music = program.file("music");
    QDir().mkpath(music);
    config = "; jukebox settings\r\n[Main]\r\nStartPath=" + music.toUtf8() +
             "\r\nLastPath=/old/last\r\nTheme=B\r\nFullscreen=true\r\nFullscreenSize=1024x768 32bits\r\n"
             "PositionLeft= 10\r\nPositionTop=20px\r\nPositionWidth=\r\nPositionHeight=768\r\n"
             "tactilemode=\" true\"\r\nOrientation=VERTICAL\r\nVideoPositionLeft=1920\r\nVideoPositionTop=0\r\n"
             "VideoPositionWidth=abc\r\nPlayTransitionSound=TRUE\r\nDefaultOrder=Alpha\r\nShowCover= TRUE \r\n"
             "ShowFolderCover=false\r\nShowFileCover=true\r\nShowBigCover=no\r\nShowMp3CoverTag=true\r\n"
             "ShowTrackNum=false\r\nShowMainZone=true\r\nActiveMainZone=true\r\nShowPlaylistZone=true\r\n"
             "ActivePlaylistZone=false\r\nShowCommandZone=true\r\nActiveCommandZone=true\r\nManageCoin=True\r\n"
             "[Key]\r\nhaut=38\r\nbas=abc\r\ngauche=\r\ndroite=99999\r\nValider=13\r\nretour=8\r\n"
             "insertcoin=67\r\ngotonextzone=9\r\nQuitter=27\r\nConfig=112\r\nPreview=80\r\nStop=83\r\n"
             "Play=32\r\nPause=19\r\naddtofav=70\r\nfav=71\r\n"
             "[RGBLeds]\r\nActive=true\r\nCommport=3\r\nNbLeds=60\r\nStereo=false\r\n";
    WriteConfig(config);
    theme = "[zonelist]\nZoneListNbTracksParColonne=2\n" + CellText(CellSide::Gauche, 1, "[AP]1", "33|49") +
            CellText(CellSide::Droite, 1, "[AP]1", "33|49") + CellText(CellSide::Gauche, 2, "", "33|50") +
            CellText(CellSide::Droite, 2, nullptr, nullptr);
    MakeTheme("B", theme);
    MakeTheme("A", ThemeIniText(3));
  }

  // Edits in every kind of control, as a user makes them.
  void Edit(Form_Config& f) {
    Type(Find<QLineEdit>(f, "Text_PositionLeft"), "100");
    Click(f.Check_Tactile);
    Click(Find<QRadioButton>(f, "Option_Orientation(0)"));
    f.Combo_DefaultOrder->setFocus();
    QTest::keyClick(f.Combo_DefaultOrder, Qt::Key_Down);
    Click(Find<QRadioButton>(f, "Option_ShowFolderCover(0)"));
    Click(Find<QRadioButton>(f, "Option_ManageCoin(1)"));
    PressInCapture(Qt::Key_S);
    Click(f.Command_KeyAssign[1]);
    Type(f.Text_ZoneList[0][0], "[AP]9");
    PressInCapture(Qt::Key_Return);
    Click(f.Command_ZoneList[1][0]);
    QTest::mouseDClick(f.Label_ZoneList[0][1], Qt::LeftButton);
  }

  QString music;
  QByteArray config, theme;
};

TEST_F(FormConfigSaveTest, OkWritesEveryKeyInOneRewriteOfEachFile) {
  auto f = Open();
  Edit(*f);
  Click(f->Command_OK);

  const QByteArray expected =
      "; jukebox settings\r\n[Main]\r\nStartPath=" + music.toUtf8() +
      "\r\nLastPath=/old/last\r\nTheme=B\r\nFullscreen=true\r\nFullscreenSize=1024x768 32bits\r\n"
      "PositionLeft=100\r\nPositionTop=20px\r\nPositionWidth=\r\nPositionHeight=768\r\n"
      "tactilemode=false\r\nOrientation=horizontal\r\nVideoPositionLeft=1920\r\nVideoPositionTop=0\r\n"
      "VideoPositionWidth=abc\r\nPlayTransitionSound=true\r\nDefaultOrder=playcount\r\nShowCover=true\r\n"
      "ShowFolderCover=true\r\nShowFileCover=true\r\nShowBigCover=false\r\nShowMp3CoverTag=true\r\n"
      "ShowTrackNum=false\r\nShowMainZone=true\r\nActiveMainZone=true\r\nShowPlaylistZone=true\r\n"
      "ActivePlaylistZone=false\r\nShowCommandZone=true\r\nActiveCommandZone=true\r\nManageCoin=false\r\n"
      "VideoPositionHeight=\r\n"
      "[Key]\r\nhaut=38\r\nbas=83\r\ngauche=\r\ndroite=99999\r\nValider=13\r\nretour=8\r\n"
      "insertcoin=67\r\ngotonextzone=9\r\nQuitter=27\r\nConfig=112\r\nPreview=80\r\nStop=83\r\n"
      "Play=32\r\nPause=19\r\naddtofav=70\r\nfav=71\r\nNext=\r\n"
      "[RGBLeds]\r\nActive=true\r\nCommport=3\r\nNbLeds=60\r\nStereo=false\r\n";
  EXPECT_EQ(program.read("config.ini"), expected);
  const QByteArray expectedTheme = "[zonelist]\nZoneListNbTracksParColonne=2\n" +
                                   CellText(CellSide::Gauche, 1, "[AP]9", "33|49") +
                                   CellText(CellSide::Droite, 1, "[AP]1", "33|49|13") +
                                   CellText(CellSide::Gauche, 2, "A1", "") + CellText(CellSide::Droite, 2, "B1", "");
  EXPECT_EQ(program.read("themes/B/theme.ini"), expectedTheme);
  EXPECT_EQ(program.read("themes/A/theme.ini"), ThemeIniText(3));
  EXPECT_EQ(QDir(program.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"config.ini"});

  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(state.config.StartPath, music);
  EXPECT_EQ(state.config.Theme, "B");
  EXPECT_EQ(state.config.ManageCoin, "false");
  const QStringList lines = log.Messages();
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{" : Modification config", " : Quitter fenetre de config"}));
}

TEST_F(FormConfigSaveTest, CellsGoToTheThemeChosenAtOk) {
  auto f = Open();
  Type(f->Text_ZoneList[0][0], "X");
  QTest::keyClicks(f->Combo_Theme, "A");
  Type(f->Text_ZoneList[1][2], "Z");
  Click(f->Command_OK);
  EXPECT_EQ(program.read("themes/B/theme.ini"), theme);
  QByteArray expected = ThemeIniText(3);
  expected.replace("ZoneListPisteNumSaisieLibele=R3\n", "ZoneListPisteNumSaisieLibele=Z\n");
  EXPECT_EQ(program.read("themes/A/theme.ini"), expected);
  EXPECT_TRUE(program.read("config.ini").contains("\r\nTheme=A\r\n"));
}

TEST_F(FormConfigSaveTest, NoThemeChosenKeepsTheThemeAndWritesNoCells) {
  config.replace("Theme=B", "Theme=gone");
  WriteConfig(config);
  auto f = Open();
  ASSERT_EQ(f->Combo_Theme->currentIndex(), -1);
  Click(f->Command_OK);
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_TRUE(program.read("config.ini").contains("\r\nTheme=gone\r\n"));
  EXPECT_FALSE(QFile::exists(program.file("themes/theme.ini")));
  EXPECT_EQ(program.read("themes/B/theme.ini"), theme);
  EXPECT_EQ(state.config.Theme, "gone");
}

TEST_F(FormConfigSaveTest, CancelEscapeAndTheCloseBoxWriteNothing) {
  enum Way { kCancel, kEscape, kCloseBox };
  for (Way way : {kCancel, kEscape, kCloseBox}) {
    SCOPED_TRACE(way == kCancel ? "Cancel" : way == kEscape ? "Escape" : "close box");
    const bool closeBox = way != kCancel;  // Escape closes as the close box does
    const int before = log.Messages().size();
    auto f = Open();
    Edit(*f);
    if (way == kCloseBox)
      f->close();
    else if (way == kEscape)
      QTest::keyClick(f->Text_ZoneList[0][0], Qt::Key_Escape);
    else
      Click(f->Command_Cancel);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(program.read("config.ini"), config);
    EXPECT_EQ(program.read("themes/B/theme.ini"), theme);
    const QStringList after = log.Messages().mid(before);
    EXPECT_EQ(after.count(" : Quitter fenetre de config"), closeBox ? 0 : 1);
    EXPECT_EQ(after.count(" : Modification config"), 0);
    EXPECT_EQ(state.config.StartPath, "");
  }
}

TEST_F(FormConfigSaveTest, UnwritableConfigIniIsReportedAndTheWindowStaysOpen) {
  test::ReadOnlyFile readOnly(ConfigIni());
  if (!readOnly.ok()) GTEST_SKIP() << "config.ini cannot be made read-only here";
  auto f = Open();
  Edit(*f);
  Click(f->Command_OK);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(program.read("config.ini"), config);
  EXPECT_EQ(program.read("themes/B/theme.ini"), theme);  // nothing half saved
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains(ConfigIni()));
  EXPECT_EQ(log.Count(" : Ecriture impossible des reglages dans " + ConfigIni()), 1);
  EXPECT_EQ(log.Count(" : Quitter fenetre de config"), 0);
  EXPECT_EQ(state.config.StartPath, "");
  EXPECT_EQ(QDir(program.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"config.ini"});
}

// The jukebox's own way in: no music folder at start-up opens the real window.
TEST(SettingsWindow, OpensWithoutAMusicFolderAndThePickedFolderStartsTheJukebox) {
  test::TestJukebox jb;
  FormConfigWindow window;
  test::FakeVideoWindow video;
  video.loaded = true;
  jb.settings = &window;
  jb.videoWindow = &video;
  const QString music = jb.MusicFolder();
  const QString previous = QDir::currentPath();
  QDir::setCurrent(music);
  bool okEnabledAtFirst = true;
  test::WhenModal<Form_Config>([&](Form_Config& f) {
    okEnabledAtFirst = f.Command_OK->isEnabled();
    test::WhenModal<Form_SelectDirectory>(
        [](Form_SelectDirectory& d) { QTest::mouseClick(&d.Command_OK, Qt::LeftButton); });
    QTest::mouseClick(f.Command_Select, Qt::LeftButton);
    QTest::mouseClick(f.Command_OK, Qt::LeftButton);
  });
  const bool started = LoadConfig(jb.form());
  QDir::setCurrent(previous);
  EXPECT_FALSE(okEnabledAtFirst);
  EXPECT_TRUE(started);
  EXPECT_EQ(jb.state().config.StartPath, music);
  EXPECT_EQ(ReadIni(jb.form().ConfigIni(), "Main", "StartPath"), music);
  EXPECT_FALSE(video.loaded);
  const QStringList lines = jb.LogMessages();
  const qsizetype opened = lines.indexOf(" : Fenetre de Config");
  ASSERT_GE(opened, 0);
  EXPECT_EQ(lines.mid(opened, 6),
            (QStringList{" : Fenetre de Config", " : Fenetre selection repertoire", " : Changement repertoire " + music,
                         " : Quitter fenetre selection repertoire", " : Modification config",
                         " : Quitter fenetre de config"}));
}

// Coins dropped in the settings window, in it and in its folder picker, are each credited once
// when the jukebox goes on: at start-up without a music folder, and later by the config key.
TEST(SettingsWindow, CoinsDroppedInItAreCreditedOnceTheJukeboxGoesOn) {
  test::TestJukebox jb;
  FormConfigWindow window;
  jb.settings = &window;
  jb.InstallTheme();
  const QString music = jb.MusicFolder();
  jb.WriteConfig("[Main]\nManageCoin=true\n[Key]\ninsertcoin=45\n");
  const QString previous = QDir::currentPath();
  QDir::setCurrent(music);
  int pendingInTheWindow = -1;
  test::WhenModal<Form_Config>([&](Form_Config& f) {
    QTest::keyClick(f.Command_Select, Qt::Key_Insert);
    test::WhenModal<Form_SelectDirectory>([](Form_SelectDirectory& d) {
      QTest::keyClick(&d.Command_OK, Qt::Key_Insert);
      QTest::mouseClick(&d.Command_OK, Qt::LeftButton);
    });
    QTest::mouseClick(f.Command_Select, Qt::LeftButton);
    pendingInTheWindow = jb.state().queue.PendingCoins;
    QTest::mouseClick(f.Command_OK, Qt::LeftButton);
  });
  jb.form().Form_Load();
  QDir::setCurrent(previous);
  EXPECT_EQ(pendingInTheWindow, 2);
  EXPECT_EQ(jb.state().config.StartPath, music);
  EXPECT_EQ(jb.state().queue.Credits, 2);
  EXPECT_EQ(jb.state().queue.PendingCoins, 0);

  // Later, by the config key: the coin key changed in the window, then Cancel. The coin
  // dropped meanwhile (by the key the jukebox still has) is credited, and that key stays.
  int coinRow = -1;
  for (int i = 0; i < kKeyRows; ++i)
    if (QLatin1String(KeyRows()[size_t(i)].key) == QLatin1String("insertcoin")) coinRow = i;
  ASSERT_GE(coinRow, 0);
  jb.state().config.KeyConfig = "113";
  test::WhenModal<Form_Config>([&](Form_Config& f) {
    test::WhenModal<Form_KeyAssign>([](Form_KeyAssign& k) { QTest::keyClick(&k, Qt::Key_Home); });
    QTest::mouseClick(f.Command_KeyAssign[size_t(coinRow)], Qt::LeftButton);
    QTest::keyClick(f.Command_Cancel, Qt::Key_Home);
    QTest::keyClick(f.Command_Cancel, Qt::Key_Insert);
    QTest::mouseClick(f.Command_Cancel, Qt::LeftButton);
  });
  Form_KeyDown(jb.form(), 113, 0);
  EXPECT_EQ(jb.state().queue.Credits, 3);
  EXPECT_EQ(jb.state().queue.PendingCoins, 0);
  Form_KeyDown(jb.form(), 45, 0);
  EXPECT_EQ(jb.state().queue.Credits, 4);
}

}  // namespace
}  // namespace melodeck
