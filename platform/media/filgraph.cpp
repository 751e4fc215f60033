#include "platform/media/filgraph.h"

#include "platform/audio/audio_stream.h"
#include "platform/audio/voice.h"
#include "platform/media/video_player.h"
#include "platform/media/video_view.h"

#include <QMetaObject>

#include <cmath>

namespace melodeck {

FilgraphManager::FilgraphManager()
    : frames_(std::make_shared<media::FrameSlot>()), notifier_(std::make_unique<QObject>()) {}

FilgraphManager::~FilgraphManager() {
  video_.reset();  // joins its threads: no frame arrives after this
  sound_.reset();
  notifier_.reset();  // drops a repaint still queued
  delete view_.data();
}

bool FilgraphManager::RenderFile(const QString& path) {
  if (rendered_) return false;
  audio::FormatContext ctx = audio::OpenMediaFile(path);
  if (!ctx) return false;
  if (media::FindVideoStream(ctx.get()) >= 0) {
    video_ = media::VideoPlayer::Open(std::move(ctx), frames_, [this] { FrameShown(); });
    if (video_) {
      width_ = video_->NativeSize().width();
      height_ = video_->NativeSize().height();
      Place();
      rendered_ = true;
      return true;
    }
  }
  // No pictures, or none that decode: the sound alone (the file is opened again if the
  // video player took it).
  sound_ = audio::AudioStream::Open(path, false, false, std::move(ctx));
  rendered_ = sound_ != nullptr;
  return rendered_;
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
  if (sound_) return static_cast<double>(sound_->Ended() ? sound_->Length() : sound_->Position()) / audio::kSampleRate;
  return 0;
}

void FilgraphManager::SetCurrentPosition(double seconds) {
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
  const QSize size(std::max(0, width_), std::max(0, height_));
  {
    std::lock_guard lock(frames_->mutex);
    frames_->target = size;
  }
  if (!view_) return;
  view_->setGeometry(QRect(QPoint(left_, top_), size));
  view_->setVisible(visible_ && owner_);
  view_->update();
}

void FilgraphManager::FrameShown() {
  if (repaintPending_.exchange(true)) return;
  QMetaObject::invokeMethod(
      notifier_.get(),
      [this] {
        repaintPending_ = false;
        if (view_) view_->update();
      },
      Qt::QueuedConnection);
}

}  // namespace melodeck
