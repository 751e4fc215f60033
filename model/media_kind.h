#pragma once

#include <QString>

namespace melodeck {

// A file plays as a video when its extension is avi, mpg or mp4 in any letter case;
// everything else plays through the audio library. Playback, the preview and the placement
// of the video all ask this one test.
bool IsVideoFile(const QString& path);

// The length of the extension that ends the name when it is one the folder list shows (.mp3
// .wma .wav .mdkls .avi .mpg .mp4 .flac), in any letter case; 0 for any other name. The
// folder list and the titles on screen ask this one list.
qsizetype ListedExtensionLength(QStringView name);
inline bool IsListedExtension(QStringView name) { return ListedExtensionLength(name) > 0; }

}  // namespace melodeck
