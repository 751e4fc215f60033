/*
 * Decodes a file's pictures and sound on separate threads and shows the frames in time with the
 * sound. DemuxLoop fills two bounded packet queues; SoundLoop turns one into blocks for the
 * mixer's voice, and PictureLoop decodes the other, waits for the clock and scales frames into the
 * shared slot. SetPosition starts a new serial number, by which the threads tell old packets and
 * waits from current ones. mutex_ guards the queues, the serial and the clock. Prepare must
 * succeed before Start, and Close must be called to end the threads, since they keep the player
 * alive.
 */
#include "platform/media/video_player.h"

#include "platform/audio/mixer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <tuple>

namespace melodeck::media {

namespace {
constexpr size_t kQueueBytes = 32 << 20;
constexpr size_t kQueuePackets = 64;
// The sound clock may stand still this long (start, underrun) before the wall clock leads.
constexpr auto kSoundStall = std::chrono::milliseconds(250);
// Frames this late are dropped, a few in a row at most, so the picture catches up.
constexpr int kMaxDrops = 5;

int PictureThreads(const AVCodecParameters* par) {
  // Below 921,600 pixels one thread does: 640x480 gets one, 1920x1080 up to four.
  // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1.
  if (static_cast<int64_t>(par->width) * par->height < 1280 * 720) return 1;
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}
}  // namespace

// Picks the decodable video stream with the largest picture, or -1. Attached pictures such as
// cover art don't count, so a song with a cover is not taken for a video. On equal sizes the
// earlier stream stays.
int FindVideoStream(AVFormatContext* ctx) {
  int best = -1;
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    const AVStream* st = ctx->streams[i];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
    if (st->codecpar->width <= 0 || st->codecpar->height <= 0 || !avcodec_find_decoder(st->codecpar->codec_id))
      continue;
    if (best < 0 || st->codecpar->width * st->codecpar->height >
                        ctx->streams[best]->codecpar->width * ctx->streams[best]->codecpar->height)
      best = static_cast<int>(i);
  }
  return best;
}

// Frees the packets still queued; the null entry that marks the end is harmless to av_packet_free.
void VideoPlayer::Queue::Clear() {
  for (auto& item : items) av_packet_free(&item.first);
  items.clear();
  bytes = 0;
  ended = false;
}

// The context is used up even when this fails, so a caller that wants the file afterwards has to
// open it again.
std::shared_ptr<VideoPlayer> VideoPlayer::Prepare(audio::FormatContext ctx, std::shared_ptr<FrameSlot> slot,
                                                  std::function<void()> shown) {
  std::shared_ptr<VideoPlayer> p(new VideoPlayer);
  p->slot_ = std::move(slot);
  p->shown_ = std::move(shown);
  if (!p->slot_ || !p->Prepare(std::move(ctx))) return nullptr;
  return p;
}

std::shared_ptr<VideoPlayer> VideoPlayer::Open(audio::FormatContext ctx, std::shared_ptr<FrameSlot> slot,
                                               std::function<void()> shown) {
  std::shared_ptr<VideoPlayer> p = Prepare(std::move(ctx), std::move(slot), std::move(shown));
  if (p) p->Start();
  return p;
}

