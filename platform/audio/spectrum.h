#pragma once

#include <cstddef>

extern "C" {
struct AVTXContext;
}

namespace melodeck::audio {

// Magnitudes of a 2048-point FFT (libavutil's av_tx) of a Hann-windowed block of mono
// samples in [-1, 1]. Scale: 2 |X(k)| / sum of the window, so that a full-scale sine centred
// on bin k reads 1.0 there, and silence reads 0. Bin k stands for k × 44100 / 2048 Hz.
class Fft2048 {
 public:
  static constexpr int kSize = 2048;
  static constexpr int kBins = 1024;

  Fft2048();
  ~Fft2048();
  Fft2048(const Fft2048&) = delete;
  Fft2048& operator=(const Fft2048&) = delete;

  // in: kSize samples; out: kBins magnitudes (bins 0 to 1023). False when av_tx is unusable.
  bool Magnitudes(const float* in, float* out);

 private:
  AVTXContext* ctx_ = nullptr;
  void (*fn_)(AVTXContext*, void*, void*, std::ptrdiff_t) = nullptr;
  float* window_ = nullptr;
  float* in_ = nullptr;
  float* out_ = nullptr;  // kBins + 1 complex values
};

}  // namespace melodeck::audio
