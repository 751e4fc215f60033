#pragma once
// A second-screen video window for tests, with the picture box a video shows in while the
// window is loaded (640 x 360). Header-only.

#include "model/video_window.h"
#include "platform/surface/picture_box.h"

namespace melodeck::test {

class FakeVideoHost : public VideoWindowHost {
 public:
  FakeVideoHost() { box.Move(0, 0, 640, 360); }
  void Show(const Configuration&) override {
    loaded = true;
    ++shows;
  }
  void Unload() override { loaded = false; }
  bool Loaded() const override { return loaded; }
  ScreenPictureBox* Picture_Video() override { return loaded ? &box : nullptr; }
  ScreenPictureBox box;
  bool loaded = false;
  int shows = 0;
};

}  // namespace melodeck::test