bool VideoPlayer::Prepare(audio::FormatContext ctx) {
  format_ = std::move(ctx);
  if (!format_) return false;
  // stop_ is the flag Close raises, so that a blocking read can be broken off.
  audio::InterruptOn(format_.get(), &stop_);
  videoIndex_ = FindVideoStream(format_.get());
  if (videoIndex_ < 0) return false;
  AVStream* vs = format_->streams[videoIndex_];
  const AVCodec* codec = avcodec_find_decoder(vs->codecpar->codec_id);
  video_ = avcodec_alloc_context3(codec);
  if (!video_ || avcodec_parameters_to_context(video_, vs->codecpar) < 0) return false;
  // Lets the decoder interpret packet times, which count in the stream's own unit.
  video_->pkt_timebase = vs->time_base;
  video_->thread_count = PictureThreads(vs->codecpar);
  if (avcodec_open2(video_, codec, nullptr) < 0) return false;

  // The file's own start time in microseconds. It is taken off every picture time and added to
  // seek targets, so positions outside count from 0.
  origin_ = format_->start_time == AV_NOPTS_VALUE ? 0 : format_->start_time;
  soundIndex_ = audio::FindAudioStream(format_.get());
  if (soundIndex_ >= 0) {
    const AVStream* as = format_->streams[soundIndex_];
    // The origin is converted to the sound stream's unit: 1,400,000 microseconds become 126,000 at
    // 1/90000. If the sound cannot be opened, the video plays silently on the wall clock.
    if (sound_.Open(as, av_rescale_q(origin_, AV_TIME_BASE_Q, as->time_base)))
      voice_ = std::make_unique<audio::Voice>(false);
    else
      soundIndex_ = -1;
  }
  // Packets of other streams would be read for nothing. This also keeps them out of the duration
  // scan below.
  for (unsigned i = 0; i < format_->nb_streams; ++i)
    if (static_cast<int>(i) != videoIndex_ && static_cast<int>(i) != soundIndex_) format_->streams[i]->discard = AVDISCARD_ALL;

  const AVRational rate = av_guess_frame_rate(format_.get(), vs, nullptr);
  // 25 frames a second give 0.04 s. The clamp keeps an absurd rate from making frames last almost
  // no time or many seconds.
  if (rate.num > 0 && rate.den > 0) frameTime_ = std::clamp(av_q2d(av_inv_q(rate)), 0.001, 1.0);
  const AVRational sar = av_guess_sample_aspect_ratio(format_.get(), vs, nullptr);
  const double pixel = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
  const int w = vs->codecpar->width;
  const int h = vs->codecpar->height;
  // Pixels need not be square: 720x576 with a 16:15 pixel gives 768 / 576 = 1.333, so the native
  // size is 768x576. The height is kept and the width adjusted.
  aspect_ = w * pixel / h;
  native_ = QSize(std::max(1, static_cast<int>(std::lrint(h * aspect_))), h);

  if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
    duration_ = format_->duration / static_cast<double>(AV_TIME_BASE);
  } else {
    // No duration in the container: the end of the last packet.
    audio::Packet packet = audio::MakePacket();
    while (packet && av_read_frame(format_.get(), packet.get()) >= 0) {
      const AVStream* st = format_->streams[packet->stream_index];
      if (packet->pts != AV_NOPTS_VALUE) {
        const double end = av_q2d(st->time_base) * static_cast<double>(packet->pts + std::max<int64_t>(0, packet->duration)) -
                           origin_ / static_cast<double>(AV_TIME_BASE);
        // Packets come in decoding order, so the last one read need not end last; hence the
        // maximum.
        duration_ = std::max(duration_, end);
      }
      av_packet_unref(packet.get());
    }
    // The scan has read to the end, so go back to the start for DemuxLoop.
    avformat_seek_file(format_.get(), -1, INT64_MIN, origin_, origin_, 0);
  }
  // Positions are clamped to the duration, so a file without one is refused.
  return duration_ > 0;
}

void VideoPlayer::Start() {
  // A second call does nothing while the threads exist.
  if (demux_.joinable()) return;
  if (voice_) audio::Mixer::Instance().Add(voice_.get());
  // Each thread holds a reference, so the player outlives its owner's until the loops return. The
  // player must therefore be owned by a shared_ptr.
  const std::shared_ptr<VideoPlayer> self = shared_from_this();
  demux_ = std::thread([self] { self->DemuxLoop(); });
  pictureThread_ = std::thread([self] { self->PictureLoop(); });
  if (voice_) soundThread_ = std::thread([self] { self->SoundLoop(); });
}

void VideoPlayer::Close() {
  if (voice_) audio::Mixer::Instance().Remove(voice_.get());
  {
    // Show holds this mutex while it calls shown_. Once it is taken here, no call is running and
    // none can follow, so the caller may destroy what shown_ refers to.
    std::lock_guard lock(shownMutex_);
    shown_ = nullptr;
  }
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so that a thread about to wait cannot miss the wake-up below.
    quit_ = true;
  }
  stop_ = true;
  // Serials start at 0 and count up, so -1 matches none and the decoding loops break off.
  asked_ = -1;
  wake_.notify_all();
  if (voice_) voice_->Wake();
  // Not joined: they hold the player, and a read that has stalled returns in its own time.
  for (std::thread* t : {&demux_, &soundThread_, &pictureThread_})
    if (t->joinable()) t->detach();
}

