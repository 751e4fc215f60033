#include "platform/audio/audio_stream.h"

#include "platform/audio/mixer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace melodeck::audio {

namespace {
// A decoder that ends at most this much before the counted length is padded with silence
// (codec priming, WMA's last frame); one that ends earlier is taken at its word.
constexpr int64_t kPadLimit = kSampleRate / 2;
// Without an exact length, decoding stops this far before the estimated end to count first.
constexpr int64_t kCountMargin = kSampleRate;
// Packets tried at open before a file that yields no sound is given up.
constexpr int kPrimePackets = 500;

bool LengthIsEstimated(const AVFormatContext* ctx, const AVStream* st) {
  switch (st->codecpar->codec_id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
      return true;  // the Xing header counts frames with the encoder's delay and padding
    default:
      break;
  }
  if (std::strcmp(ctx->iformat->name, "asf") == 0) return true;  // WMA headers include the preroll
  return ctx->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
}
}  // namespace

// Everything the worker touches. The worker holds it too, so it outlives a stream released
// while a read has stalled.
struct AudioStream::Core {
  Core(const QString& path, bool loop, bool keepHistory)
      : path_(path), loop_(loop), voice_(keepHistory), packet_(MakePacket()) {}

  bool Prepare();
  void Run();
  void FillBlock(Voice::Block& block);
  bool FeedDecoder();
  void EndPass(Voice::Block& block);
  void Rewind(int64_t target);
  void CountLength();
  int64_t ScanFrames();
  void SetLength(int64_t frames, bool trusted);
  void Quit();

  struct SeekRequest {
    bool pending = false;
    int64_t target = 0;
    uint32_t epoch = 0;
  };

  const QString path_;
  const bool loop_;
  Voice voice_;

  // Worker thread (and Prepare before it starts).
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
  std::mutex mutex_;
  std::condition_variable commands_;
  std::condition_variable lengthReady_;
  bool quit_ = false;
  SeekRequest seek_;
  bool lengthKnown_ = false;
  std::atomic<bool> lengthTrusted_{false};
  std::atomic<int64_t> length_{0};
  std::atomic<bool> stop_{false};  // also fails every further read of the file at once
};

AudioStream::AudioStream(std::shared_ptr<Core> core) : core_(std::move(core)) {}

std::unique_ptr<AudioStream> AudioStream::Prepare(const QString& path, bool loop, bool keepHistory,
                                                  FormatContext opened) {
  auto core = std::make_shared<Core>(path, loop, keepHistory);
  core->format_ = std::move(opened);
  if (!core->Prepare()) return nullptr;
  return std::unique_ptr<AudioStream>(new AudioStream(std::move(core)));
}

void AudioStream::Start() {
  if (worker_.joinable()) return;
  Mixer::Instance().Add(&core_->voice_);
  worker_ = std::thread([core = core_] { core->Run(); });
}

std::unique_ptr<AudioStream> AudioStream::Open(const QString& path, bool loop, bool keepHistory,
                                              FormatContext opened) {
  std::unique_ptr<AudioStream> s = Prepare(path, loop, keepHistory, std::move(opened));
  if (s) s->Start();
  return s;
}

bool AudioStream::Core::Prepare() {
  if (!packet_) return false;
  if (format_)
    InterruptOn(format_.get(), &stop_);
  else
    format_ = OpenMediaFile(path_, &stop_);
  if (!format_) return false;
  streamIndex_ = FindAudioStream(format_.get());
  if (streamIndex_ < 0) return false;
  const AVStream* st = format_->streams[streamIndex_];
  sourceRate_ = st->codecpar->sample_rate;
  origin_ = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
  if (!decoder_.Open(st, origin_)) return false;

  // The first sound, so that a file that opens but does not decode fails here.
  for (int packets = 0; !decoder_.Ready(); ++packets)
    if (decoder_.Drained() || packets > kPrimePackets || !FeedDecoder()) return false;
  firstPosition_ = std::max<int64_t>(0, decoder_.NextPosition());

  if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
    estimate_ = av_rescale_q(st->duration, st->time_base, AVRational{1, kSampleRate});
  else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
    estimate_ = av_rescale(format_->duration, kSampleRate, AV_TIME_BASE);
  needCount_ = estimate_ <= 0 || LengthIsEstimated(format_.get(), st);
  if (!needCount_) SetLength(estimate_, true);
  return true;
}

void AudioStream::Core::Quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  stop_ = true;
  commands_.notify_all();
  lengthReady_.notify_all();
  voice_.Wake();
}

