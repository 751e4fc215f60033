#pragma once

#include <QString>

namespace melodeck {

class Form_Main;

// Starts the file: an audio stream through the audio library, or a video (IsVideoFile)
// through a media graph placed by DrawMiniVideo. What played before is stopped and released
// first. Returns false, with a log line, when the file cannot be played.
bool BassPlayFile(Form_Main& f, const QString& FileName);

// Stops whatever plays (audio and video) and releases it.
void BassStopFile(Form_Main& f);

}  // namespace melodeck