VideoPlayer::~VideoPlayer() {
  // The last owner: Close has run or the threads never started (or have all ended).
  if (voice_) audio::Mixer::Instance().Remove(voice_.get());
  // The last reference may be dropped by one of these threads, which cannot join itself, and
  // destroying a std::thread that is still joinable would terminate the program.
  for (std::thread* t : {&demux_, &soundThread_, &pictureThread_})
    if (t->joinable()) t->detach();
  soundQueue_.Clear();
  videoQueue_.Clear();
  avcodec_free_context(&video_);
  sws_freeContext(sws_);
}

// ---- control ----

void VideoPlayer::Run() {
  {
    std::lock_guard lock(mutex_);
    // Read while running_ is still false, so the time spent paused is not added to the position.
    wallBase_ = ClockLocked();
    wallAt_ = Clock::now();
    running_ = true;
    everRun_ = true;
  }
  if (voice_) {
    // The mixer is locked after mutex_ is released; Run, Pause and SetPosition do not hold both
    // locks at once.
    audio::MixerLock lock;
    voice_->SetState(audio::Voice::State::Playing);
  }
  wake_.notify_all();
}

void VideoPlayer::Pause() {
  if (voice_) {
    audio::MixerLock lock;
    voice_->SetState(audio::Voice::State::Paused);
  }
  std::lock_guard lock(mutex_);
  // Freezes the clock where it stands; with running_ false the wall clock no longer adds to it.
  wallBase_ = ClockLocked();
  wallAt_ = Clock::now();
  running_ = false;
}

void VideoPlayer::SetPosition(double seconds) {
  const double t = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, duration_);
  int serial;
  {
    std::lock_guard lock(mutex_);
    if (t == 0 && serial_ == 0 && !everRun_) return;  // just opened: it starts there anyway
    // The new serial is read here and stored further down, which relies on one controlling thread:
    // two callers at once could pick the same number.
    serial = serial_ + 1;
  }
  // The voice drops what it holds before the sound thread can deliver the new serial.
  if (voice_) {
    audio::MixerLock lock;
    voice_->Restart(static_cast<uint32_t>(serial), std::llround(t * audio::kSampleRate));
  }
  {
    std::lock_guard lock(mutex_);
    serial_ = serial;
    asked_ = serial;
    target_ = t;
    // Both clocks start from t, so no time from the old position carries over.
    wallBase_ = lastSound_ = t;
    wallAt_ = Clock::now();
    // Otherwise Position would go on reporting the end after a seek back from it.
    pictureDone_ = false;
  }
  wake_.notify_all();
  if (voice_) voice_->Wake();
}

double VideoPlayer::Position() {
  std::lock_guard lock(mutex_);
  // The clock may stop slightly before or beyond the duration, so the end is reported as the exact
  // value.
  if (EndedLocked()) return duration_;
  return std::clamp(ClockLocked(), 0.0, duration_);
}

bool VideoPlayer::EndedLocked() const {
  if (!pictureDone_) return false;
  // Pictures and sound must both be done. Without an open mixer the voice makes no progress, so
  // the pictures alone decide.
  return !voice_ || !audio::Mixer::Instance().IsOpen() || voice_->ended();
}

double VideoPlayer::ClockLocked() {
  const auto now = Clock::now();
  if (voice_ && audio::Mixer::Instance().IsOpen() && !voice_->ended()) {
    const double heard = static_cast<double>(voice_->AudiblePosition()) / audio::kSampleRate;
    // Sound that has moved leads, and the wall clock is set to it. Sound that stands still is
    // believed for 250 ms: if it sticks at 12.0 s, the clock reads 12.0 after 100 ms but 12.3
    // after 300 ms, so the pictures don't freeze with it.
    if (heard != lastSound_) {
      lastSound_ = wallBase_ = heard;
      wallAt_ = now;
      return heard;
    }
    if (!running_ || now - wallAt_ < kSoundStall) return heard;
  }
  // Also used once the sound has ended before the pictures: time runs on from the last position
  // heard.
  return running_ ? wallBase_ + std::chrono::duration<double>(now - wallAt_).count() : wallBase_;
}

