#pragma once

#include <QString>

namespace melodeck {

// A file plays as a video when its extension is avi, mpg or mp4 in any letter case;
// everything else plays through the audio library. Playback, the preview and the placement
// of the video all ask this one test.
bool IsVideoFile(const QString& path);

}  // namespace melodeck
