#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "platform/audio/bass.h"
#include "platform/media/filgraph.h"

namespace melodeck {

// The audio library and the media graphs as the jukebox reaches them: the calls of
// platform/audio/bass.h (same arguments, results and failure values) and new graphs. The
// jukebox takes one by reference, so that tests can put a fake in its place
// (tests/support/fake_media_engine.h). For the GUI thread only.
class MediaEngine {
 public:
  virtual ~MediaEngine() = default;

  virtual DWORD GetVersion() = 0;
  virtual BOOL Init(int device, DWORD freq, DWORD flags, void* win) = 0;
  virtual BOOL Free() = 0;
  // The file's path as text (BASS_UNICODE is implied).
  virtual HSTREAM StreamCreateFile(BOOL mem, const QString& file, QWORD offset, QWORD length, DWORD flags) = 0;
  virtual BOOL StreamFree(HSTREAM handle) = 0;
  virtual BOOL ChannelPlay(DWORD handle, BOOL restart) = 0;
  virtual BOOL ChannelStop(DWORD handle) = 0;
  virtual BOOL ChannelPause(DWORD handle) = 0;
  virtual QWORD ChannelGetLength(DWORD handle, DWORD mode) = 0;
  virtual QWORD ChannelGetPosition(DWORD handle, DWORD mode) = 0;
  virtual BOOL ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode) = 0;
  virtual double ChannelBytes2Seconds(DWORD handle, QWORD pos) = 0;
  virtual QWORD ChannelSeconds2Bytes(DWORD handle, double seconds) = 0;
  virtual DWORD ChannelGetData(DWORD handle, void* buffer, DWORD length) = 0;
  virtual QWORD ChannelGetLengthNow(DWORD handle, bool* exact) = 0;
  virtual std::int64_t ChannelWrapCount(DWORD handle) = 0;

  // A new, empty media graph (RenderFile gives it its file).
  virtual std::shared_ptr<MediaGraph> CreateGraph() = 0;
};

// The engine on FFmpeg and SDL (platform/audio, FilgraphManager).
MediaEngine& SystemMediaEngine();

}  // namespace melodeck