// ---- demuxer ----

bool VideoPlayer::Enough() const {
  // Memory is the hard limit, 33,554,432 bytes over both queues. Below it both queues must be full
  // or ended, because in a poorly interleaved file one may hold 64 packets while the other thread
  // has nothing to decode.
  if (soundQueue_.bytes + videoQueue_.bytes > kQueueBytes) return true;
  const bool sound = soundIndex_ < 0 || soundQueue_.ended || soundQueue_.items.size() >= kQueuePackets;
  const bool video = videoQueue_.ended || videoQueue_.items.size() >= kQueuePackets;
  return sound && video;
}

void VideoPlayer::DemuxLoop() {
  audio::Packet packet = audio::MakePacket();
  std::unique_lock lock(mutex_);
  int serial = 0;
  while (!quit_ && packet) {
    if (serial_ != serial) {
      serial = serial_;
      const double t = target_;
      // The mutex is released around seeking and reading, so control calls don't wait for the
      // file.
      lock.unlock();
      // With an origin of 1,400,000, position 10 s becomes 11,400,000.
      const int64_t ts = origin_ + static_cast<int64_t>(t * AV_TIME_BASE);
      // The upper bound is the target itself, so the seek lands at or before it; PictureLoop
      // decodes forward from there without showing the early frames.
      if (avformat_seek_file(format_.get(), -1, INT64_MIN, ts, ts, 0) < 0)
        av_seek_frame(format_.get(), -1, ts, AVSEEK_FLAG_BACKWARD);
      lock.lock();
      soundQueue_.Clear();
      videoQueue_.Clear();
      queueSerial_ = serial;
      // The target that belongs to these packets. target_ may already have been changed by a later
      // SetPosition.
      queueTarget_ = t;
      demuxEnded_ = false;
      wake_.notify_all();
      continue;
    }
    if (demuxEnded_ || Enough()) {
      wake_.wait(lock);
      continue;
    }
    lock.unlock();
    const int r = av_read_frame(format_.get(), packet.get());
    lock.lock();
    // A seek was asked for during the read, so this packet is from the old position.
    if (serial_ != serial) {
      av_packet_unref(packet.get());
      continue;
    }
    if (r == AVERROR(EAGAIN)) continue;
    if (r < 0) {
      // A null packet marks the end and makes the decoders give up the frames they still hold. The
      // thread then sleeps instead of returning, so a later seek can start it again.
      videoQueue_.items.emplace_back(nullptr, serial);
      videoQueue_.ended = true;
      if (soundIndex_ >= 0) {
        soundQueue_.items.emplace_back(nullptr, serial);
        soundQueue_.ended = true;
      }
      demuxEnded_ = true;
      wake_.notify_all();
      continue;
    }
    Queue* q = packet->stream_index == videoIndex_ ? &videoQueue_
               : packet->stream_index == soundIndex_ ? &soundQueue_
                                                     : nullptr;
    if (q) {
      AVPacket* item = av_packet_alloc();
      if (item) {
        // Moving leaves the reading packet empty for the next round; the item now belongs to the
        // queue, later to whoever pops it.
        av_packet_move_ref(item, packet.get());
        q->bytes += static_cast<size_t>(item->size);
        q->items.emplace_back(item, serial);
        wake_.notify_all();
      }
    }
    av_packet_unref(packet.get());
  }
}

bool VideoPlayer::Pop(Queue& q, std::unique_lock<std::mutex>& lock, AVPacket** packet, int* serial) {
  // Called and left with the lock held. False means the player is closing; a null packet with true
  // means the end of the stream. The caller frees the packet.
  wake_.wait(lock, [&] { return quit_ || !q.items.empty(); });
  if (quit_) return false;
  std::tie(*packet, *serial) = q.items.front();
  q.items.pop_front();
  if (*packet) q.bytes -= static_cast<size_t>((*packet)->size);
  wake_.notify_all();  // the demuxer may wait for room
  return true;
}

