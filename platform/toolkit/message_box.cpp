/*
 * Routes each message box request to the installed implementation, or to a modal QMessageBox when
 * none is installed. The installed pointer is the one piece of shared state.
 */
#include "platform/toolkit/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include <atomic>

namespace melodeck {

namespace {

class ToolkitMessageBoxes : public MessageBoxes {
 public:
  MsgBoxResult Show(const MsgBoxRequest& r) override {
    QMessageBox box(r.icon == MsgBoxIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon, r.title, r.text,
                    r.buttons == MsgBoxButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    QApplication::activeWindow());
    if (r.onTop) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Without YesNo there is no No button to make the default, so defaultNo is ignored.
    if (r.buttons == MsgBoxButtons::YesNo && r.defaultNo) box.setDefaultButton(QMessageBox::No);
    const int answer = box.exec();
    if (r.buttons == MsgBoxButtons::Ok) return MsgBoxResult::Ok;
    // An answer other than Yes counts as No.
    return answer == QMessageBox::Yes ? MsgBoxResult::Yes : MsgBoxResult::No;
  }
};

std::atomic<MessageBoxes*> g_boxes{nullptr};

}  // namespace

// Stores just the pointer and never deletes it: the object must outlive its installation.
void InstallMessageBoxes(MessageBoxes* boxes) { g_boxes.store(boxes); }
MessageBoxes* InstalledMessageBoxes() { return g_boxes.load(); }

MsgBoxResult MsgBox(const MsgBoxRequest& request) {
  if (MessageBoxes* boxes = g_boxes.load()) return boxes->Show(request);
  ToolkitMessageBoxes toolkit;
  return toolkit.Show(request);
}

}  // namespace melodeck
