/*
 * Keeps a table of playing streams under integer handles and translates between the callers' bytes
 * and the streams' frames. Most calls on a handle go through OnStream, which looks the stream up
 * and runs a small lambda on it under the library's mutex. BASS_Init has to open the mixer before
 * a stream can be created. A new stream is opened without the mutex, then started and entered in
 * the table under it.
 */
#include "platform/audio/bass.h"

#include "platform/audio/audio_stream.h"
#include "platform/audio/mixer.h"
#include "platform/audio/open_waiting.h"
#include "platform/audio/spectrum.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace melodeck {

namespace {

using audio::AudioStream;
using audio::kBytesPerFrame;
using audio::kSampleRate;

struct Library {
  // Guards the three fields below.
  std::mutex mutex;
  DWORD nextHandle = 1;
  std::map<DWORD, std::unique_ptr<AudioStream>> streams;
  std::unique_ptr<audio::Fft2048> fft;
};

Library& Lib() {
  static Library* library = new Library;  // never destroyed, like the mixer
  return *library;
}

// The map keeps ownership: the pointer holds only while the caller has the mutex, since
// BASS_StreamFree and BASS_Free destroy streams under it.
AudioStream* Find(Library& lib, DWORD handle) {
  const auto it = lib.streams.find(handle);
  return it == lib.streams.end() ? nullptr : it->second.get();
}

// f on the stream of handle, or `failed` for 0 and stale handles.
template <typename Result, typename F>
Result OnStream(DWORD handle, Result failed, F&& f) {
  Library& lib = Lib();
  // Held while f runs, so f must not call a function here that locks again: std::mutex is not
  // recursive.
  std::lock_guard lock(lib.mutex);
  AudioStream* s = Find(lib, handle);
  return s ? f(*s) : failed;
}

}  // namespace

DWORD BASS_GetVersion() { return 0x02040000; }

BOOL BASS_Init(int device, DWORD /*freq*/, DWORD /*flags*/, void* /*win*/, const void* /*clsid*/) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  if (device != -1) return 0;
  return audio::Mixer::Instance().Open() ? 1 : 0;
}

BOOL BASS_Free() {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  // Streams go before the mixer closes, as each destructor takes its voice out of the mixer.
  // nextHandle is kept, so handles from before a restart do not match new streams straight away.
  lib.streams.clear();
  lib.fft.reset();
  audio::Mixer& mixer = audio::Mixer::Instance();
  if (!mixer.IsOpen()) return 0;
  mixer.Close();
  return 1;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags) {
  Library& lib = Lib();
  if (!audio::Mixer::Instance().IsOpen() || mem || !file || offset || length) return 0;
  const QString path = (flags & BASS_UNICODE) ? QString::fromUtf16(static_cast<const char16_t*>(file))
                                              : QString::fromUtf8(static_cast<const char*>(file));
  // Opened off this thread, which may let its events through meanwhile: the library's lock
  // is not held while it waits.
  const bool loop = flags & BASS_SAMPLE_LOOP;
  // The last argument keeps the sample history that BASS_ChannelGetData reads.
  std::unique_ptr<AudioStream> stream =
      audio::OpenOffThread<AudioStream>([path, loop] { return AudioStream::Prepare(path, loop, true); });
  std::lock_guard lock(lib.mutex);
  // Asked again because BASS_Free may have run among the events let through during the wait.
  if (!stream || !audio::Mixer::Instance().IsOpen()) return 0;
  stream->Start();
  DWORD handle;
  // After 0xFFFFFFFF the counter goes to 1, as 0 means failure; handles still in the table are
  // skipped.
  do {
    handle = lib.nextHandle++;
    if (lib.nextHandle == 0) lib.nextHandle = 1;
  } while (lib.streams.count(handle));
  lib.streams.emplace(handle, std::move(stream));
  return handle;
}

BOOL BASS_StreamFree(HSTREAM handle) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  return lib.streams.erase(handle) ? 1 : 0;
}

