#include "keyboard/form_keyboard.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QTimer>

#include <memory>

#include "control/actions.h"
#include "control/form_main.h"
#include "control/playback.h"
#include "control/saved_playlist.h"
#include "platform/ini/ini.h"
#include "platform/toolkit/pointer.h"
#include "support/action_jukebox.h"
#include "support/keyboard_touch.h"
#include "support/test_jukebox.h"

namespace melodeck {
namespace {

const QColor kPicture(0, 0, 255);  // keyboard.png
const QColor kHilight(255, 0, 0);  // keyboard_hilight.png

// Boxes below the keys; the caption green, yellow while the confirm key is selected.
const char kBoxes[] =
    "[keyboard]\n"
    "TitleX=0\nTitleY=400\nTitleW=300\nTitleH=60\nTitleFont=DejaVu Sans\nTitleFontSize=20\nTitleFontColor=255,255,255\n"
    "TexteX=300\nTexteY=400\nTexteW=400\nTexteH=60\nTexteFont=DejaVu Sans\nTexteFontSize=20\nTexteFontColor=255,255,255\n"
    "BtnTexteX=700\nBtnTexteY=400\nBtnTexteW=300\nBtnTexteH=100\nBtnTexteFont=DejaVu Sans\nBtnTexteFontSize=30\n"
    "BtnTexteFontColor=0,255,0\nBtnTexteFontHilight=DejaVu Sans\nBtnTexteFontSizeHilight=40\n"
    "BtnTexteFontColorHilight=255,255,0\n";

// One line: the key of the examples (100, 50, 70, 65) typing "A", then the confirm key.
const char kTwoKeys[] =
    "KeyNbLines=1\nKeyNbCols1=2\nKeyX1-1=100\nKeyY1-1=50\nKeyW1-1=70\nKeyH1-1=65\nKeyKey1-1=65\n"
    "KeyX1-2=500\nKeyY1-2=50\nKeyW1-2=70\nKeyH1-2=65\nKeyKey1-2=13\n";

void WritePicture(const QString& path, QSize size, QColor colour) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(path));
}

// A jukebox whose theme "t" has solid keyboard pictures of `picture` pixels (none when
// empty) and the given [keyboard] section, with the arrow keys, Return to confirm, Backspace
// as the back key and Q to quit.
class KeyboardTest : public ::testing::Test {
 protected:
  void MakeTheme(const QByteArray& ini, QSize picture = {1000, 500}, QColor colour = kPicture) {
    const QString folder = jb.folder.file("themes/t");
    jb.folder.write("themes/t/theme.ini", ini);
    ClearIniCache();  // rewritten within one tick of the clock
    if (!picture.isEmpty()) {
      WritePicture(folder + "/keyboard.png", picture, colour);
      WritePicture(folder + "/keyboard_hilight.png", picture, kHilight);
    }
    JukeboxState& s = jb.state();
    s.config.Theme = "t";
    s.config.KeyGauche = "37";
    s.config.KeyHaut = "38";
    s.config.KeyDroite = "39";
    s.config.KeyBas = "40";
    s.config.KeyValider = "13";
    s.config.KeyRetour = "8";
    s.config.KeyQuitter = "81";
    s.JukeboxWidth = 800;
  }

  std::unique_ptr<Form_KeyBoard> Open(QSize screen = {1920, 1080}) {
    auto form = std::make_unique<Form_KeyBoard>(jb.state(), screen, &jb.form());
    form->Form_Load();
    form->show();
    return form;
  }

  QRgb Pixel(Form_KeyBoard& f, int x, int y) { return f.Picture_Keyboard.image().pixel(x, y); }

  test::TestJukebox jb;
};

