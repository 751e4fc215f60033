/*
 * Passes decoded blocks from a producer thread to the mixer through a ring that needs no mutex,
 * and derives the audible position from what was mixed. The producer fills the block from
 * FreeBlock and publishes it with Commit; MixInto plays it and Release hands the slot back. Epochs
 * separate blocks queued before a seek from those after it. A side that runs out of work sleeps on
 * a futex and is woken in batches.
 */
#include "platform/audio/voice.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace melodeck::audio {

namespace {

// May return early, on a signal or when the word no longer equals expected, so callers must check
// their condition again.
void FutexWait(std::atomic<uint32_t>& word, uint32_t expected, std::chrono::milliseconds timeout) {
  timespec t{};
  t.tv_sec = timeout.count() / 1000;
  t.tv_nsec = (timeout.count() % 1000) * 1000000;
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, &t, nullptr, 0);
}

void FutexWake(std::atomic<uint32_t>& word) {
  // Changing the word first keeps a thread that read the old value from falling asleep after this
  // wake.
  word.fetch_add(1, std::memory_order_seq_cst);
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

}  // namespace

Voice::Voice(bool keepHistory) : blocks_(new Block[kBlockCount]) {
  if (keepHistory) {
    history_.reset(new int16_t[kHistoryFrames * kChannels]);
    std::fill_n(history_.get(), kHistoryFrames * kChannels, int16_t{0});
  }
}

Voice::Block* Voice::FreeBlock() {
  // Both counters only grow, and the slot is the remainder. With write 70 and read 6 all 64 blocks
  // are taken; at read 7, slot 6 is free again.
  const uint64_t w = write_.load(std::memory_order_relaxed);
  if (w - read_.load(std::memory_order_seq_cst) >= kBlockCount) return nullptr;
  return &blocks_[w % kBlockCount];
}

bool Voice::EndQueued() const {
  const uint64_t w = write_.load(std::memory_order_acquire);
  for (uint64_t i = read_.load(std::memory_order_relaxed); i < w; ++i)
    if (blocks_[i % kBlockCount].flags & kEnd) return true;
  return false;
}

void Voice::Commit() {
  const uint64_t w = write_.load(std::memory_order_relaxed) + 1;
  const bool end = blocks_[(w - 1) % kBlockCount].flags & kEnd;
  write_.store(w, std::memory_order_seq_cst);
  // The block is published before the flag is read, while the waiter sets the flag before it
  // checks the ring, so at least one side sees the other. An end block wakes at once, since half a
  // ring may never follow it.
  if (consumerWaiting_.load(std::memory_order_seq_cst) &&
      (end || w - read_.load(std::memory_order_seq_cst) >= kBlockCount / 2) && consumerWaiting_.exchange(false))
    FutexWake(dataSignal_);
}

void Voice::WaitForSpace(std::chrono::milliseconds timeout) {
  // The signal is read before the ring is checked: a wake in between changes the word, and the
  // wait returns at once.
  const uint32_t signal = spaceSignal_.load(std::memory_order_seq_cst);
  producerWaiting_.store(true, std::memory_order_seq_cst);
  if (Queued() < kBlockCount) {
    producerWaiting_.store(false);
    return;
  }
  FutexWait(spaceSignal_, signal, timeout);
  producerWaiting_.store(false);
}

void Voice::Wake() { FutexWake(spaceSignal_); }

void Voice::Release() {
  read_.store(read_.load(std::memory_order_relaxed) + 1, std::memory_order_seq_cst);
  offset_ = 0;
  if (producerWaiting_.load(std::memory_order_seq_cst) && Queued() <= kBlockCount / 2 &&
      producerWaiting_.exchange(false))
    FutexWake(spaceSignal_);
}

void Voice::Restart(uint32_t epoch, int64_t pos) {
  // The producer may still commit blocks of the old epoch after this; Ready and MixInto discard
  // them.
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
  // The end flag counts as primed too, otherwise a sound of a single block would never start.
  return primed_ = w - read_.load(std::memory_order_relaxed) >= static_cast<uint64_t>(kPrimeBlocks) || EndQueued();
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
        // The block's own position replaces the running count, so jumps in the source are
        // followed.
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
  // Missing frames enter the history as silence, which keeps it in step with the output.
  if (history_ && done < frames) AppendHistory(nullptr, frames - done);
  // With latency 1024, consumed_ 5000 is heard as 3976. Just after a start or wrap the result is
  // held at segmentStart_, so it never falls before the segment. Once ended, the full position is
  // reported without the lag.
  const int64_t audible = ended_.load(std::memory_order_relaxed) ? consumed_ : std::max(segmentStart_, consumed_ - latency);
  audible_.store(audible, std::memory_order_release);
}

void Voice::WaitUntilReady() {
  // Enough for the next pull: two blocks (one may be half played) or the end. When that is
  // missing, the producer wakes this side once half the ring is decoded again.
  auto enough = [this] { return Ready() && (Queued() >= 2 || EndQueued()); };
  while (state_.load() == State::Playing && !ended_.load() && !enough()) {
    const uint32_t signal = dataSignal_.load(std::memory_order_seq_cst);
    consumerWaiting_.store(true, std::memory_order_seq_cst);
    if (enough()) {
      consumerWaiting_.store(false);
      return;
    }
    // The timeout makes the loop look at state and ring again at least every 100 ms or so, even
    // without a wake.
    FutexWait(dataSignal_, signal, std::chrono::milliseconds(100));
    consumerWaiting_.store(false);
  }
}

void Voice::AppendHistory(const int16_t* samples, int frames) {
  while (frames > 0) {
    const int at = static_cast<int>(historyPos_ % kHistoryFrames);
    // A run stops at the end of the ring: 300 frames at slot 4000 are stored as 96 there and 204
    // from slot 0.
    const int n = std::min(frames, kHistoryFrames - at);
    int16_t* dst = history_.get() + at * kChannels;
    if (samples) {
      std::memcpy(dst, samples, static_cast<size_t>(n) * kBytesPerFrame);
      samples += n * kChannels;
    } else {
      std::memset(dst, 0, static_cast<size_t>(n) * kBytesPerFrame);
    }
    historyPos_ += n;
    frames -= n;
  }
}

void Voice::CopyHistory(float* out, int count, int latency) const {
  if (!history_) {
    std::fill_n(out, count, 0.0f);
    return;
  }
  constexpr float kScale = 0.5f / 32768.0f;  // the two channels mixed to mono, in [-1, 1]
  // count must not exceed kHistoryFrames. For 2048 samples the latency is limited to 2048, as
  // older frames are already overwritten.
  latency = std::clamp(latency, 0, kHistoryFrames - count);
  const int64_t start = static_cast<int64_t>(historyPos_) - latency - count;
  // Before the first frame: silence. Then the ring from its slot of `start`, in at most two
  // runs (the mixer waits meanwhile, so no division per frame).
  int i = int(std::clamp<int64_t>(-start, 0, count));
  std::fill_n(out, i, 0.0f);
  // With historyPos_ 10000, latency 1024 and count 2048, start is 6928, which is slot 2832: 1264
  // frames are read there and 784 from slot 0.
  int at = i < count ? int((start + i) % kHistoryFrames) : 0;
  while (i < count) {
    const int run = std::min(count - i, kHistoryFrames - at);
    const int16_t* slot = history_.get() + at * kChannels;
    for (int k = 0; k < run; ++k, slot += kChannels) out[i + k] = (slot[0] + slot[1]) * kScale;
    i += run;
    at = 0;
  }
}

}  // namespace melodeck::audio
