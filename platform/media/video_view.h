#pragma once

#include "platform/media/video_player.h"

#include <QWidget>

#include <memory>

namespace melodeck::media {

// The surface a video shows in: a child widget of the video window's owner that paints the
// latest frame of its FrameSlot, centred and scaled to fit with its proportions kept, on
// black. Mouse and touch go through to the owner, which handles them.
class VideoView : public QWidget {
 public:
  VideoView(std::shared_ptr<FrameSlot> slot, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<FrameSlot> slot_;
};

}  // namespace melodeck::media
