#pragma once

#include "platform/audio/voice.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace melodeck::audio {

// The one output device and its mixer. Music streams, sound effects and the sound of videos
// are voices mixed here; the output callback only reads their decoded blocks (no decoding,
// no allocation, no lock of ours). Voices are added and removed, started and stopped on the
// control thread under MixerLock, which excludes the callback for a moment.
class Mixer {
 public:
  static Mixer& Instance();

  // Opens SDL's default output device at 44100 Hz stereo 16-bit; false when none opens.
  bool Open();
  // Opens no device: Render pulls the mix instead (benchmarks).
  bool OpenManual();
  void Close();
  bool IsOpen() const { return open_.load(std::memory_order_acquire); }
  // Frames handed to the device that are not heard yet (the audible position lags by them).
  int LatencyFrames() const { return latency_; }

  // A voice stays registered until removed, across Close and Open.
  void Add(Voice* voice);
  void Remove(Voice* voice);

  void Lock();
  void Unlock();

  // Manual output: mixes the next frames, first waiting for any playing voice whose data is
  // still being decoded.
  void Render(int16_t* out, int frames);

 private:
  Mixer() = default;
  static void Callback(void* self, uint8_t* stream, int len);
  void Mix(int16_t* out, int frames);

  std::atomic<bool> open_{false};
  bool manual_ = false;
  uint32_t device_ = 0;
  int latency_ = 0;
  std::mutex manualMutex_;  // stands in for the device lock when no device runs
  std::vector<Voice*> voices_;
  std::vector<int32_t> acc_;
};

class MixerLock {
 public:
  MixerLock() { Mixer::Instance().Lock(); }
  ~MixerLock() { Mixer::Instance().Unlock(); }
  MixerLock(const MixerLock&) = delete;
  MixerLock& operator=(const MixerLock&) = delete;
};

}  // namespace melodeck::audio
