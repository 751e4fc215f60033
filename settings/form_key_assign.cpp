/*
 * Runs a modal window that waits for one key press and hands its code back to the caller.
 * CaptureKey builds the window on the stack and blocks in exec(); event() turns the raw key press
 * into a code, and Form_KeyDown stores it and ends the loop.
 */
#include "settings/form_key_assign.h"

#include <QKeyEvent>

#include "platform/log/log.h"
#include "platform/toolkit/keys.h"
#include "settings/dialog_layout.h"

namespace melodeck {

// The labels are members as well as children of the window: they are destroyed before the QDialog
// base and leave its child list, so Qt does not delete them again.
Form_KeyAssign::Form_KeyAssign(const QString& KeyAssignLabel, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), Label1(this), Label_Key(this) {
  setObjectName(QStringLiteral("Form_KeyAssign"));
  setWindowTitle(QStringLiteral("Press any Key"));
  SetClientSizeTwips(this, 4680, 2115);
  setFont(StandardFont());
  setFocusPolicy(Qt::StrongFocus);  // no control takes the focus: the window gets every key

  Label1.setObjectName(QStringLiteral("Label1"));
  Label1.setGeometry(TwipsRect(75, 60, 4545, 525));
  Label1.setWordWrap(true);
  Label1.setText(QStringLiteral(
      "to manage the alphabetical shortcuts depending on the number of page, click on the \"page up\" button"));

  Label_Key.setObjectName(QStringLiteral("Label_Key"));
  Label_Key.setGeometry(TwipsRect(120, 660, 4440, 870));
  Label_Key.setAlignment(Qt::AlignCenter);
  QFont big = FontOf({QStringLiteral("MS Sans Serif")}, 24);
  Label_Key.setFont(big);
  Label_Key.setText(KeyAssignLabel);
}

void Form_KeyAssign::Form_Load() {
  CentreOnScreen(this);
  LogLine(QStringLiteral(" : Fenetre assignation touche"));
}

void Form_KeyAssign::Form_KeyDown(int KeyCode, int Shift) {
  (void)Shift;
  if (keyAssignCode_ != -1) return;  // the first key closes the window; no later one counts
  keyAssignCode_ = KeyCode;
  LogLines({QStringLiteral(" : Touche = ") + QString::number(KeyCode),
            QStringLiteral(" : Quitter la fenetre d'assignation de touche")});
  accept();
}

bool Form_KeyAssign::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Accepting makes Qt deliver the key as an ordinary KeyPress, which the branch below captures.
    event->accept();  // no shortcut of another window takes the key
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (const int code = VirtualKeyCode(*key)) {
      const Qt::KeyboardModifiers m = key->modifiers();
      Form_KeyDown(code,
                   (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
    }
    // Also reached when the code is 0, so an ignored Escape still cannot close the window.
    return true;
  }
  return QDialog::event(event);
}

int CaptureKey(const QString& KeyAssignLabel, QWidget* parent) {
  Form_KeyAssign form(KeyAssignLabel, parent);
  form.Form_Load();
  // The result of exec() is not needed: closing without a key leaves the code at -1.
  form.exec();
  return form.KeyAssignCode();
}

}  // namespace melodeck