TEST_F(KeyboardTest, PictureIsScaledToTheJukeboxAndCentred) {
  struct {
    const char* name;
    int jukeboxWidth;
    QSize screen;
    double scale;
    QRect picture;
    QRect key;  // key 1-1 as drawn
  } cases[] = {
      {"narrower jukebox", 800, {1920, 1080}, 0.8, {560, 340, 800, 400}, {80, 40, 56, 52}},
      {"wider jukebox", 1200, {1920, 1080}, 1.0, {460, 290, 1000, 500}, {100, 50, 70, 65}},
      {"halves to the even pixel below", 800, {1921, 1081}, 0.8, {560, 340, 800, 400}, {80, 40, 56, 52}},
      {"halves to the even pixel above", 800, {1923, 1083}, 0.8, {562, 342, 800, 400}, {80, 40, 56, 52}},
  };
  MakeTheme(QByteArray(kBoxes) + kTwoKeys);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    jb.state().JukeboxWidth = c.jukeboxWidth;
    auto f = Open(c.screen);
    EXPECT_EQ(f->geometry(), QRect(QPoint(0, 0), c.screen));
    EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_DOUBLE_EQ(f->KeyboardScale, c.scale);
    EXPECT_EQ(f->Picture_Keyboard.geometry(), c.picture);
    EXPECT_EQ(f->Picture_Keyboard.image().size(), c.picture.size());
    // The selected key 1-1 from the highlight picture, exactly over its drawn rectangle.
    const QRect& k = c.key;
    for (QPoint p : {k.topLeft(), k.bottomRight(), QPoint(k.left(), k.bottom()), QPoint(k.right(), k.top())})
      EXPECT_EQ(QColor(Pixel(*f, p.x(), p.y())), kHilight) << p.x() << "," << p.y();
    for (QPoint p : {k.topLeft() - QPoint(1, 0), k.topLeft() - QPoint(0, 1), k.bottomRight() + QPoint(1, 0),
                     k.bottomRight() + QPoint(0, 1)})
      EXPECT_EQ(QColor(Pixel(*f, p.x(), p.y())), kPicture) << p.x() << "," << p.y();
  }
}

TEST_F(KeyboardTest, CaptionTakesTheHighlightFontOnlyOnTheConfirmKey) {
  MakeTheme(QByteArray(kBoxes) + kTwoKeys);
  jb.state().keyboard.KeyboardButtonText = "save";
  auto f = Open();
  // The caption is the last text drawn: the picture keeps its font.
  const auto captionPixels = [&](QColor c) {
    int n = 0;
    for (int y = 320; y < 400; ++y)
      for (int x = 560; x < 800; ++x) n += QColor(Pixel(*f, x, y)) == c;
    return n;
  };
  EXPECT_EQ(f->Picture_Keyboard.FontSize(), 24);  // 30 x 0.8
  EXPECT_EQ(f->Picture_Keyboard.ForeColor(), QColor(0, 255, 0));
  EXPECT_GT(captionPixels(QColor(0, 255, 0)), 20);

  QTest::keyClick(f.get(), Qt::Key_Right);  // onto the confirm key
  ASSERT_EQ(f->KeyCol, 2);
  EXPECT_EQ(f->Picture_Keyboard.FontSize(), 32);
  EXPECT_EQ(f->Picture_Keyboard.ForeColor(), QColor(255, 255, 0));
  EXPECT_GT(captionPixels(QColor(255, 255, 0)), 20);
  EXPECT_EQ(captionPixels(QColor(0, 255, 0)), 0);

  jb.state().config.TactileMode = "true";  // no selection: the normal font
  auto touch = Open();
  EXPECT_EQ(touch->KeyLine, -1);
  EXPECT_EQ(touch->Picture_Keyboard.ForeColor(), QColor(0, 255, 0));
  EXPECT_EQ(QColor(Pixel(*touch, 90, 50)), kPicture);  // nothing highlighted
}