AudioStream::~AudioStream() {
  Mixer::Instance().Remove(&core_->voice_);
  core_->Quit();
  // Not joined: a worker whose read has stalled ends (and frees the core) when the read
  // returns; every read after this one fails at once.
  if (worker_.joinable()) worker_.detach();
}

void AudioStream::Play() {
  MixerLock lock;
  core_->voice_.SetState(Voice::State::Playing);
  fresh_ = false;
}

void AudioStream::Pause() {
  MixerLock lock;
  core_->voice_.SetState(Voice::State::Paused);
}

void AudioStream::Stop() {
  MixerLock lock;
  core_->voice_.SetState(Voice::State::Stopped);
}

bool AudioStream::Playing() const { return core_->voice_.state() == Voice::State::Playing; }
bool AudioStream::Ended() const { return core_->voice_.ended(); }
int64_t AudioStream::Position() const { return core_->voice_.AudiblePosition(); }
uint64_t AudioStream::Wraps() const { return core_->voice_.Wraps(); }
void AudioStream::CopyHistory(float* out, int count, int latency) const {
  core_->voice_.CopyHistory(out, count, latency);
}

void AudioStream::Seek(int64_t frame) {
  Core& c = *core_;
  frame = std::max<int64_t>(0, frame);
  if (frame > 0) {
    // Kept inside a known length; a length still being counted is not waited for (the
    // worker ends the pass should the target lie past the end).
    std::lock_guard lock(c.mutex_);
    if (c.lengthKnown_) frame = std::min(frame, std::max<int64_t>(0, c.length_.load() - 1));
  }
  if (frame == 0 && fresh_) return;  // already queued from the start
  const uint32_t epoch = ++epochCounter_;
  {
    MixerLock lock;
    c.voice_.Restart(epoch, frame);
  }
  {
    std::lock_guard lock(c.mutex_);
    c.seek_ = Core::SeekRequest{true, frame, epoch};
  }
  c.commands_.notify_all();
  c.voice_.Wake();
  // Only a stream that does not play stays where the seek put it.
  fresh_ = frame == 0 && !Playing();
}

int64_t AudioStream::Length() {
  Core& c = *core_;
  std::unique_lock lock(c.mutex_);
  c.lengthReady_.wait(lock, [&c] { return c.lengthKnown_ || c.quit_; });
  return c.length_.load();
}

int64_t AudioStream::LengthNow(bool* exact) {
  Core& c = *core_;
  std::lock_guard lock(c.mutex_);
  *exact = c.lengthKnown_ && c.lengthTrusted_;
  return c.lengthKnown_ ? c.length_.load() : c.estimate_;
}

void AudioStream::Core::SetLength(int64_t frames, bool trusted) {
  std::lock_guard lock(mutex_);
  length_ = std::max<int64_t>(0, frames);
  lengthTrusted_ = trusted;
  lengthKnown_ = true;
  lengthReady_.notify_all();
}

void AudioStream::Core::Run() {
  while (true) {
    SeekRequest request;
    {
      std::unique_lock lock(mutex_);
      if (passEnded_ && !needCount_) commands_.wait(lock, [this] { return quit_ || seek_.pending; });
      if (quit_) break;
      request = std::exchange(seek_, SeekRequest{});
    }
    if (request.pending) {
      epoch_ = request.epoch;
      pos_ = request.target;
      passEnded_ = wrapNext_ = false;
      Rewind(request.target);
    }
    if (needCount_ && (passEnded_ || pos_ + Voice::kBlockFrames > estimate_ - kCountMargin)) {
      CountLength();
      continue;
    }
    if (passEnded_) continue;
    Voice::Block* block = voice_.FreeBlock();
    if (!block) {
      // Decoded far enough ahead: the moment to count, or to wait.
      if (needCount_)
        CountLength();
      else
        voice_.WaitForSpace(std::chrono::milliseconds(250));
      continue;
    }
    FillBlock(*block);
    voice_.Commit();
  }
}

