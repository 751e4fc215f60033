#include "platform/audio/voice.h"

#include <algorithm>
#include <cstring>

namespace melodeck::audio {

Voice::Voice(bool keepHistory) : blocks_(new Block[kBlockCount]) {
  if (keepHistory) {
    history_.reset(new float[kHistoryFrames]);
    std::fill_n(history_.get(), kHistoryFrames, 0.0f);
  }
}

Voice::Block* Voice::FreeBlock() {
  const uint64_t w = write_.load(std::memory_order_relaxed);
  if (w - read_.load(std::memory_order_seq_cst) >= kBlockCount) return nullptr;
  return &blocks_[w % kBlockCount];
}

void Voice::Commit() {
  write_.store(write_.load(std::memory_order_relaxed) + 1, std::memory_order_seq_cst);
  if (consumerWaiting_.exchange(false, std::memory_order_seq_cst)) data_.release();
}

void Voice::WaitForSpace(std::chrono::milliseconds timeout) {
  producerWaiting_.store(true, std::memory_order_seq_cst);
  if (write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_seq_cst) < kBlockCount) {
    producerWaiting_.store(false);
    return;
  }
  (void)space_.try_acquire_for(timeout);
  producerWaiting_.store(false);
}

void Voice::Wake() { space_.release(); }

void Voice::Release() {
  read_.store(read_.load(std::memory_order_relaxed) + 1, std::memory_order_seq_cst);
  offset_ = 0;
  if (producerWaiting_.exchange(false, std::memory_order_seq_cst)) space_.release();
}

void Voice::Restart(uint32_t epoch, int64_t pos) {
  epoch_ = epoch;
  while (read_.load(std::memory_order_relaxed) != write_.load(std::memory_order_acquire)) Release();
  offset_ = 0;
  primed_ = false;
  consumed_ = segmentStart_ = pos;
  audible_.store(pos, std::memory_order_release);
  ended_.store(false, std::memory_order_release);
}

bool Voice::Ready() {
  uint64_t w = write_.load(std::memory_order_acquire);
  while (read_.load(std::memory_order_relaxed) != w && blocks_[read_.load(std::memory_order_relaxed) % kBlockCount].epoch != epoch_)
    Release();
  if (primed_) return true;
  const uint64_t r = read_.load(std::memory_order_relaxed);
  if (w - r >= static_cast<uint64_t>(kPrimeBlocks)) return primed_ = true;
  for (uint64_t i = r; i < w; ++i)
    if (blocks_[i % kBlockCount].flags & kEnd) return primed_ = true;
  return false;
}

void Voice::MixInto(int32_t* acc, int frames, int latency) {
  if (state_.load(std::memory_order_relaxed) != State::Playing || ended_.load(std::memory_order_relaxed)) return;
  int done = 0;
  if (Ready()) {
    while (done < frames) {
      const uint64_t r = read_.load(std::memory_order_relaxed);
      if (r == write_.load(std::memory_order_acquire)) {
        primed_ = false;  // underrun: wait for a little data again rather than stutter
        break;
      }
      const Block& b = blocks_[r % kBlockCount];
      if (b.epoch != epoch_) {
        Release();
        continue;
      }
      if (offset_ == 0) {
        if (b.flags & kWrap) {
          wraps_.fetch_add(1, std::memory_order_acq_rel);
          segmentStart_ = b.pos;
        }
        consumed_ = b.pos;
      }
      const int n = std::min(b.frames - offset_, frames - done);
      const int16_t* src = b.samples + offset_ * kChannels;
      int32_t* dst = acc + done * kChannels;
      for (int i = 0; i < n * kChannels; ++i) dst[i] += src[i];
      if (history_) AppendHistory(src, n);
      offset_ += n;
      done += n;
      consumed_ += n;
      if (offset_ >= b.frames) {
        const bool end = b.flags & kEnd;
        Release();
        if (end) {
          ended_.store(true, std::memory_order_release);
          break;
        }
      }
    }
  }
  if (history_ && done < frames) AppendSilence(frames - done);
  const int64_t audible = ended_.load(std::memory_order_relaxed) ? consumed_ : std::max(segmentStart_, consumed_ - latency);
  audible_.store(audible, std::memory_order_release);
}

void Voice::WaitUntilReady(const std::atomic<bool>& stop) {
  while (!stop.load() && state_.load() == State::Playing && !ended_.load()) {
    consumerWaiting_.store(true, std::memory_order_seq_cst);
    if (Ready()) {
      consumerWaiting_.store(false);
      return;
    }
    (void)data_.try_acquire_for(std::chrono::milliseconds(100));
  }
}

void Voice::AppendHistory(const int16_t* samples, int frames) {
  constexpr float kScale = 0.5f / 32768.0f;
  for (int i = 0; i < frames; ++i)
    history_[historyPos_++ % kHistoryFrames] = (samples[2 * i] + samples[2 * i + 1]) * kScale;
}

void Voice::AppendSilence(int frames) {
  for (int i = 0; i < frames; ++i) history_[historyPos_++ % kHistoryFrames] = 0.0f;
}

void Voice::CopyHistory(float* out, int count, int latency) const {
  if (!history_) {
    std::fill_n(out, count, 0.0f);
    return;
  }
  latency = std::clamp(latency, 0, kHistoryFrames - count);
  const int64_t end = static_cast<int64_t>(historyPos_) - latency;
  for (int i = 0; i < count; ++i) {
    const int64_t p = end - count + i;
    out[i] = p < 0 ? 0.0f : history_[p % kHistoryFrames];
  }
}

}  // namespace melodeck::audio
