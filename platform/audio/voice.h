#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace melodeck::audio {

// The one output format: every source is converted to it before it reaches the mixer.
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * 2;  // 16-bit samples

// One source of the mixer. A producer thread decodes into a ring of blocks; the output
// callback reads them, counts the frames it consumed and so knows the audible position.
// Positions are frames at kSampleRate, 64-bit throughout.
//
// Threads:
// - producer (one thread): FreeBlock, Commit, WaitForSpace;
// - control (the GUI thread, holding MixerLock): SetState, Restart, CopyHistory;
// - output (the mixer, holding MixerLock): MixInto;
// - anyone: the readers (state, ended, AudiblePosition, Wraps) and Wake.
class Voice {
 public:
  static constexpr int kBlockFrames = 1024;
  static constexpr int kBlockCount = 64;  // about 1.5 s decoded ahead
  static constexpr int kPrimeBlocks = 2;  // what a start or seek waits for, so it never stutters
  static constexpr int kHistoryFrames = 4096;

  enum BlockFlag : uint32_t {
    kWrap = 1,  // first block of a new pass of a looping source
    kEnd = 2,   // last block: the voice has ended after it
  };
  struct Block {
    int64_t pos = 0;  // position of the first frame
    int32_t frames = 0;
    uint32_t epoch = 0;  // blocks of an older epoch (before a seek) are skipped
    uint32_t flags = 0;
    int16_t samples[kBlockFrames * kChannels];
  };
  enum class State { Stopped, Paused, Playing };

  // keepHistory: keep the last frames played (mono) for the spectrum.
  explicit Voice(bool keepHistory);
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  // Producer.
  Block* FreeBlock();  // the block to fill next, or nullptr while the ring is full
  void Commit();       // publishes the block FreeBlock returned
  // Sleeps until the output has freed half the ring, Wake is called or the timeout passes.
  void WaitForSpace(std::chrono::milliseconds timeout);

  // Anyone.
  void Wake();
  State state() const { return state_.load(std::memory_order_acquire); }
  bool ended() const { return ended_.load(std::memory_order_acquire); }
  int64_t AudiblePosition() const { return audible_.load(std::memory_order_acquire); }
  uint64_t Wraps() const { return wraps_.load(std::memory_order_acquire); }

  // Control, under MixerLock.
  void SetState(State s) { state_.store(s, std::memory_order_release); }
  // Drops everything queued and waits for blocks of `epoch`, which start at `pos`.
  void Restart(uint32_t epoch, int64_t pos);
  // The `count` mono samples that end `latency` frames before the newest one played.
  void CopyHistory(float* out, int count, int latency) const;

  // Output, under MixerLock: adds up to `frames` frames into acc (interleaved stereo).
  void MixInto(int32_t* acc, int frames, int latency);
  // Manual output only: waits until a playing voice has its next blocks decoded.
  void WaitUntilReady();

 private:
  bool Ready();  // drops stale blocks; true when primed data (or the end) is queued
  void Release();
  void AppendHistory(const int16_t* samples, int frames);  // nullptr: silence

  uint64_t Queued() const { return write_.load(std::memory_order_seq_cst) - read_.load(std::memory_order_seq_cst); }
  bool EndQueued() const;

  std::unique_ptr<Block[]> blocks_;
  std::atomic<uint64_t> write_{0};
  std::atomic<uint64_t> read_{0};
  // A sleeping side is woken in batches, when half the ring has changed hands: the producer
  // when half of it is free again, the manual output when half of it is decoded.
  std::atomic<bool> producerWaiting_{false};
  std::atomic<bool> consumerWaiting_{false};
  std::atomic<uint32_t> spaceSignal_{0};  // futex words
  std::atomic<uint32_t> dataSignal_{0};

  std::atomic<State> state_{State::Stopped};
  std::atomic<bool> ended_{false};
  std::atomic<int64_t> audible_{0};
  std::atomic<uint64_t> wraps_{0};

  // Owned by whoever holds MixerLock.
  uint32_t epoch_ = 0;
  int offset_ = 0;  // frames of the head block already played
  bool primed_ = false;
  int64_t consumed_ = 0;  // position of the next frame to play
  int64_t segmentStart_ = 0;
  std::unique_ptr<int16_t[]> history_;  // the last frames played, stereo
  uint64_t historyPos_ = 0;
};

}  // namespace melodeck::audio
