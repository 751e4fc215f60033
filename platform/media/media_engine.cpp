/*
 * Forwards the engine interface to the audio library's free functions and creates media graphs.
 * The engine object has no fields of its own, so handles and playback state belong to the library
 * and the graphs, and results and failure values pass through unchanged.
 */
#include "platform/media/media_engine.h"

namespace melodeck {

namespace {

class SystemEngine final : public MediaEngine {
 public:
  DWORD GetVersion() override { return BASS_GetVersion(); }
  BOOL Init(int device, DWORD freq, DWORD flags, void* win) override {
    return BASS_Init(device, freq, flags, win, nullptr);
  }
  BOOL Free() override { return BASS_Free(); }
  HSTREAM StreamCreateFile(BOOL mem, const QString& file, QWORD offset, QWORD length, DWORD flags) override {
    // The flag tells the library that the pointer is UTF-16 text. The pointer belongs to the
    // caller's string, which outlives this call.
    return BASS_StreamCreateFile(mem, file.utf16(), offset, length, flags | BASS_UNICODE);
  }
  BOOL StreamFree(HSTREAM handle) override { return BASS_StreamFree(handle); }
  BOOL ChannelPlay(DWORD handle, BOOL restart) override { return BASS_ChannelPlay(handle, restart); }
  BOOL ChannelStop(DWORD handle) override { return BASS_ChannelStop(handle); }
  BOOL ChannelPause(DWORD handle) override { return BASS_ChannelPause(handle); }
  QWORD ChannelGetLength(DWORD handle, DWORD mode) override { return BASS_ChannelGetLength(handle, mode); }
  QWORD ChannelGetPosition(DWORD handle, DWORD mode) override { return BASS_ChannelGetPosition(handle, mode); }
  BOOL ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode) override {
    return BASS_ChannelSetPosition(handle, pos, mode);
  }
  double ChannelBytes2Seconds(DWORD handle, QWORD pos) override { return BASS_ChannelBytes2Seconds(handle, pos); }
  QWORD ChannelSeconds2Bytes(DWORD handle, double seconds) override {
    return BASS_ChannelSeconds2Bytes(handle, seconds);
  }
  DWORD ChannelGetData(DWORD handle, void* buffer, DWORD length) override {
    return BASS_ChannelGetData(handle, buffer, length);
  }
  // The namespace is needed here and in the next method: the bare name would find the member
  // itself and recurse without end.
  QWORD ChannelGetLengthNow(DWORD handle, bool* exact) override { return melodeck::ChannelGetLengthNow(handle, exact); }
  std::int64_t ChannelWrapCount(DWORD handle) override { return melodeck::ChannelWrapCount(handle); }
  std::shared_ptr<MediaGraph> CreateGraph() override { return std::make_shared<FilgraphManager>(); }
};

}  // namespace

MediaEngine& SystemMediaEngine() {
  // Built on the first call and shared by later ones until the program exits.
  static SystemEngine engine;
  return engine;
}

}  // namespace melodeck