TEST_F(KeyboardTest, DirectionKeysRunOverARaggedGridAndWrap) {
  struct {
    const char* grid;  // KeyNbCols of lines 1..3
    int line, col;
    Qt::Key key;
    int toLine, toCol;
  } cases[] = {
      {"10,8,10", 1, 1, Qt::Key_Left, 3, 10},  {"10,8,10", 3, 10, Qt::Key_Right, 1, 1},
      {"10,8,10", 1, 10, Qt::Key_Right, 2, 1}, {"10,8,10", 2, 1, Qt::Key_Left, 1, 10},
      {"10,8,10", 3, 10, Qt::Key_Up, 2, 8},    {"10,8,10", 1, 10, Qt::Key_Down, 2, 8},
      {"10,8,10", 1, 5, Qt::Key_Up, 3, 5},     {"10,8,10", 3, 4, Qt::Key_Down, 1, 4},
      {"10,0,10", 1, 5, Qt::Key_Down, 3, 5},   {"10,0,10", 3, 5, Qt::Key_Up, 1, 5},
      {"10,0,10", 1, 10, Qt::Key_Right, 3, 1}, {"10,0,10", 3, 1, Qt::Key_Left, 1, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grid) + " from " + std::to_string(c.line) + "-" + std::to_string(c.col));
    const QStringList cols = QString(c.grid).split(',');
    MakeTheme(QByteArray(kBoxes) + "KeyNbLines=3\nKeyNbCols1=" + cols[0].toLatin1() + "\nKeyNbCols2=" +
              cols[1].toLatin1() + "\nKeyNbCols3=" + cols[2].toLatin1() + "\n");
    auto f = Open();
    f->KeyLine = c.line;
    f->KeyCol = c.col;
    QTest::keyClick(f.get(), c.key);
    EXPECT_EQ(f->KeyLine, c.toLine);
    EXPECT_EQ(f->KeyCol, c.toCol);
    EXPECT_EQ(jb.state().InputBusy, 0);
  }
}

TEST_F(KeyboardTest, BackKeyDrawsNothingAndEveryRedrawStartsFromBlack) {
  // A half-transparent picture: without clearing, each redraw would darken it further.
  MakeTheme(QByteArray(kBoxes) + kTwoKeys, {1000, 500}, QColor(0, 0, 255, 128));
  auto f = Open();
  const QRgb plain = Pixel(*f, 300, 100);
  EXPECT_EQ(qAlpha(plain), 255);
  EXPECT_LT(qBlue(plain), 160);
  f->Picture_Keyboard.hDC()->bitmap.row32(100)[300] = 0xFFFFFFFF;  // a mark the next redraw removes

  QTest::keyClick(f.get(), Qt::Key_Backspace);  // the back key
  EXPECT_EQ(Pixel(*f, 300, 100), 0xFFFFFFFF);
  EXPECT_EQ(f->KeyLine, 1);
  EXPECT_EQ(f->KeyCol, 1);
  for (int i = 0; i < 4; ++i) QTest::keyClick(f.get(), Qt::Key_Right);
  EXPECT_EQ(Pixel(*f, 300, 100), plain);

  // A character typed and taken back leaves no trace of itself.
  jb.state().keyboard.KeyboardText = "AW";
  f->KeyCol = 1;
  f->RedrawKeyBoard();
  jb.state().keyboard.KeyboardText = "A";
  f->RedrawKeyBoard();
  const QImage afterBackspace = f->Picture_Keyboard.image().copy();
  auto fresh = Open();
  EXPECT_EQ(afterBackspace, fresh->Picture_Keyboard.image());
}