void AudioStream::Core::FillBlock(Voice::Block& block) {
  block.epoch = epoch_;
  block.pos = pos_;
  block.flags = wrapNext_ ? uint32_t{Voice::kWrap} : 0u;
  wrapNext_ = false;
  int n = 0;
  while (n < Voice::kBlockFrames) {
    int64_t room = Voice::kBlockFrames - n;
    const int64_t length = length_.load();
    const bool exact = !needCount_ && lengthTrusted_;
    if (exact) {
      if (pos_ >= length) {
        block.frames = n;
        EndPass(block);
        return;
      }
      room = std::min(room, length - pos_);
    }
    if (!format_) break;  // the file went away while rewinding
    const int got = decoder_.Receive(block.samples + n * kChannels, static_cast<int>(room));
    if (got > 0) {
      n += got;
      pos_ += got;
      continue;
    }
    if (!decoder_.Drained() && FeedDecoder()) continue;
    // The decoder has ended.
    if (needCount_) {
      CountLength();
      continue;
    }
    if (exact && pos_ < length && length - pos_ <= kPadLimit) {
      const int z = static_cast<int>(std::min(room, length - pos_));
      std::memset(block.samples + n * kChannels, 0, static_cast<size_t>(z) * kBytesPerFrame);
      n += z;
      pos_ += z;
      continue;
    }
    if (pos_ != length) SetLength(pos_, true);
    block.frames = n;
    EndPass(block);
    return;
  }
  block.frames = n;
  if (!format_) {
    block.flags |= Voice::kEnd;
    passEnded_ = true;
  }
}

bool AudioStream::Core::FeedDecoder() {
  if (inputEnded_) {
    if (flushSent_) return false;
    decoder_.Send(nullptr);
    flushSent_ = true;
    return true;
  }
  const int r = av_read_frame(format_.get(), packet_.get());
  if (r == AVERROR(EAGAIN)) return true;
  if (r < 0) {
    inputEnded_ = true;
    return FeedDecoder();
  }
  if (packet_->stream_index == streamIndex_) decoder_.Send(packet_.get());
  av_packet_unref(packet_.get());
  return true;
}

void AudioStream::Core::EndPass(Voice::Block& block) {
  if (loop_ && pos_ > 0 && format_) {
    Rewind(0);
    pos_ = 0;
    wrapNext_ = true;
    return;
  }
  block.flags |= Voice::kEnd;
  passEnded_ = true;
}

void AudioStream::Core::Rewind(int64_t target) {
  if (!format_) return;
  const AVStream* st = format_->streams[streamIndex_];
  const int64_t on = target + firstPosition_;
  // A little early: the frames before the target are decoded and dropped, so the seek is
  // exact wherever the demuxer lands.
  const int64_t margin = target > 0 ? kSampleRate / 5 : 0;
  const int64_t ts = target > 0 ? origin_ + av_rescale_q(std::max<int64_t>(0, on - margin),
                                                          AVRational{1, kSampleRate}, st->time_base)
                                : origin_;
  int r = avformat_seek_file(format_.get(), streamIndex_, INT64_MIN, ts, ts, 0);
  if (r < 0) r = av_seek_frame(format_.get(), streamIndex_, ts, AVSEEK_FLAG_BACKWARD);
  if (r < 0) {
    // Not seekable: read it again from the start and drop up to the target. The old
    // context, and st with it, goes away with the reopening.
    const AVCodecID codec = st->codecpar->codec_id;
    format_ = OpenMediaFile(path_, &stop_);
    if (format_ && (static_cast<int>(format_->nb_streams) <= streamIndex_ ||
                    format_->streams[streamIndex_]->codecpar->codec_id != codec))
      format_.reset();
  }
  decoder_.Reset(on);
  inputEnded_ = flushSent_ = false;
}

void AudioStream::Core::CountLength() {
  needCount_ = false;
  const int64_t counted = ScanFrames();
  if (counted >= 0)
    SetLength(counted, true);
  else if (!stop_)
    SetLength(estimate_, false);  // an estimate: the first end fixes it
}

int64_t AudioStream::Core::ScanFrames() {
  FormatContext ctx = OpenMediaFile(path_, &stop_);
  if (!ctx || static_cast<int>(ctx->nb_streams) <= streamIndex_) return -1;
  const AVStream* st = ctx->streams[streamIndex_];
  Packet packet = MakePacket();
  if (!packet) return -1;
  int64_t duration = 0;
  int64_t trimmed = 0;
  while (!stop_) {
    const int r = av_read_frame(ctx.get(), packet.get());
    if (r == AVERROR(EAGAIN)) continue;
    if (r < 0) break;  // the end, or where the decoder's reading will end too
    if (packet->stream_index == streamIndex_) {
      if (packet->duration <= 0) return -1;
      duration += packet->duration;
      size_t size = 0;
      const uint8_t* skip = av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
      if (skip && size >= 10) trimmed += static_cast<int64_t>(AV_RL32(skip)) + AV_RL32(skip + 4);
    }
    av_packet_unref(packet.get());
  }
  if (stop_) return -1;
  const int64_t samples = av_rescale_q(duration, st->time_base, AVRational{1, sourceRate_}) - trimmed;
  return std::max<int64_t>(0, av_rescale(samples, kSampleRate, sourceRate_));
}

}  // namespace melodeck::audio
