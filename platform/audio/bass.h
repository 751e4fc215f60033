#pragma once

#include <cstdint>

namespace melodeck {

// The audio library the jukebox plays its music through, on FFmpeg and SDL2.
//
// - One output device (SDL's default) at 44100 Hz stereo; music streams, the theme's sound
//   effects and the sound of videos (platform/media) all mix into it.
// - Files decode on worker threads, ahead of playback; no call here waits for decoding, except
//   that the first BASS_ChannelGetLength of an MP3 or WMA stream may wait the few milliseconds
//   its packet count takes (started when the stream is created).
// - The byte unit of lengths and positions is frames × 2 channels × 2 bytes at 44100 Hz
//   (4 bytes a frame), 64-bit; positions given in bytes are rounded down to whole frames.
// - Lengths are exact to the frame, whatever the format (see AudioStream).
// - The position is the one being heard: the frames the device has taken, less its latency.
// - Handles count up from 1 and are never reused; 0 and stale handles are harmless: the
//   call fails (0, or (QWORD)-1 for a length or position, -1 for seconds).
// - Not thread-safe beyond one control thread (the GUI thread), like the jukebox itself.
using BOOL = int;
using DWORD = uint32_t;
using QWORD = uint64_t;
using HSTREAM = DWORD;
using HMUSIC = DWORD;

constexpr DWORD BASS_SAMPLE_LOOP = 4;
constexpr DWORD BASS_UNICODE = 0x80000000;
constexpr DWORD BASS_POS_BYTE = 0;
constexpr DWORD BASS_DATA_FFT2048 = 0x80000002;
constexpr QWORD BASS_ERROR_QWORD = ~QWORD{0};

// 0x0204xxxx: version 2.4.
DWORD BASS_GetVersion();
// device -1: SDL's default output device. freq, flags, win and clsid are accepted as given
// and otherwise unused (the mix is always 44100 Hz stereo). 0 when no device opens or the
// library is already started.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* clsid);
// Stops all output and frees every stream. Safe at any time, also before BASS_Init.
BOOL BASS_Free();

// mem must be 0 and offset and length 0 (the whole file). file: a UTF-16 path with
// BASS_UNICODE, else UTF-8. Flags: BASS_SAMPLE_LOOP, BASS_UNICODE. Any format FFmpeg decodes
// (mp3, wma, wav, flac, ...). The stream starts stopped at position 0. 0 when the file cannot
// be played or the library is not started. The file is opened on a thread of its own; while
// it takes its time the caller runs the idle function of audio::SetOpenIdle, and a file that
// has not opened after audio::kOpenTimeoutMs counts as one that cannot be played. Freeing a
// stream never waits for its file.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
BOOL BASS_StreamFree(HSTREAM handle);
// No MOD musics exist here: always 0.
BOOL BASS_MusicFree(HMUSIC handle);

// Plays from the current position (paused, stopped or new); restart, or a stream without loop
// that has reached its end, plays from the start.
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
// Stops; the stream stays and keeps its position.
BOOL BASS_ChannelStop(DWORD handle);
BOOL BASS_ChannelPause(DWORD handle);
// mode must be BASS_POS_BYTE.
QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode);
QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode);
// Moves to pos (kept inside [0, length)); a playing stream goes on from there.
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode);
double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);
// Negative seconds give 0; the result is rounded down to a whole frame.
QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double seconds);
// length BASS_DATA_FFT2048: buffer receives 1024 floats, the magnitudes of a Hann-windowed
// 2048-sample FFT of what the stream is playing now, channels mixed to mono. A full-scale
// sine at the centre of bin k (k × 44100 / 2048 Hz) reads 1.0 at bin k; silence and a stream
// that is not playing read 0. Returns the bytes of sound used (8192), or (DWORD)-1.
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);

// The length in bytes as far as it is known now, without waiting: the exact length once the
// stream knows it (*exact true), else the container's estimate (*exact false; it may be 0,
// and a stream whose packets cannot be counted knows its length only after its first end).
// (QWORD)-1 for a bad handle.
QWORD ChannelGetLengthNow(DWORD handle, bool* exact);

// How many times a looping stream has gone back to its start; -1 for a bad handle. Lets the
// playback timer see the end of a track whose length was fixed at its first end.
int64_t ChannelWrapCount(DWORD handle);

}  // namespace melodeck
