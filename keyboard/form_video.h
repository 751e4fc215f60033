#pragma once

#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

#include "model/video_window.h"
#include "platform/surface/picture_box.h"

namespace melodeck {

// The window that shows videos on a second monitor: borderless, without a task-bar entry,
// black, covering the area right of the primary screen with the primary screen's size.
// Picture_Video, the area the video shows in, is placed by the VideoPosition settings when
// the window is made.
class Form_Video : public QWidget {
  Q_OBJECT

 public:
  // `primaryScreen`: the primary screen's size in pixels.
  Form_Video(const Configuration& config, QSize primaryScreen);

  ScreenPictureBox Picture_Video;

 private:
  void Form_Load(const Configuration& config, QSize primaryScreen);
};

// Form_Video as the jukebox uses it: made on the first Show after the start or an Unload,
// with the settings of that moment, and shown without taking the focus.
class FormVideoWindow final : public VideoWindowHost {
 public:
  // primaryScreen: the primary screen's size in pixels, asked whenever the window is made.
  explicit FormVideoWindow(std::function<QSize()> primaryScreen = {});
  ~FormVideoWindow() override;

  void Show(const Configuration& config) override;
  // The video's widgets in Picture_Video are taken out (hidden, without a parent) before the
  // window goes, so their graph keeps them and gives them to its next owner.
  void Unload() override;
  bool Loaded() const override { return form_ != nullptr; }
  ScreenPictureBox* Picture_Video() override { return form_ ? &form_->Picture_Video : nullptr; }

  Form_Video* window() { return form_.get(); }

 private:
  std::function<QSize()> primaryScreen_;
  std::unique_ptr<Form_Video> form_;
};

}  // namespace melodeck
