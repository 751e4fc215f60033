#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" {
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
}

namespace melodeck::audio {

struct FormatContextDeleter {
  void operator()(AVFormatContext* ctx) const;
};
using FormatContext = std::unique_ptr<AVFormatContext, FormatContextDeleter>;

struct PacketDeleter {
  void operator()(AVPacket* packet) const;
};
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
Packet MakePacket();

// Opens a media file and reads its stream information. Only the local file protocol is
// allowed, so a file name can never be taken for a URL or make FFmpeg open anything but
// local files. Null when the file cannot be opened or probed. Once `stop` is set (it must
// outlive the context), every further read of the context fails at once instead of waiting
// for the file: the way to let go of a file on a share that has stopped answering.
FormatContext OpenMediaFile(const QString& path, const std::atomic<bool>* stop = nullptr);
// The same for a context already open.
void InterruptOn(AVFormatContext* ctx, const std::atomic<bool>* stop);

// The audio stream that plays, or -1: the best audio stream with a known rate and layout.
int FindAudioStream(AVFormatContext* ctx);

// Decodes one audio stream and converts it to 44100 Hz stereo 16-bit. Packets go in with
// Send; converted frames come out with Receive. Positions are frames at 44100 Hz on the
// stream's timestamps, counted from `origin` (in the stream's time base).
class AudioDecoder {
 public:
  static constexpr int64_t kUnknown = INT64_MIN;

  AudioDecoder() = default;
  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  bool Open(const AVStream* stream, int64_t origin);
  // One packet in (nullptr: the input has ended; the decoder drains). A packet the decoder
  // refuses is dropped.
  void Send(const AVPacket* packet);
  // Up to maxFrames converted frames into out; 0 when more input is needed or all drained.
  int Receive(int16_t* out, int maxFrames);
  // Decodes until converted frames wait to be received; false when more input is needed
  // first (or everything has been drained).
  bool Ready();
  // Everything sent has come out, after Send(nullptr).
  bool Drained() const { return drained_ && PendingFrames() == 0; }
  // Position of the next frame Receive returns, once known.
  int64_t NextPosition() const { return base_ == kUnknown ? kUnknown : base_ + emitted_; }
  // After a seek of the demuxer: forgets all state; output starts at position `from`
  // (frames before it are dropped), or wherever the stream resumes when that is later.
  void Reset(int64_t from);

 private:
  int PendingFrames() const { return static_cast<int>(pendingEnd_ - pendingBegin_); }
  bool Pump();  // decodes one frame into the pending output; false when none is ready
  bool Configure(const AVFrame* frame);
  void Convert(const AVFrame* frame);
  void Flush();

  AVCodecContext* ctx_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVFrame* frame_ = nullptr;
  int timeBaseNum_ = 1;
  int timeBaseDen_ = 1;
  int64_t origin_ = 0;
  int inRate_ = 0;
  int inFormat_ = -1;
  int inChannels_ = 0;
  uint64_t inLayoutMask_ = 0;
  std::vector<int16_t> pending_;
  size_t pendingBegin_ = 0;
  size_t pendingEnd_ = 0;
  int64_t dropBefore_ = kUnknown;
  int64_t base_ = kUnknown;
  int64_t emitted_ = 0;
  bool eofSent_ = false;
  bool drained_ = false;
};

}  // namespace melodeck::audio
