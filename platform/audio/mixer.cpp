/*
 * Mixes the registered voices into one 16-bit stereo stream, which SDL's callback pulls when a
 * device is open and Render pulls in manual mode. Both paths end in Mix, which needs the lock
 * held: SDL's device lock or manualMutex_. Do not open or close the mixer while holding MixerLock,
 * because device_ decides which of the two locks Lock and Unlock use.
 */
#include "platform/audio/mixer.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace melodeck::audio {

namespace {
constexpr int kDeviceFrames = 1024;
}

Mixer& Mixer::Instance() {
  // Never destroyed: graphs and streams may outlive static destruction order.
  static Mixer* mixer = new Mixer;
  return *mixer;
}

bool Mixer::Open() {
  if (IsOpen()) return false;
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Melodeck");
  // SDL would otherwise catch SIGINT and SIGTERM for an event queue nobody reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = kDeviceFrames;
  want.callback = &Mixer::Callback;
  want.userdata = this;
  // No allowed changes: SDL converts to whatever the hardware takes.
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  {
    std::lock_guard lock(manualMutex_);
    acc_.assign(static_cast<size_t>(std::max<int>(have.samples, kDeviceFrames)) * kChannels, 0);
    latency_ = have.samples;
    device_ = dev;
    manual_ = false;
  }
  open_.store(true, std::memory_order_release);
  // SDL opens the device paused, so the callback first runs here, after acc_ and latency_ are set.
  SDL_PauseAudioDevice(dev, 0);
  return true;
}

bool Mixer::OpenManual() {
  if (IsOpen()) return false;
  std::lock_guard lock(manualMutex_);
  acc_.assign(kDeviceFrames * kChannels, 0);
  latency_ = 0;
  manual_ = true;
  open_.store(true, std::memory_order_release);
  return true;
}

void Mixer::Close() {
  if (!IsOpen()) return;
  if (device_) {
    SDL_CloseAudioDevice(device_);  // waits for the callback to finish
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::lock_guard lock(manualMutex_);
  device_ = 0;
  manual_ = false;
  latency_ = 0;
  open_.store(false, std::memory_order_release);
}

void Mixer::Lock() {
  if (device_)
    SDL_LockAudioDevice(device_);
  else
    manualMutex_.lock();
}

void Mixer::Unlock() {
  if (device_)
    SDL_UnlockAudioDevice(device_);
  else
    manualMutex_.unlock();
}

void Mixer::Add(Voice* voice) {
  MixerLock lock;
  voices_.push_back(voice);
}

// Once this returns, the mixer no longer touches the voice, so its owner may destroy it. An
// unregistered voice is ignored.
void Mixer::Remove(Voice* voice) {
  MixerLock lock;
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::Callback(void* self, uint8_t* stream, int len) {
  // SDL holds the device lock around this call.
  static_cast<Mixer*>(self)->Mix(reinterpret_cast<int16_t*>(stream), len / kBytesPerFrame);
}

void Mixer::Mix(int16_t* out, int frames) {
  // acc_ must not be empty here, or the loop would never advance. Longer requests are mixed in
  // several rounds.
  const int chunk = static_cast<int>(acc_.size() / kChannels);
  while (frames > 0) {
    const int n = std::min(frames, chunk);
    int32_t* acc = acc_.data();
    std::memset(acc, 0, sizeof(int32_t) * n * kChannels);
    for (Voice* v : voices_) v->MixInto(acc, n, latency_);
    // Voices are summed in 32 bits and clipped only at the end: 30000 + 10000 gives 40000, written
    // as 32767.
    for (int i = 0; i < n * kChannels; ++i) out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
    out += n * kChannels;
    frames -= n;
  }
}

void Mixer::Render(int16_t* out, int frames) {
  std::lock_guard lock(manualMutex_);
  if (!manual_) {
    std::memset(out, 0, sizeof(int16_t) * frames * kChannels);
    return;
  }
  // The lock stays held while waiting, so a producer must be able to decode and commit without
  // taking MixerLock.
  for (Voice* v : voices_) v->WaitUntilReady();
  Mix(out, frames);
}

}  // namespace melodeck::audio
