#pragma once

#include "platform/audio/decoder.h"
#include "platform/audio/voice.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace melodeck::audio {

// An audio file played through the mixer: a worker thread decodes ahead into the voice, so
// the caller's thread never waits for decoding. Positions and the length are frames at
// 44100 Hz. The length is exact: where the container only estimates it (MP3, WMA, a length
// taken from the bit rate), the worker counts the packets once, before the decoding gets
// near the end, and each pass then delivers exactly that many frames (a decoder that ends a
// little early is padded with silence; one that ends much earlier fixes the length there).
// All member functions are for one control thread.
class AudioStream {
 public:
  // Opens, probes and decodes the first frame at once: null when the file cannot be played.
  // loop: at its end the stream goes on from its start. keepHistory: for the spectrum.
  // opened: the file already opened with OpenMediaFile, when the caller has probed it.
  static std::unique_ptr<AudioStream> Open(const QString& path, bool loop, bool keepHistory,
                                           FormatContext opened = {});
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  void Play();
  void Pause();
  void Stop();  // like Pause: the position stays
  bool Playing() const { return voice_.state() == Voice::State::Playing; }
  // A stream without loop that has played to its end.
  bool Ended() const { return voice_.ended(); }

  // Moves to `frame`, kept inside [0, length); playing goes on from there.
  void Seek(int64_t frame);
  // Exact length. The first call may wait for the packet count started at Open.
  int64_t Length();
  // The length without waiting: the exact one once known (*exact true), else the estimate
  // (a length that only the first end can fix is not exact either).
  int64_t LengthNow(bool* exact);
  // What is being heard now (the output latency taken off).
  int64_t Position() const { return voice_.AudiblePosition(); }
  // How often a looping stream has started again from its beginning.
  uint64_t Wraps() const { return voice_.Wraps(); }
  // The last `count` mono samples heard (under MixerLock).
  void CopyHistory(float* out, int count, int latency) const { voice_.CopyHistory(out, count, latency); }

 private:
  struct SeekRequest {
    bool pending = false;
    int64_t target = 0;
    uint32_t epoch = 0;
  };

  AudioStream(const QString& path, bool loop, bool keepHistory);
  bool Prepare();
  void Run();
  void FillBlock(Voice::Block& block);
  bool FeedDecoder();
  void EndPass(Voice::Block& block);
  void Rewind(int64_t target);
  void CountLength();
  int64_t ScanFrames();
  void SetLength(int64_t frames, bool trusted);

  const QString path_;
  const bool loop_;
  Voice voice_;

  // Worker thread (and Open before it starts).
  FormatContext format_;
  int streamIndex_ = -1;
  int sourceRate_ = 0;
  AudioDecoder decoder_;
  Packet packet_;
  int64_t origin_ = 0;         // start time of the stream, in its time base
  int64_t firstPosition_ = 0;  // where the decoder's first frame lies on the stream's timestamps
  int64_t estimate_ = 0;       // the container's length, before counting
  bool needCount_ = false;
  uint32_t epoch_ = 0;
  int64_t pos_ = 0;
  bool passEnded_ = false;
  bool wrapNext_ = false;
  bool inputEnded_ = false;
  bool flushSent_ = false;

  // Shared between the control thread and the worker.
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable commands_;
  std::condition_variable lengthReady_;
  bool quit_ = false;
  SeekRequest seek_;
  bool lengthKnown_ = false;
  std::atomic<bool> lengthTrusted_{false};
  std::atomic<int64_t> length_{0};
  std::atomic<bool> stop_{false};

  // Control thread.
  uint32_t epochCounter_ = 0;
  bool fresh_ = true;  // nothing played since the stream was (re)started at 0
};

}  // namespace melodeck::audio