TEST_F(KeyboardTest, ConfirmKeyTypesBacksAndConfirmsWithTheLogLines) {
  jb.InstallTheme();
  MakeTheme(QByteArray(), {});
  jb.state().config.Theme = "default";
  jb.state().JukeboxWidth = 750;
  KeyboardHandOff& io = jb.state().keyboard;
  io.KeyboardText = "";
  auto f = Open();
  ASSERT_EQ(f->layout.Key(2, 1).KeyKey, 'A');

  const auto keys = [&](std::initializer_list<Qt::Key> list) {
    for (Qt::Key k : list) QTest::keyClick(f.get(), k);
  };
  keys({Qt::Key_Down, Qt::Key_Return, Qt::Key_Return});
  EXPECT_EQ(io.KeyboardText, "AA");
  keys({Qt::Key_Down, Qt::Key_Down});
  for (int i = 0; i < 7; ++i) keys({Qt::Key_Right});
  ASSERT_EQ(f->layout.Key(f->KeyLine, f->KeyCol).KeyKey, 8);
  keys({Qt::Key_Return});
  EXPECT_EQ(io.KeyboardText, "A");
  keys({Qt::Key_Return});
  EXPECT_EQ(io.KeyboardText, "A");  // one character stays
  keys({Qt::Key_Right});
  ASSERT_EQ(f->layout.Key(f->KeyLine, f->KeyCol).KeyKey, 13);
  EXPECT_EQ(io.KeyboardResult, 0);
  keys({Qt::Key_Return});
  EXPECT_EQ(io.KeyboardResult, 1);
  EXPECT_TRUE(f->Unloaded());
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->result(), 1);
  EXPECT_EQ(jb.state().InputBusy, 0);
  EXPECT_EQ(ApplicationPointer(), AppPointer::Arrow);
  EXPECT_EQ(jb.LogMessages(), QStringList({" : Fenetre Clavier", " : Saisie A", " : Quitter fenetre clavier"}));

  keys({Qt::Key_Left});  // a closed keyboard acts on nothing
  EXPECT_EQ(f->KeyCol, 9);
}

TEST_F(KeyboardTest, BackspaceOnShortTextsAndTheQuitKey) {
  struct {
    const char* text;
    const char* after;
  } cases[] = {{"AB", "A"}, {"A", "A"}, {"", ""}};
  MakeTheme(QByteArray(kBoxes) + "KeyNbLines=4\nKeyNbCols4=8\n");
  for (const auto& c : cases) {
    jb.state().keyboard.KeyboardText = c.text;
    auto f = Open();
    f->KeyLine = 4;
    f->KeyCol = 8;
    QTest::keyClick(f.get(), Qt::Key_Return);
    EXPECT_EQ(jb.state().keyboard.KeyboardText, c.after) << c.text;
  }
  jb.state().keyboard.KeyboardResult = 1;
  auto f = Open();
  QTest::keyClick(f.get(), Qt::Key_Q);
  EXPECT_EQ(jb.state().keyboard.KeyboardResult, 0);
  EXPECT_TRUE(f->Unloaded());
  EXPECT_EQ(jb.LogMessages().last(), " : Quitter fenetre clavier");
}

// A coin dropped while a name is typed is kept for the jukebox to credit, with coin
// handling on; it types nothing and closes nothing.
TEST_F(KeyboardTest, TheCoinKeyIsKeptForTheJukeboxWithCoinHandling) {
  MakeTheme(QByteArray(kBoxes) + kTwoKeys);
  JukeboxState& s = jb.state();
  s.config.KeyInsertCoin = "45";
  for (const char* manageCoin : {"true", "false"}) {
    s.config.ManageCoin = manageCoin;
    s.queue.PendingCoins = 0;
    auto f = Open();
    QTest::keyClick(f.get(), Qt::Key_Insert);
    QTest::keyClick(f.get(), Qt::Key_Insert);
    EXPECT_EQ(s.queue.PendingCoins, QLatin1String(manageCoin) == "true" ? 2 : 0) << manageCoin;
    EXPECT_FALSE(f->Unloaded()) << manageCoin;
    EXPECT_EQ(s.keyboard.KeyboardText, "") << manageCoin;
  }
}

TEST_F(KeyboardTest, AKeyOfTwoActionsActsAsTheFirst) {
  MakeTheme(QByteArray(kBoxes) + kTwoKeys);
  jb.state().config.KeyGauche = "13";
  auto f = Open();
  QTest::keyClick(f.get(), Qt::Key_Return);
  EXPECT_EQ(jb.state().keyboard.KeyboardText, "A");
  EXPECT_EQ(f->KeyCol, 1);
}

