/*
 * Drives the key-capture window as a user would and checks the code it returns, its look and its
 * log lines. Capture hands a callback to WhenModal and then blocks in CaptureKey; the callback
 * presses keys in the open window, and the result is the key's code, or -1 when nothing was
 * captured. The last test builds the window directly, since its size and texts need no key press.
 */
#include "settings/form_key_assign.h"

#include <gtest/gtest.h>

#include <QTest>

#include "support/log_capture.h"
#include "support/modal_dialog.h"

namespace melodeck {
namespace {

// Opens the capture modally, lets `act` press keys in it, and returns what it captured.
int Capture(const std::function<void(Form_KeyAssign&)>& act) {
  // Registered before the window opens, because CaptureKey returns only once the window has
  // closed.
  test::WhenModal<Form_KeyAssign>(act);
  return CaptureKey(QStringLiteral("Validation"), nullptr);
}

TEST(FormKeyAssign, FirstKeyOfAnyKindIsCapturedAndClosesTheWindow) {
  struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Keypad digits have codes of their own (keypad 1 gives 97), yet both Enter keys give 13.
    int code;
  } cases[] = {
      {"Escape does not cancel", Qt::Key_Escape, Qt::NoModifier, 27},
      {"Shift alone", Qt::Key_Shift, Qt::NoModifier, 16},
      {"Page Up", Qt::Key_PageUp, Qt::NoModifier, 33},
      {"a letter", Qt::Key_A, Qt::NoModifier, 65},
      {"keypad 1", Qt::Key_1, Qt::KeypadModifier, 97},
      {"F1", Qt::Key_F1, Qt::NoModifier, 112},
      {"Tab does not move the focus", Qt::Key_Tab, Qt::NoModifier, 9},
      {"Enter", Qt::Key_Return, Qt::NoModifier, 13},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 13},
  };
  for (const auto& c : cases) {
    test::LogCapture log;
    bool closed = false;
    const int code = Capture([&](Form_KeyAssign& d) {
      QTest::keyClick(&d, c.key, c.modifiers);
      // Read straight after the key press, so that press alone must have closed the window.
      closed = !d.isVisible();
    });
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_TRUE(closed) << c.name;
    EXPECT_EQ(log.Messages(), (QStringList{" : Fenetre assignation touche", " : Touche = " + QString::number(c.code),
                                           " : Quitter la fenetre d'assignation de touche"}))
        << c.name;
  }
}

TEST(FormKeyAssign, KeysWithoutACodeAreIgnoredAndClosingCapturesNothing) {
  QString shown;
  EXPECT_EQ(Capture([&](Form_KeyAssign& d) {
              shown = d.Label_Key.text();
              QTest::keyClick(&d, Qt::Key_VolumeUp);  // no virtual-key code: still waiting
              EXPECT_TRUE(d.isVisible());
              QTest::keyClick(&d, Qt::Key_B);
            }),
            66);
  EXPECT_EQ(shown, "Validation");

  // Started after the first capture, so it holds this window's lines only: closing by hand logs
  // neither a key nor the leaving line.
  test::LogCapture log;
  EXPECT_EQ(Capture([](Form_KeyAssign& d) { d.close(); }), -1);
  EXPECT_EQ(log.Messages(), QStringList{" : Fenetre assignation touche"});
}

TEST(FormKeyAssign, WindowHasItsGivenSizeAndCaption) {
  Form_KeyAssign d(QStringLiteral("Up"));
  EXPECT_EQ(d.size(), QSize(312, 141));
  EXPECT_EQ(d.windowTitle(), "Press any Key");
  EXPECT_EQ(d.Label_Key.text(), "Up");
  // At 96 dots per inch: 24 * 96 / 72 = 32 pixels.
  EXPECT_EQ(d.Label_Key.font().pixelSize(), 32);  // 24 points
  EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
}

}  // namespace
}  // namespace melodeck
