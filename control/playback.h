#pragma once

#include <QString>

#include <cstdint>

#include "platform/audio/bass.h"

namespace melodeck {

class Form_Main;

// Starts the file: an audio stream through the audio library (created looping: the playback
// timer sees its end), or a video (IsVideoFile) through a media graph placed by
// DrawMiniVideo. What played before, audio and video, is stopped and released first, and
// Charging is reset. Returns false, with a log line and the no-credit sound, when the file
// cannot be played; nothing plays then (IsPlaying false). The start never waits for the
// exact length of the track (TrackLengthExact tells whether it is known yet).
bool BassPlayFile(Form_Main& f, const QString& FileName);

// Stops whatever plays (audio and video) and releases the video; the audio stream stays
// allocated, stopped, until the next start. IsPlaying becomes false; the spectrum stops.
void BassStopFile(Form_Main& f);

// Starts queue entry k (1..PlaylistCount) in place of what plays: PlaylistPlaying = k, then
// BassStopFile and BassPlayFile of its path. When it plays, the now-playing fields are the
// entry's and its Played count goes up by one; when it cannot, nothing is counted (a credit
// paid for it stays with it), the now-playing fields are emptied and the result is false.
bool StartEntry(Form_Main& f, int k);

// Seconds of a byte position of the stream (positions are 64-bit here, never cut to 32).
double BassBytesToSeconds(Form_Main& f, DWORD handle, std::int64_t pos);
// Moves the stream to a byte position; the library's success value.
BOOL BassSetPosition(Form_Main& f, DWORD handle, std::int64_t pos, DWORD mode);

}  // namespace melodeck