BOOL BASS_MusicFree(HMUSIC /*handle*/) { return 0; }

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
  return OnStream(handle, BOOL{0}, [restart](AudioStream& s) {
    // Seek(0) returns early on a stream still queued from its start, so a restart then discards no
    // decoded sound.
    if (restart || s.Ended()) s.Seek(0);
    s.Play();
    return BOOL{1};
  });
}

BOOL BASS_ChannelStop(DWORD handle) {
  return OnStream(handle, BOOL{0}, [](AudioStream& s) {
    s.Stop();
    return BOOL{1};
  });
}

BOOL BASS_ChannelPause(DWORD handle) {
  return OnStream(handle, BOOL{0}, [](AudioStream& s) {
    s.Pause();
    return BOOL{1};
  });
}

QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode) {
  if (mode != BASS_POS_BYTE) return BASS_ERROR_QWORD;
  return OnStream(handle, BASS_ERROR_QWORD,
                  [](AudioStream& s) { return static_cast<QWORD>(s.Length()) * kBytesPerFrame; });
}

QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode) {
  if (mode != BASS_POS_BYTE) return BASS_ERROR_QWORD;
  return OnStream(handle, BASS_ERROR_QWORD,
                  [](AudioStream& s) { return static_cast<QWORD>(s.Position()) * kBytesPerFrame; });
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode) {
  if (mode != BASS_POS_BYTE) return 0;
  return OnStream(handle, BOOL{0}, [pos](AudioStream& s) {
    // Position 10 gives frame 2. The quotient stays below 2^62, so the cast cannot turn negative.
    s.Seek(static_cast<int64_t>(std::min<QWORD>(pos / kBytesPerFrame, INT64_MAX)));
    return BOOL{1};
  });
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos) {
  // The handle is only checked for being valid. 176402 bytes are 44100 whole frames, so 1.0.
  return OnStream(handle, -1.0,
                  [pos](AudioStream&) { return static_cast<double>(pos / kBytesPerFrame) / kSampleRate; });
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double seconds) {
  return OnStream(handle, BASS_ERROR_QWORD, [seconds](AudioStream&) {
    // Written this way round so that NaN gives 0 too.
    if (!(seconds > 0)) return QWORD{0};
    // The cap of 2^60 frames keeps the product within 64 bits; 0.5 seconds gives 22050 frames,
    // 88200 bytes.
    return static_cast<QWORD>(std::floor(std::min(seconds * kSampleRate, 0x1p60))) * kBytesPerFrame;
  });
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mutex);
  AudioStream* s = Find(lib, handle);
  if (!s || !buffer || length != BASS_DATA_FFT2048) return ~DWORD{0};
  float samples[audio::Fft2048::kSize] = {};
  {
    // Taken after the library's mutex, the same order as in BASS_ChannelPlay; the reverse order
    // elsewhere could deadlock. A stream that is not playing leaves the samples at zero.
    audio::MixerLock mixerLock;
    if (s->Playing() && !s->Ended())
      s->CopyHistory(samples, audio::Fft2048::kSize, audio::Mixer::Instance().LatencyFrames());
  }
  auto* out = static_cast<float*>(buffer);
  if (!lib.fft) lib.fft = std::make_unique<audio::Fft2048>();
  if (!lib.fft->Magnitudes(samples, out)) std::fill_n(out, audio::Fft2048::kBins, 0.0f);
  return audio::Fft2048::kSize * kBytesPerFrame;
}

QWORD ChannelGetLengthNow(DWORD handle, bool* exact) {
  // Stays false for a bad handle, where the lambda does not run.
  bool known = false;
  const QWORD length = OnStream(handle, BASS_ERROR_QWORD, [&known](AudioStream& s) {
    return static_cast<QWORD>(s.LengthNow(&known)) * kBytesPerFrame;
  });
  if (exact) *exact = known;
  return length;
}

int64_t ChannelWrapCount(DWORD handle) {
  return OnStream(handle, int64_t{-1}, [](AudioStream& s) { return static_cast<int64_t>(s.Wraps()); });
}

}  // namespace melodeck
