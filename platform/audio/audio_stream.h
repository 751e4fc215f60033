#pragma once

#include "platform/audio/decoder.h"
#include "platform/audio/voice.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <thread>

namespace melodeck::audio {

// An audio file played through the mixer: a worker thread decodes ahead into the voice, so
// the caller's thread never waits for decoding. Positions and the length are frames at
// 44100 Hz. The length is exact: where the container only estimates it (MP3, WMA, a length
// taken from the bit rate), the worker counts the packets once, before the decoding gets
// near the end, and each pass then delivers exactly that many frames (a decoder that ends a
// little early is padded with silence; one that ends much earlier fixes the length there).
// The worker and what it reads belong to it alone: releasing the stream stops it at its next
// read and never waits for it, so a file on a share that has stopped answering cannot hold
// the caller (the worker ends, and frees the file, whenever its read returns).
// All member functions are for one control thread.
class AudioStream {
 public:
  // Opens, probes and decodes the first frame: null when the file cannot be played.
  // loop: at its end the stream goes on from its start. keepHistory: for the spectrum.
  // opened: the file already opened with OpenMediaFile, when the caller has probed it.
  // Prepare may run on any thread; Start (the voice joins the mixer, the worker starts) on the
  // control thread. Open is both.
  static std::unique_ptr<AudioStream> Prepare(const QString& path, bool loop, bool keepHistory,
                                              FormatContext opened = {});
  void Start();
  static std::unique_ptr<AudioStream> Open(const QString& path, bool loop, bool keepHistory,
                                           FormatContext opened = {});
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  void Play();
  void Pause();
  void Stop();  // like Pause: the position stays
  bool Playing() const;
  // A stream without loop that has played to its end.
  bool Ended() const;

  // Moves to `frame`, kept inside [0, length) once the length is known; playing goes on
  // from there.
  void Seek(int64_t frame);
  // Exact length. The first call may wait for the packet count started at Open.
  int64_t Length();
  // The length without waiting: the exact one once known (*exact true), else the estimate
  // (a length that only the first end can fix is not exact either).
  int64_t LengthNow(bool* exact);
  // What is being heard now (the output latency taken off).
  int64_t Position() const;
  // How often a looping stream has started again from its beginning.
  uint64_t Wraps() const;
  // The last `count` mono samples heard (under MixerLock).
  void CopyHistory(float* out, int count, int latency) const;

 private:
  struct Core;
  explicit AudioStream(std::shared_ptr<Core> core);

  std::shared_ptr<Core> core_;
  std::thread worker_;  // let go, not joined, at the end
  uint32_t epochCounter_ = 0;
  bool fresh_ = true;  // nothing played since the stream was (re)started at 0
};

}  // namespace melodeck::audio