TEST_F(KeyboardTest, MousePressesHitKeysAsDrawnAndAPressBesideCancels) {
  // At scale 0.8: key 1 drawn at (80, 40, 56, 52), key 2 at (96, 48, 56, 52) over it, keys of
  // codes 0 and 300 at x 240 and 320, the confirm key at x 400.
  MakeTheme(QByteArray(kBoxes) +
            "KeyNbLines=1\nKeyNbCols1=5\n"
            "KeyX1-1=100\nKeyY1-1=50\nKeyW1-1=70\nKeyH1-1=65\nKeyKey1-1=65\n"
            "KeyX1-2=120\nKeyY1-2=60\nKeyW1-2=70\nKeyH1-2=65\nKeyKey1-2=128\n"
            "KeyX1-3=300\nKeyY1-3=50\nKeyKey1-3=0\n"
            "KeyX1-4=400\nKeyY1-4=50\nKeyKey1-4=300\n"
            "KeyX1-5=500\nKeyY1-5=50\nKeyKey1-5=13\n");
  jb.state().config.TactileMode = "true";
  QString& text = jb.state().keyboard.KeyboardText;
  auto f = Open();
  QWidget* picture = &f->Picture_Keyboard;

  QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(81, 41));
  EXPECT_EQ(text, "A");
  EXPECT_EQ(f->KeyLine, 1);
  EXPECT_EQ(f->KeyCol, 1);
  EXPECT_EQ(QColor(Pixel(*f, 85, 45)), kHilight);  // highlighted while held
  QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(81, 41));
  EXPECT_EQ(f->KeyLine, -1);
  EXPECT_EQ(f->KeyCol, -1);
  EXPECT_EQ(QColor(Pixel(*f, 85, 45)), kPicture);

  // On each edge of key 1 (its corner too), inside the theme's rectangle but outside the drawn
  // one, between keys, and keys that type nothing.
  for (QPoint miss : {QPoint(80, 45), QPoint(136, 45), QPoint(90, 40), QPoint(90, 92), QPoint(80, 40),
                      QPoint(150, 100), QPoint(700, 300), QPoint(260, 60), QPoint(340, 60)})
    QTest::mouseClick(picture, Qt::LeftButton, {}, miss);
  EXPECT_EQ(text, "A");
  QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(100, 60));
  EXPECT_EQ(text, QString::fromUtf8("AA€"));  // both keys under the point, in order, cp1252
  EXPECT_FALSE(f->Unloaded());

  QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(420, 60));
  EXPECT_EQ(jb.state().keyboard.KeyboardResult, 1);
  EXPECT_TRUE(f->Unloaded());
  EXPECT_EQ(jb.LogMessages(), QStringList({" : Fenetre Clavier"}));  // no log line for a touch

  jb.state().keyboard.KeyboardResult = 1;
  auto g = Open();
  QTest::mouseClick(g.get(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(jb.state().keyboard.KeyboardResult, 0);
  EXPECT_TRUE(g->Unloaded());
  EXPECT_EQ(jb.LogMessages().last(), " : Quitter fenetre clavier");
}

TEST_F(KeyboardTest, WithoutASelectionConfirmDoesNothingAndADirectionSelectsTheFirstKey) {
  MakeTheme(QByteArray(kBoxes) + "KeyNbLines=3\nKeyNbCols1=0\nKeyNbCols2=4\nKeyNbCols3=4\n");
  jb.state().config.TactileMode = "true";
  for (Qt::Key direction : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
    auto f = Open();
    QTest::keyClick(f.get(), Qt::Key_Return);
    EXPECT_FALSE(f->Unloaded());
    EXPECT_EQ(jb.state().keyboard.KeyboardText, "");
    QTest::keyClick(f.get(), direction);
    EXPECT_EQ(f->KeyLine, 2);  // line 1 has no keys
    EXPECT_EQ(f->KeyCol, 1);
  }
  // A selection outside the grid is none: nothing highlighted, nothing pressed.
  auto f = Open();
  f->KeyLine = 2;
  f->KeyCol = 7;
  f->RedrawKeyBoard();
  EXPECT_EQ(QColor(Pixel(*f, 370, 150)), kPicture);  // where key 2-7 would be
  QTest::keyClick(f.get(), Qt::Key_Return);
  EXPECT_FALSE(f->Unloaded());
  EXPECT_EQ(jb.state().keyboard.KeyboardText, "");
}

TEST_F(KeyboardTest, WithoutAPictureThePlainDefaultGridServes) {
  MakeTheme(QByteArray(kBoxes) + "KeyNbLines=1\nKeyNbCols1=1\nKeyKey1-1=13\n", {});
  auto f = Open();
  EXPECT_DOUBLE_EQ(f->KeyboardScale, 1);
  EXPECT_EQ(f->layout.KeyNbLines, 4);
  EXPECT_EQ(f->Picture_Keyboard.geometry(), QRect(577, 336, 766, 409));
  EXPECT_TRUE(jb.LogMessages().contains(" : Fenetre Clavier : keyboard.png absent ou illisible, clavier simple"));
  // The selected key 1-1 ("0") is highlighted, key 2-1 ("A") is not.
  EXPECT_GT(qRed(Pixel(*f, 40, 125)), 200);
  EXPECT_LT(qRed(Pixel(*f, 40, 190)), 100);
  QTest::mouseClick(&f->Picture_Keyboard, Qt::LeftButton, {}, QPoint(68, 213));
  EXPECT_EQ(jb.state().keyboard.KeyboardText, "A");
}

TEST_F(KeyboardTest, AGridOfAHundredAndFiftyLinesOpens) {
  MakeTheme(QByteArray(kBoxes) + "KeyNbLines=150\nKeyNbCols1=150\nKeyNbCols150=3\n");
  auto f = Open();
  EXPECT_EQ(f->layout.KeyNbLines, 100);
  QTest::keyClick(f.get(), Qt::Key_Left);  // line 1 wraps back to itself: the only line with keys
  EXPECT_EQ(f->KeyLine, 1);
  EXPECT_EQ(f->KeyCol, 100);
  QTest::keyClick(f.get(), Qt::Key_Down);
  EXPECT_EQ(f->KeyLine, 1);
}

TEST_F(KeyboardTest, TheJukeboxOpensItModallyAndACancelNeverKeepsAnOldConfirm) {
  MakeTheme(QByteArray(kBoxes) + kTwoKeys);
  FormKeyBoardWindow window([] { return QSize(1920, 1080); });
  Form_Main& owner = jb.form();
  JukeboxState& s = jb.state();
  struct {
    const char* name;
    std::function<void(Form_KeyBoard&)> act;
    int result;
  } cases[] = {
      {"Escape", [](Form_KeyBoard& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 0},
      {"closed by the window manager", [](Form_KeyBoard& d) { d.close(); }, 0},
      {"confirmed",
       [](Form_KeyBoard& d) {
         QTest::keyClick(&d, Qt::Key_Right);
         QTest::keyClick(&d, Qt::Key_Return);
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.keyboard.KeyboardResult = 1;  // left by an earlier save
    s.InputBusy = 1;                // held by the main window's key handler
    bool seen = false;
    // Once the window is up: loading its pictures already lets events through.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      Form_KeyBoard* d = owner.findChild<Form_KeyBoard*>();
      if (!d || !d->isVisible()) return;
      poll.stop();
      seen = true;
      EXPECT_TRUE(d->isModal());
      EXPECT_EQ(d->windowTitle(), "KeyBoard");
      EXPECT_EQ(d->geometry(), QRect(0, 0, 1920, 1080));
      EXPECT_EQ(s.InputBusy, 0);
      EXPECT_EQ(s.keyboard.KeyboardResult, 0);
      c.act(*d);
    });
    poll.start(1);
    window.ShowFormKeyBoard(owner);
    EXPECT_TRUE(seen);
    EXPECT_EQ(s.keyboard.KeyboardResult, c.result);
    EXPECT_EQ(s.InputBusy, 0);
    EXPECT_EQ(owner.findChild<Form_KeyBoard*>(), nullptr);
  }
}

// The whole way: the playlist's save button opens the keyboard over the started jukebox, a
// patron touches J, A, Z, Z and SAVE, and the queue is saved under that name.
TEST(KeyboardInTheJukebox, APlaylistNamedByTouchIsSaved) {
  test::ActionJukebox jb("tactilemode=true\n");
  FormKeyBoardWindow keyboard([] { return QSize(1920, 1080); });
  jb.f().keyboardWindow = &keyboard;
  JukeboxState& s = jb.s();
  s.queue.Append(jb.Music("Spoken Word/01 - Melodeck - Welcome.mp3"), "01 - Melodeck - Welcome.mp3", 1, 1);
  s.zone.CurrentZone = "playlist";
  s.zone.CurrentButton = "save";

  QString shownText;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    Form_KeyBoard* d = jb.f().findChild<Form_KeyBoard*>();
    if (!d || !d->isVisible()) return;
    poll.stop();
    const auto touch = [d](int code) { EXPECT_TRUE(test::TouchKeyboardKey(*d, code)) << "no key " << code; };
    for (char c : {'J', 'A', 'Z', 'Z'}) touch(c);
    shownText = s.keyboard.KeyboardText;
    touch(13);
  });
  poll.start(1);
  ValiderPlaylist(jb.f());

  EXPECT_EQ(shownText, "JAZZ");
  EXPECT_EQ(s.keyboard.KeyboardResult, 1);
  const QString name = SavedPlaylistFileName(QDate::currentDate(), "JAZZ", QLocale());
  EXPECT_TRUE(QFile::exists(JoinPath(PlaylistsFolder(s.ProgramFolder), name))) << name.toStdString();
  EXPECT_EQ(jb.f().findChild<Form_KeyBoard*>(), nullptr);
}

