/*
 * Decides whether videos go to a second screen; an empty VideoPositionLeft gives false without any
 * parsing.
 */
#include "model/video_window.h"

#include "platform/text/leading_number.h"

namespace melodeck {

bool VideoOnSecondScreen(const Configuration& config, int primaryScreenWidth) {
  return !config.VideoPositionLeft.isEmpty() && primaryScreenWidth < LeadingNumber(config.VideoPositionLeft);
}

}  // namespace melodeck
