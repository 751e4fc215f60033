#pragma once

#include <QDialog>
#include <QLabel>

namespace melodeck {

// The key capture: a small modal window that shows an action's name and closes on the first
// key pressed, whatever it is (Escape, Enter, Tab and a modifier alone included). A key that
// has no virtual-key code is ignored and the window goes on waiting.
class Form_KeyAssign : public QDialog {
  Q_OBJECT

 public:
  // KeyAssignLabel: the name shown ("" for a cell's key list).
  explicit Form_KeyAssign(const QString& KeyAssignLabel, QWidget* parent = nullptr);

  // Centres the window on the screen, logs and shows the name.
  void Form_Load();
  // A key's virtual-key code: kept, logged, and the window closes.
  void Form_KeyDown(int KeyCode, int Shift);

  // The code captured, -1 while none has been (a window closed without a key).
  int KeyAssignCode() const { return keyAssignCode_; }

  QLabel Label1;
  QLabel Label_Key;

 protected:
  // Takes every key before the dialog turns Escape into a cancel, Enter into its default
  // button and Tab into a focus move.
  bool event(QEvent* event) override;

 private:
  int keyAssignCode_ = -1;
};

// Shows the key capture modally and returns the key code pressed, or -1 when the window was
// closed without a key.
int CaptureKey(const QString& KeyAssignLabel, QWidget* parent);

}  // namespace melodeck
