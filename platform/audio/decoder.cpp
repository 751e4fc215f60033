/*
 * Opens local media files through FFmpeg, decodes one audio stream and resamples it to the output
 * format. Send hands packets to the codec; Pump takes decoded frames out, Convert trims and
 * resamples them into pending_, and Receive copies from there. Open must succeed before packets
 * are sent, and Send(nullptr) lets the last samples, with the resampler's tail, come out.
 */
#include "platform/audio/decoder.h"

#include "platform/audio/voice.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace melodeck::audio {

void FormatContextDeleter::operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
void PacketDeleter::operator()(AVPacket* packet) const { av_packet_free(&packet); }
Packet MakePacket() { return Packet(av_packet_alloc()); }

void InterruptOn(AVFormatContext* ctx, const std::atomic<bool>* stop) {
  if (!ctx || !stop) return;
  // FFmpeg polls this during blocking I/O and aborts on a non-zero result. Relaxed order is
  // enough, because the flag announces no other data.
  ctx->interrupt_callback.callback = [](void* flag) -> int {
    return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
  };
  ctx->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(stop);
}

FormatContext OpenMediaFile(const QString& path, const std::atomic<bool>* stop) {
  if (path.isEmpty()) return {};
  const QByteArray url = "file:" + QFile::encodeName(path);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) {
    av_dict_free(&options);
    return {};
  }
  // Set before the open, so that the open itself and the probe below can be interrupted too.
  InterruptOn(raw, stop);
  const int r = avformat_open_input(&raw, url.constData(), nullptr, &options);  // frees raw on failure
  av_dict_free(&options);
  if (r < 0) return {};
  // Owned from here on, so a failed probe closes the file on return.
  FormatContext ctx(raw);
  if (avformat_find_stream_info(ctx.get(), nullptr) < 0) return {};
  return ctx;
}

int FindAudioStream(AVFormatContext* ctx) {
  const int index = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) return -1;
  const AVCodecParameters* par = ctx->streams[index]->codecpar;
  if (par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0) return -1;
  return index;
}

AudioDecoder::~AudioDecoder() {
  avcodec_free_context(&ctx_);
  swr_free(&swr_);
  av_frame_free(&frame_);
}

// Call it once per object: ctx_ and frame_ are assigned without freeing earlier ones. After a
// failure, whatever was allocated stays for the destructor.
bool AudioDecoder::Open(const AVStream* stream, int64_t origin) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return false;
  ctx_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  if (!ctx_ || !frame_ || avcodec_parameters_to_context(ctx_, stream->codecpar) < 0) return false;
  ctx_->pkt_timebase = stream->time_base;
  ctx_->thread_count = 1;
  if (avcodec_open2(ctx_, codec, nullptr) < 0) return false;
  timeBaseNum_ = stream->time_base.num;
  timeBaseDen_ = stream->time_base.den;
  origin_ = origin;
  return true;
}

void AudioDecoder::Send(const AVPacket* packet) {
  if (!ctx_ || eofSent_) return;
  if (!packet) eofSent_ = true;
  // EAGAIN means the codec holds frames that must be taken out first. Pump moves them to pending_,
  // then the same packet is offered again.
  if (avcodec_send_packet(ctx_, packet) == AVERROR(EAGAIN)) {
    while (Pump()) {
    }
    avcodec_send_packet(ctx_, packet);
  }
}

int AudioDecoder::Receive(int16_t* out, int maxFrames) {
  int produced = 0;
  while (produced < maxFrames) {
    if (PendingFrames() == 0) {
      if (!Pump()) break;
      // A successful Pump may still leave nothing pending, for example when the frame lies before
      // the seek target, so the count is tested again.
      continue;
    }
    const int n = std::min(PendingFrames(), maxFrames - produced);
    std::memcpy(out + static_cast<size_t>(produced) * kChannels, pending_.data() + pendingBegin_ * kChannels,
                static_cast<size_t>(n) * kBytesPerFrame);
    pendingBegin_ += n;
    produced += n;
    emitted_ += n;
  }
  if (PendingFrames() == 0) pendingBegin_ = pendingEnd_ = 0;
  return produced;
}

bool AudioDecoder::Ready() {
  while (PendingFrames() == 0)
    if (!Pump()) return false;
  return true;
}

void AudioDecoder::Reset(int64_t from) {
  if (ctx_) avcodec_flush_buffers(ctx_);
  // The resampler holds samples from before the seek; freeing it keeps them out of the new output,
  // and the next frame builds a fresh one.
  swr_free(&swr_);
  inRate_ = 0;
  pendingBegin_ = pendingEnd_ = 0;
  dropBefore_ = from;
  base_ = kUnknown;
  emitted_ = 0;
  eofSent_ = drained_ = false;
}

