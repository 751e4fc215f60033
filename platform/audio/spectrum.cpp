/*
 * Computes magnitudes by windowing a block into in_, running a real FFT into out_ and taking each
 * bin's absolute value. The constructor prepares transform, window and buffers once; if any of
 * that fails, Magnitudes returns false. The buffers are reused, so one object must not serve two
 * threads at once.
 */
#include "platform/audio/spectrum.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <cmath>
#include <numbers>

namespace melodeck::audio {

Fft2048::Fft2048() {
  const float scale = 1.0f;
  av_tx_fn fn = nullptr;
  if (av_tx_init(&ctx_, &fn, AV_TX_FLOAT_RDFT, 0, kSize, &scale, 0) < 0) return;
  fn_ = fn;
  window_ = static_cast<float*>(av_malloc(sizeof(float) * kSize));
  in_ = static_cast<float*>(av_malloc(sizeof(float) * kSize));
  // A real transform of 2048 samples yields 1025 complex values; the last, at half the sample
  // rate, needs room but is not reported.
  out_ = static_cast<float*>(av_malloc(sizeof(AVComplexFloat) * (kBins + 1)));
  if (!window_ || !in_ || !out_) return;
  // The window sums to 1024, so its peak becomes 2 / 1024.
  double sum = 0;
  for (int n = 0; n < kSize; ++n) sum += 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / kSize);
  // Periodic Hann window with the magnitude scale folded in.
  for (int n = 0; n < kSize; ++n)
    window_[n] = static_cast<float>((0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / kSize)) * 2.0 / sum);
}

Fft2048::~Fft2048() {
  av_tx_uninit(&ctx_);
  av_free(window_);
  av_free(in_);
  av_free(out_);
}

bool Fft2048::Magnitudes(const float* in, float* out) {
  if (!fn_ || !window_ || !in_ || !out_) return false;
  for (int n = 0; n < kSize; ++n) in_[n] = in[n] * window_[n];
  fn_(ctx_, out_, in_, sizeof(float));
  const auto* bins = reinterpret_cast<const AVComplexFloat*>(out_);
  // hypotf's own sum in double precision, without its call per bin: the same magnitudes.
  for (int k = 0; k < kBins; ++k) {
    const double re = bins[k].re, im = bins[k].im;
    out[k] = static_cast<float>(std::sqrt(re * re + im * im));
  }
  return true;
}

}  // namespace melodeck::audio
