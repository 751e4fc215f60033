// The on-screen keyboard and the video window on a real X server (Xorg, dummy driver, one
// 1920 x 1080 screen): where the windows land on the desktop, what the window manager is told
// about them, and keys typed on the server's keyboard.
#include "keyboard/form_keyboard.h"
#include "keyboard/form_video.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <X11/keysym.h>

#include <functional>

#include "support/test_jukebox.h"
#include "support/wait_until.h"
#include "support/xorg_server.h"

namespace melodeck::test {

// Counts the key presses that reach a window (before Xlib, whose KeyPress is a macro).
class KeyPresses : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++count;
    return false;
  }
};

}  // namespace melodeck::test

// Xlib last: its macros clash with other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace melodeck {
namespace {

using test::WaitUntil;

const bool kOnXorg = test::RunThisProcessOnXorg();

// A connection of the test's own, to look at the windows as a window manager would.
class XorgWindows : public test::XorgTest {
 protected:
  void SetUp() override {
    test::XorgTest::SetUp();
    if (IsSkipped()) return;
    display_ = XOpenDisplay(server().display().toLocal8Bit().constData());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    test::XorgTest::TearDown();
  }

  bool Viewable(unsigned long w) {
    XWindowAttributes a;
    return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
  }

  // The window's rectangle on the desktop.
  QRect OnDesktop(unsigned long w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, w, &a)) return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
  }

  // The names of the atoms of a list property (_NET_WM_WINDOW_TYPE, _NET_WM_STATE).
  QStringList Atoms(unsigned long w, const char* property) {
    QStringList names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, w, XInternAtom(display_, property, False), 0, 64, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
      const Atom* atoms = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        char* name = XGetAtomName(display_, atoms[i]);
        names << QString::fromLatin1(name);
        XFree(name);
      }
      XFree(data);
    }
    return names;
  }

  // The decorations the window asks for in its Motif hints, or -1 when it sets none.
  long Decorations(unsigned long w) {
    Atom hints = XInternAtom(display_, "_MOTIF_WM_HINTS", False), type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long decorations = -1;
    if (XGetWindowProperty(display_, w, hints, 0, 5, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
      const long* v = reinterpret_cast<const long*>(data);
      if (count >= 3 && (v[0] & 2)) decorations = v[2];  // MWM_HINTS_DECORATIONS
      XFree(data);
    }
    return decorations;
  }

  Display* display_ = nullptr;
};

TEST_F(XorgWindows, VideoWindowLiesRightOfThePrimaryScreenWithoutTaskBarEntry) {
  Configuration c;
  c.VideoPositionLeft = "2020";
  c.VideoPositionTop = "50";
  c.VideoPositionWidth = "800";
  c.VideoPositionHeight = "600";
  FormVideoWindow window;  // the primary screen as the toolkit sees it
  window.Show(c);
  ASSERT_TRUE(window.Loaded());
  const unsigned long w = window.window()->winId();
  ASSERT_TRUE(WaitUntil([&] { return Viewable(w); }, 10000));
  EXPECT_EQ(OnDesktop(w), QRect(1920, 0, 1920, 1080));
  EXPECT_EQ(window.window()->mapToGlobal(window.Picture_Video()->pos()), QPoint(2020, 50));
  EXPECT_TRUE(Atoms(w, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_UTILITY"))
      << Atoms(w, "_NET_WM_WINDOW_TYPE").join(' ').toStdString();
  EXPECT_TRUE(Atoms(w, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"))
      << Atoms(w, "_NET_WM_STATE").join(' ').toStdString();
  EXPECT_EQ(Decorations(w), 0);

  window.Unload();
  EXPECT_TRUE(WaitUntil([&] { return !Viewable(w); }, 10000));
}

TEST_F(XorgWindows, KeyboardCoversTheScreenAndTakesTheKeysTyped) {
  test::TestJukebox jb;
  jb.InstallTheme();
  JukeboxState& s = jb.state();
  s.config.Theme = "default";
  s.config.KeyBas = "40";
  s.config.KeyValider = "13";
  s.config.KeyQuitter = "27";
  s.JukeboxWidth = 750;
  FormKeyBoardWindow keyboard;
  bool covered = false;
  QString typed;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    Form_KeyBoard* d = jb.form().findChild<Form_KeyBoard*>();
    if (!d || !Viewable(d->winId())) return;
    poll.stop();
    covered = OnDesktop(d->winId()) == QRect(0, 0, 1920, 1080) && Decorations(d->winId()) == 0;
    // Down to "A", pressed twice, on the server's keyboard.
    for (unsigned long key : {XK_Down, XK_Return, XK_Return}) client().TypeKey(key);
    WaitUntil([&] { return s.keyboard.KeyboardText == "AA"; }, 10000);
    typed = s.keyboard.KeyboardText;
    client().TypeKey(XK_Escape);
  });
  poll.start(5);
  keyboard.ShowFormKeyBoard(jb.form());
  EXPECT_TRUE(covered);
  EXPECT_EQ(typed, "AA");
  EXPECT_EQ(s.keyboard.KeyboardResult, 0);
}

// A cabinet runs X without a window manager: nothing but the jukebox hands the focus back.
TEST_F(XorgWindows, TheJukeboxHasTheKeysAgainOnceTheKeyboardCloses) {
  test::TestJukebox jb;
  jb.InstallTheme();
  JukeboxState& s = jb.state();
  s.config.Theme = "default";
  s.config.KeyValider = "13";
  s.config.KeyQuitter = "27";
  s.JukeboxWidth = 750;
  Form_Main& owner = jb.form();
  owner.showFullScreen();
  owner.activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &owner; }, 10000));
  test::KeyPresses keys;
  owner.installEventFilter(&keys);
  FormKeyBoardWindow keyboard;
  struct {
    const char* name;
    std::function<void(Form_KeyBoard&)> close;
  } cases[] = {
      {"cancelled", [&](Form_KeyBoard&) { client().TypeKey(XK_Escape); }},
      {"confirmed",
       [&](Form_KeyBoard& d) {
         d.KeyLine = 4;  // the confirm key of the default theme
         d.KeyCol = 9;
         client().TypeKey(XK_Return);
       }},
      {"a press beside", [](Form_KeyBoard& d) { QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(5, 5)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      Form_KeyBoard* d = owner.findChild<Form_KeyBoard*>();
      if (!d || QApplication::activeWindow() != d) return;
      poll.stop();
      c.close(*d);
    });
    poll.start(5);
    keyboard.ShowFormKeyBoard(owner);
    EXPECT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &owner; }, 5000));
    const int before = keys.count;
    client().TypeKey(XK_F9);
    EXPECT_TRUE(WaitUntil([&] { return keys.count > before; }, 5000));
  }
}

}  // namespace
}  // namespace melodeck
