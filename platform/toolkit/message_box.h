#pragma once

#include <QString>

#include <deque>
#include <vector>

namespace melodeck {

enum class MsgBoxButtons { Ok, YesNo };
enum class MsgBoxIcon { None, Critical };
enum class MsgBoxResult { Ok, Yes, No };

struct MsgBoxRequest {
  QString title;
  QString text;
  MsgBoxButtons buttons = MsgBoxButtons::Ok;
  MsgBoxIcon icon = MsgBoxIcon::None;
  bool onTop = false;  // stays above every other window until closed
  bool defaultNo = false;  // with YesNo: No is the default button (Enter answers No)
};

// Where message boxes go: the toolkit's modal boxes by default; tests install their own.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual MsgBoxResult Show(const MsgBoxRequest& request) = 0;
};

// nullptr puts the toolkit's boxes back.
void InstallMessageBoxes(MessageBoxes* boxes);
MessageBoxes* InstalledMessageBoxes();

class ScopedMessageBoxes {
 public:
  explicit ScopedMessageBoxes(MessageBoxes* boxes) : previous_(InstalledMessageBoxes()) { InstallMessageBoxes(boxes); }
  ~ScopedMessageBoxes() { InstallMessageBoxes(previous_); }
  ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
  ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

 private:
  MessageBoxes* previous_;
};

// Shows a modal message box through the installed boxes and returns the answer.
MsgBoxResult MsgBox(const MsgBoxRequest& request);

// Test double: records every box and answers from a queue (Ok or No when it is empty).
class RecordingMessageBoxes : public MessageBoxes {
 public:
  MsgBoxResult Show(const MsgBoxRequest& request) override {
    shown.push_back(request);
    if (!answers.empty()) {
      const MsgBoxResult a = answers.front();
      answers.pop_front();
      return a;
    }
    return request.buttons == MsgBoxButtons::YesNo ? MsgBoxResult::No : MsgBoxResult::Ok;
  }
  std::vector<MsgBoxRequest> shown;
  std::deque<MsgBoxResult> answers;
};

}  // namespace melodeck