// ---- sound ----

void VideoPlayer::SoundLoop() {
  using audio::Voice;
  std::unique_lock lock(mutex_);
  int serial = 0;
  Voice::Block* block = nullptr;
  int filled = 0;
  AVPacket* packet;
  int packetSerial;
  while (Pop(soundQueue_, lock, &packet, &packetSerial)) {
    if (packetSerial != serial) {
      serial = packetSerial;
      // First packet after a seek: the decoder restarts at the target, and a block half filled
      // from the old position is never committed.
      sound_.Reset(std::llround(queueTarget_ * audio::kSampleRate));
      block = nullptr;
    }
    lock.unlock();
    const bool end = packet == nullptr;
    sound_.Send(packet);
    av_packet_free(&packet);
    while (true) {
      if (!block) {
        while (!(block = voice_->FreeBlock()) && asked_ == serial) voice_->WaitForSpace(std::chrono::milliseconds(100));
        if (!block) break;  // a seek or the end of the player
        // The same number SetPosition gave to Restart, so the voice can tell this block from those
        // of an earlier position.
        block->epoch = static_cast<uint32_t>(serial);
        block->flags = 0;
        filled = 0;
      }
      const int n = sound_.Receive(block->samples + filled * audio::kChannels, Voice::kBlockFrames - filled);
      // NextPosition already lies past the samples just received: if it is 48,000 after 1,024
      // frames, the block starts at 46,976.
      if (n > 0 && filled == 0) block->pos = std::max<int64_t>(0, sound_.NextPosition() - n);
      filled += n;
      const bool last = end && n == 0;
      // A block goes out when full, or at the end with whatever it holds, even nothing, since kEnd
      // has to reach the voice. Otherwise a part-filled block is kept for the next packet.
      if (filled == Voice::kBlockFrames || last) {
        if (filled == 0) block->pos = std::max<int64_t>(0, sound_.NextPosition());
        block->frames = filled;
        if (last) block->flags |= Voice::kEnd;
        voice_->Commit();
        block = nullptr;
        if (last) break;
        continue;
      }
      if (n == 0) break;  // wants the next packet
    }
    lock.lock();
  }
}

// ---- pictures ----

bool VideoPlayer::WaitForClock(double t, int serial) {
  std::unique_lock lock(mutex_);
  while (!quit_ && serial_ == serial) {
    const double now = ClockLocked();
    if (now >= t) return true;
    // Sleeps 20 ms at most, because the clock may be paused or corrected by the sound in the
    // meantime. A pause simply keeps the loop here; a seek or Close ends it with false and the
    // frame is not shown.
    wake_.wait_for(lock, std::chrono::duration<double>(std::min(t - now, 0.02)));
  }
  return false;
}

