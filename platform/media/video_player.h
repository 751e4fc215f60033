#pragma once

#include "platform/audio/decoder.h"
#include "platform/audio/voice.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct SwsContext;
}

namespace melodeck::media {

// Where the video thread leaves the frame to show, and where the view says how big it is.
struct FrameSlot {
  std::mutex mutex;
  QImage image;  // converted to fit `target` (keeping the picture's proportions)
  QSize target;  // the view's size; empty: the picture's own size
};

// The video stream of a file with a usable decoder, or -1 (cover pictures do not count).
int FindVideoStream(AVFormatContext* ctx);

// Plays a video file: a demuxer thread fills two packet queues; a sound thread decodes the
// sound into a mixer voice; a picture thread decodes the frames, converts them with swscale
// to the view's size and hands each to the FrameSlot when the clock reaches it. The clock is
// the sound being heard; without sound (no stream, no device, or the sound has ended or
// stalls), the wall clock carries on from it. At the end the position holds at the duration.
// The threads hold the player too: Close lets them go without waiting (a read of a file on a
// share that has stopped answering cannot hold the caller), and the last of them frees it.
// Control (all but the callback) is for one thread.
class VideoPlayer : public std::enable_shared_from_this<VideoPlayer> {
 public:
  // ctx: the file opened with OpenMediaFile, with a video stream. shown: called on the
  // picture thread after each new frame, until Close. Null when the file cannot be played.
  // Prepare may run on any thread; Start (the threads, the voice into the mixer) on the
  // control thread. Open is both.
  static std::shared_ptr<VideoPlayer> Prepare(audio::FormatContext ctx, std::shared_ptr<FrameSlot> slot,
                                              std::function<void()> shown);
  void Start();
  static std::shared_ptr<VideoPlayer> Open(audio::FormatContext ctx, std::shared_ptr<FrameSlot> slot,
                                           std::function<void()> shown);
  // Stops everything: no sound and no callback after it returns; the threads end on their own.
  void Close();
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  double Duration() const { return duration_; }
  QSize NativeSize() const { return native_; }
  bool HasSound() const { return voice_ != nullptr; }
  // Seconds from the start; exactly Duration() once everything has been played.
  double Position();
  void SetPosition(double seconds);
  void Run();
  void Pause();

 private:
  using Clock = std::chrono::steady_clock;
  struct Queue {
    std::deque<std::pair<AVPacket*, int>> items;  // null packet: end of the stream
    size_t bytes = 0;
    bool ended = false;
    void Clear();
  };

  VideoPlayer() = default;
  bool Prepare(audio::FormatContext ctx);
  void DemuxLoop();
  void SoundLoop();
  void PictureLoop();
  bool Enough() const;
  // Waits for the next packet of q (a null packet marks the end); false when the player quits.
  bool Pop(Queue& q, std::unique_lock<std::mutex>& lock, AVPacket** packet, int* serial);
  double ClockLocked();
  bool EndedLocked() const;
  bool WaitForClock(double t, int serial);
  void Show(AVFrame* frame);

  audio::FormatContext format_;
  int videoIndex_ = -1;
  int soundIndex_ = -1;
  AVCodecContext* video_ = nullptr;
  audio::AudioDecoder sound_;
  std::unique_ptr<audio::Voice> voice_;
  std::shared_ptr<FrameSlot> slot_;
  std::function<void()> shown_;
  double duration_ = 0;
  double frameTime_ = 0.04;
  int64_t origin_ = 0;  // the file's start time (AV_TIME_BASE units)
  QSize native_;
  double aspect_ = 1.0;  // display width / height

  // Picture thread.
  SwsContext* sws_ = nullptr;
  std::vector<QImage> pool_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;
  std::atomic<bool> stop_{false};  // fails every further read of the file at once
  std::mutex shownMutex_;          // shown_ is called and cleared under it
  int serial_ = 0;           // seeks asked for
  std::atomic<int> asked_{0};  // the same, readable without the mutex
  double target_ = 0;        // where the latest seek goes
  int queueSerial_ = 0;      // the seek the queues are filled for
  double queueTarget_ = 0;
  Queue soundQueue_;
  Queue videoQueue_;
  bool demuxEnded_ = false;
  bool pictureDone_ = false;
  bool everRun_ = false;
  // Clock.
  bool running_ = false;
  double wallBase_ = 0;
  Clock::time_point wallAt_ = Clock::now();
  double lastSound_ = 0;

  std::thread demux_;
  std::thread soundThread_;
  std::thread pictureThread_;
};

}  // namespace melodeck::media