// The heartbeat runs under the keyboard and lets events through while it holds the guard (the
// next track starting, say): a coin dropped then is credited once, not lost.
TEST(KeyboardInTheJukebox, ACoinDroppedWhileTheNextTrackStartsIsCredited) {
  test::ActionJukebox jb("ManageCoin=true\n[Key]\ninsertcoin=45\n");
  FormKeyBoardWindow keyboard([] { return QSize(1920, 1080); });
  jb.f().keyboardWindow = &keyboard;
  JukeboxState& s = jb.s();
  jb.Queue({"Spoken Word/01 - Melodeck - Welcome.mp3", "Spoken Word/02 - Melodeck - How to Choose.flac"});
  ASSERT_TRUE(StartEntry(jb.f(), 1));
  ASSERT_EQ(s.queue.Credits, 0);
  s.zone.CurrentZone = "playlist";
  s.zone.CurrentButton = "save";

  int playingAfterTicks = 0, creditsAfterTicks = -1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    Form_KeyBoard* d = jb.f().findChild<Form_KeyBoard*>();
    if (!d || !d->isVisible()) return;
    poll.stop();
    jb.media.Advance(s.playback.BassChannel, 181);  // past its end
    // The coin comes in while the ticks run: the first one starts the transition, the
    // second the next track, which lets events through.
    QCoreApplication::postEvent(d, new QKeyEvent(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier));
    for (int i = 0; i < 2; ++i) Timer1_Timer(jb.f());
    playingAfterTicks = s.queue.PlaylistPlaying;
    creditsAfterTicks = s.queue.Credits;
    QTest::keyClick(d, Qt::Key_Escape);
  });
  poll.start(1);
  s.InputBusy = 1;  // held by the handler that pressed save
  ValiderPlaylist(jb.f());

  EXPECT_EQ(playingAfterTicks, 2);
  EXPECT_EQ(creditsAfterTicks, 1);
  EXPECT_EQ(s.queue.Credits, 1);
  EXPECT_EQ(s.queue.PendingCoins, 0);
  EXPECT_EQ(s.keyboard.KeyboardResult, 0);
}

}  // namespace
}  // namespace melodeck