void VideoPlayer::PictureLoop() {
  AVFrame* frame = av_frame_alloc();
  const AVRational timeBase = format_->streams[videoIndex_]->time_base;
  const double origin = origin_ / static_cast<double>(AV_TIME_BASE);
  std::unique_lock lock(mutex_);
  int serial = 0;
  double target = 0;
  bool first = true;
  int drops = 0;
  double last = 0;
  AVPacket* packet;
  int packetSerial;
  while (frame && Pop(videoQueue_, lock, &packet, &packetSerial)) {
    if (packetSerial != serial) {
      serial = packetSerial;
      target = queueTarget_;
      // Besides dropping old frames, this is what lets a decoder that has been given the end
      // packet accept data again.
      avcodec_flush_buffers(video_);
      first = true;
      drops = 0;
      last = target;
    }
    lock.unlock();
    const bool end = packet == nullptr;
    if (avcodec_send_packet(video_, packet) == AVERROR(EAGAIN)) {
      // Not expected after draining every frame below; drop rather than stall.
    }
    av_packet_free(&packet);
    while (asked_ == serial && avcodec_receive_frame(video_, frame) == 0) {
      int64_t ts = frame->best_effort_timestamp;
      if (ts == AV_NOPTS_VALUE) ts = frame->pts;
      // A time of 216,000 at 1/90000 is 2.4 s, which with an origin of 1.4 s is position 1.0. A
      // frame without a time is placed one frame after the previous one.
      const double t = ts == AV_NOPTS_VALUE ? last + frameTime_ : av_q2d(timeBase) * static_cast<double>(ts) - origin;
      last = t;
      // At 0.04 s a frame and a target of 10.01, the frame at 9.96 ends at 10.00 and is skipped,
      // while the one at 10.00 covers the target and is shown.
      if (t + frameTime_ <= target) {  // before the seek's target: decoded only
        av_frame_unref(frame);
        continue;
      }
      if (!first) {
        bool late;
        {
          std::lock_guard clock(mutex_);
          // At 25 frames a second this means more than 80 ms behind. After five drops in a row the
          // next frame is shown however late, so the picture keeps moving.
          late = ClockLocked() > t + 2 * frameTime_;
        }
        if (late && drops < kMaxDrops) {
          ++drops;
          av_frame_unref(frame);
          continue;
        }
      }
      // The first frame after opening or a seek doesn't wait for the clock, so a paused video
      // shows the new position too.
      if (first || WaitForClock(t, serial)) {
        Show(frame);
        first = false;
        drops = 0;
      }
      av_frame_unref(frame);
    }
    if (end && asked_ == serial) {
      // The last frame stays up for its own time; then the pictures are done.
      if (WaitForClock(last + frameTime_, serial)) {
        std::lock_guard done(mutex_);
        // A seek may have come in after the wait and cleared the flag; setting it now would end
        // the new position at once.
        if (serial_ == serial) pictureDone_ = true;
      }
    }
    lock.lock();
  }
  av_frame_free(&frame);
}

void VideoPlayer::Show(AVFrame* frame) {
  QSize target;
  {
    std::lock_guard lock(slot_->mutex);
    target = slot_->target;
  }
  QSize size = native_;
  if (target.width() > 0 && target.height() > 0) {
    // The smaller ratio makes the whole picture fit: 768x576 into 1024x600 gives 1.333 and 1.042,
    // so it becomes 800x600. Without a target the native size is used.
    const double scale = std::min(target.width() / (native_.height() * aspect_), target.height() / double(native_.height()));
    size = QSize(static_cast<int>(std::lrint(native_.height() * aspect_ * scale)), static_cast<int>(std::lrint(native_.height() * scale)));
  }
  size = size.boundedTo(QSize(16384, 16384)).expandedTo(QSize(1, 1));
  // Reuses the scaler while the sizes and the format stay the same and replaces it when they
  // change.
  sws_ = sws_getCachedContext(sws_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                              size.width(), size.height(), AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) return;
  // An image of the pool that nobody else holds any more, else a new one.
  QImage* image = nullptr;
  for (QImage& candidate : pool_)
    if (candidate.size() == size && candidate.isDetached()) image = &candidate;
  if (!image) {
    // Dropping the oldest entry is harmless to a reader that still has it, as QImage copies share
    // their pixels by reference count.
    if (pool_.size() >= 3) pool_.erase(pool_.begin());
    pool_.emplace_back(size, QImage::Format_RGB32);
    image = &pool_.back();
    if (image->isNull()) {
      pool_.pop_back();
      return;
    }
  }
  uint8_t* dst[4] = {image->bits(), nullptr, nullptr, nullptr};
  const int stride[4] = {static_cast<int>(image->bytesPerLine()), 0, 0, 0};
  sws_scale(sws_, frame->data, frame->linesize, 0, frame->height, dst, stride);
  {
    std::lock_guard lock(slot_->mutex);
    // Shares the pixels instead of copying them, so the lock is held briefly.
    slot_->image = *image;
  }
  // Held during the call so that Close can wait for it to finish; shown_ must therefore not call
  // Close itself.
  std::lock_guard lock(shownMutex_);
  if (shown_) shown_();
}

}  // namespace melodeck::media
