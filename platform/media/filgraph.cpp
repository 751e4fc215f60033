/*
 * Plays one media file, as a video or as sound alone, and keeps the widget that shows the video in
 * place. RenderFile settles which of video_ and sound_ is set, and the control and position calls
 * go to whichever exists. The rectangle and visibility setters store their value and call Place,
 * which hands the size to the picture thread through frames_ and lays out the view. Frames come
 * back the other way: FrameShown, on the picture thread, queues a repaint on the GUI thread
 * through notifier_.
 */
#include "platform/media/filgraph.h"

#include "platform/audio/audio_stream.h"
#include "platform/audio/open_waiting.h"
#include "platform/audio/voice.h"
#include "platform/media/video_player.h"
#include "platform/media/video_view.h"

#include <QMetaObject>

#include <cmath>

namespace melodeck {

FilgraphManager::FilgraphManager()
    : frames_(std::make_shared<media::FrameSlot>()), notifier_(std::make_unique<QObject>()) {}

FilgraphManager::~FilgraphManager() {
  // Close comes first because FrameShown uses this object and notifier_ from the picture thread.
  if (video_) video_->Close();  // no frame arrives after this
  video_.reset();
  sound_.reset();
  notifier_.reset();  // drops a repaint still queued
  // The owner widget may have deleted its child already; the QPointer is null then and the delete
  // does nothing.
  delete view_.data();
}

bool FilgraphManager::RenderFile(const QString& path) {
  // rendered_ is set on success alone, so a graph whose open failed may try again.
  if (rendered_) return false;
  struct Opened {
    std::shared_ptr<media::VideoPlayer> video;
    std::unique_ptr<audio::AudioStream> sound;
  };
  // Opened off this thread; started here. An open given up on never calls FrameShown.
  std::unique_ptr<Opened> opened =
      audio::OpenOffThread<Opened>([path, frames = frames_, this]() -> std::unique_ptr<Opened> {
        audio::FormatContext ctx = audio::OpenMediaFile(path);
        if (!ctx) return nullptr;
        auto o = std::make_unique<Opened>();
        if (media::FindVideoStream(ctx.get()) >= 0) {
          o->video = media::VideoPlayer::Prepare(std::move(ctx), frames, [this] { FrameShown(); });
          if (o->video) return o;
        }
        // No pictures, or none that decode: the sound alone (the file is opened again if the
        // video player took it).
        o->sound = audio::AudioStream::Prepare(path, false, false, std::move(ctx));
        return o->sound ? std::move(o) : nullptr;
      });
  if (!opened) return false;
  if (opened->video) {
    video_ = std::move(opened->video);
    video_->Start();
    width_ = video_->NativeSize().width();
    height_ = video_->NativeSize().height();
    Place();
  } else {
    sound_ = std::move(opened->sound);
    sound_->Start();
  }
  rendered_ = true;
  return true;
}

void FilgraphManager::Run() {
  if (!rendered_) return;
  state_ = State_Running;
  if (video_) video_->Run();
  if (sound_) sound_->Play();
}

void FilgraphManager::Pause() {
  if (!rendered_) return;
  state_ = State_Paused;
  if (video_) video_->Pause();
  if (sound_) sound_->Pause();
}

void FilgraphManager::Stop() {
  if (!rendered_) return;
  state_ = State_Stopped;
  if (video_) video_->Pause();
  if (sound_) sound_->Stop();
}

double FilgraphManager::Duration() const {
  if (video_) return video_->Duration();
  if (sound_) return static_cast<double>(sound_->Length()) / audio::kSampleRate;
  return 0;
}

double FilgraphManager::CurrentPosition() const {
  if (video_) return video_->Position();
  // At the end the length is reported, so the position equals Duration() exactly.
  if (sound_) return static_cast<double>(sound_->Ended() ? sound_->Length() : sound_->Position()) / audio::kSampleRate;
  return 0;
}

void FilgraphManager::SetCurrentPosition(double seconds) {
  // NaN and infinity become 0, as converting them to an integer below would be undefined.
  if (!std::isfinite(seconds)) seconds = 0;
  if (video_) video_->SetPosition(seconds);
  if (sound_) sound_->Seek(static_cast<int64_t>(std::floor(std::max(0.0, seconds) * audio::kSampleRate)));
}

void FilgraphManager::SetOwner(QWidget* owner) {
  owner_ = owner;
  if (!video_) return;
  if (!owner) {
    delete view_.data();
    return;
  }
  if (!view_)
    view_ = new media::VideoView(frames_, owner);
  else if (view_->parentWidget() != owner)
    view_->setParent(owner);
  // Qt hides a widget when setParent moves it, and a new child starts hidden too, so Place has to
  // show it again.
  Place();
}

void FilgraphManager::SetLeft(int left) {
  left_ = left;
  Place();
}

void FilgraphManager::SetTop(int top) {
  top_ = top;
  Place();
}

void FilgraphManager::SetWidth(int width) {
  width_ = width;
  Place();
}

void FilgraphManager::SetHeight(int height) {
  height_ = height;
  Place();
}

void FilgraphManager::SetVisible(bool visible) {
  visible_ = visible;
  Place();
}

void FilgraphManager::Place() {
  if (!video_) return;
  // Negative sizes count as 0 here, while width_ and height_ keep the value that was set.
  const QSize size(std::max(0, width_), std::max(0, height_));
  {
    // The picture thread reads the target in Show under the same mutex. It is set even without a
    // view.
    std::lock_guard lock(frames_->mutex);
    frames_->target = size;
  }
  if (!view_) return;
  view_->setGeometry(QRect(QPoint(left_, top_), size));
  view_->setVisible(visible_ && owner_);
  view_->update();
}

void FilgraphManager::FrameShown() {
  // One queued repaint serves several frames: if three arrive before the GUI thread gets to it,
  // the last two return here.
  if (repaintPending_.exchange(true)) return;
  QMetaObject::invokeMethod(
      notifier_.get(),
      [this] {
        // Cleared before the update, so that a frame arriving from now on queues a repaint of its
        // own.
        repaintPending_ = false;
        if (view_) view_->update();
      },
      Qt::QueuedConnection);
}

}  // namespace melodeck
