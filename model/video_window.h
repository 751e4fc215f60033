#pragma once

#include "model/state.h"

namespace melodeck {

class ScreenPictureBox;

// Whether the settings put videos on a second screen: VideoPositionLeft is set and lies
// beyond the primary screen, i.e. the screen's width in pixels is less than the number the
// text begins with ("1920px" reads 1920, "abc" 0).
bool VideoOnSecondScreen(const Configuration& config, int primaryScreenWidth);

// The separate video window Form_Video for a second monitor, which keyboard/ provides: the
// main window, the screen and the actions reach it through this interface.
class VideoWindowHost {
 public:
  virtual ~VideoWindowHost() = default;
  // Shows the window without activating it, creating it first when it is not loaded; on
  // loading it places itself and its picture box from the VideoPosition* settings. Showing a
  // shown window changes nothing.
  virtual void Show(const Configuration& config) = 0;
  // Closes the window (the next Show creates it again). A video in it is taken out first.
  virtual void Unload() = 0;
  virtual bool Loaded() const = 0;
  // The picture box the video shows in while the window is loaded, else nullptr.
  virtual ScreenPictureBox* Picture_Video() = 0;
};

}  // namespace melodeck