bool AudioDecoder::Pump() {
  if (!ctx_ || drained_) return false;
  const int r = avcodec_receive_frame(ctx_, frame_);
  if (r == 0) {
    Convert(frame_);
    av_frame_unref(frame_);
    return true;
  }
  // Once the input has ended, a decoding error counts as the end as well, so draining cannot
  // stall. The resampler's tail is flushed once, and drained_ stops further calls.
  if (r == AVERROR_EOF || (r != AVERROR(EAGAIN) && eofSent_)) {
    Flush();
    drained_ = true;
    return PendingFrames() > 0;
  }
  return false;
}

bool AudioDecoder::Configure(const AVFrame* frame) {
  const int channels = frame->ch_layout.nb_channels;
  const uint64_t mask = frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame->ch_layout.u.mask : 0;
  if (swr_ && frame->sample_rate == inRate_ && frame->format == inFormat_ && channels == inChannels_ &&
      mask == inLayoutMask_)
    return true;
  if (frame->sample_rate <= 0 || channels <= 0) return false;
  // The old tail must reach pending_ before the resampler is freed and before the new frame is
  // converted, or samples would be lost or out of order.
  if (swr_) Flush();  // keep what the old configuration still holds
  swr_free(&swr_);
  AVChannelLayout in{};
  if (mask)
    av_channel_layout_copy(&in, &frame->ch_layout);
  else
    av_channel_layout_default(&in, channels);
  AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
  int r = swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_S16, kSampleRate, &in,
                              static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&in);
  if (r >= 0 && channels == 1) {
    const double both[2] = {1.0, 1.0};  // mono at full level on both sides
    r = swr_set_matrix(swr_, both, 1);
  }
  if (r < 0 || swr_init(swr_) < 0) {
    // A null swr_ makes the next frame try the setup again instead of matching the cached format.
    swr_free(&swr_);
    return false;
  }
  inRate_ = frame->sample_rate;
  inFormat_ = frame->format;
  inChannels_ = channels;
  inLayoutMask_ = mask;
  return true;
}

void AudioDecoder::Convert(const AVFrame* frame) {
  if (!Configure(frame)) return;
  const int total = frame->nb_samples;
  int skip = 0;
  int64_t ts = frame->best_effort_timestamp;
  if (ts == AV_NOPTS_VALUE) ts = frame->pts;
  int64_t srcPos = kUnknown;
  if (ts != AV_NOPTS_VALUE) srcPos = av_rescale_q(ts - origin_, AVRational{timeBaseNum_, timeBaseDen_}, AVRational{1, inRate_});
  if (dropBefore_ != kUnknown) {
    if (srcPos != kUnknown) {
      // The target is compared in input frames. With dropBefore_ 44100 and 48000 Hz input it is
      // 48000: a 1024-frame block at 47500 ends at 48524, so 500 frames are skipped and base_
      // becomes 44100. A block ending at or before 48000 is dropped whole, and dropBefore_ stays
      // set for the next one.
      const int64_t target = av_rescale(dropBefore_, inRate_, kSampleRate);
      if (srcPos + total <= target) return;
      if (target > srcPos) skip = static_cast<int>(target - srcPos);
    }
    // Without a timestamp the frame is taken to start at the requested position.
    if (base_ == kUnknown && srcPos == kUnknown) base_ = dropBefore_;
    dropBefore_ = kUnknown;
  }
  // Set once per Reset; after that the position advances by counting emitted frames, not by later
  // timestamps.
  if (base_ == kUnknown) base_ = srcPos == kUnknown ? 0 : av_rescale(srcPos + skip, kSampleRate, inRate_);

  const uint8_t* in[AV_NUM_DATA_POINTERS] = {};
  const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format));
  const int bytes = av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame->format));
  const int planes = planar ? frame->ch_layout.nb_channels : 1;
  const int step = planar ? bytes : bytes * frame->ch_layout.nb_channels;
  for (int p = 0; p < planes && p < AV_NUM_DATA_POINTERS; ++p) in[p] = frame->extended_data[p] + skip * step;
  if (planes > AV_NUM_DATA_POINTERS) return;

  // An upper bound that includes samples the resampler still holds. The buffer is grown before its
  // address is taken, since a resize may move it.
  const int cap = swr_get_out_samples(swr_, total - skip);
  if (cap <= 0) return;
  if (pending_.size() < (pendingEnd_ + cap) * kChannels) pending_.resize((pendingEnd_ + cap) * kChannels);
  uint8_t* out = reinterpret_cast<uint8_t*>(pending_.data() + pendingEnd_ * kChannels);
  const int n = swr_convert(swr_, &out, cap, in, total - skip);
  if (n > 0) pendingEnd_ += n;
}

void AudioDecoder::Flush() {
  if (!swr_) return;
  const int cap = swr_get_out_samples(swr_, 0);
  if (cap > 0) {
    if (pending_.size() < (pendingEnd_ + cap) * kChannels) pending_.resize((pendingEnd_ + cap) * kChannels);
    uint8_t* out = reinterpret_cast<uint8_t*>(pending_.data() + pendingEnd_ * kChannels);
    const int n = swr_convert(swr_, &out, cap, nullptr, 0);
    if (n > 0) pendingEnd_ += n;
  }
}

}  // namespace melodeck::audio
