#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>

namespace melodeck {

namespace audio {
class AudioStream;
}
namespace media {
class VideoPlayer;
class VideoView;
struct FrameSlot;
}  // namespace media

enum OAFilterState : long { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

// Playing a file: what the theme's sound effects and the video playback rely on.
class IMediaControl {
 public:
  virtual ~IMediaControl() = default;
  // Builds the graph for the file; false (and the graph plays nothing) when the file cannot
  // be played. A graph renders one file only.
  virtual bool RenderFile(const QString& path) = 0;
  // Plays from the current position. After the end it plays nothing until the position is set.
  virtual void Run() = 0;
  virtual void Pause() = 0;
  // Stops without going back to the start.
  virtual void Stop() = 0;
  virtual OAFilterState GetState() const = 0;
};

// Positions in seconds.
class IMediaPosition {
 public:
  virtual ~IMediaPosition() = default;
  virtual double Duration() const = 0;
  // Once the file has played to its end this is exactly Duration(), until set again.
  virtual double CurrentPosition() const = 0;
  virtual void SetCurrentPosition(double seconds) = 0;
};

// Where a video shows: a rectangle (pixels of the owner's client area) in a child widget of
// the owner. Every property reads back as set; before any is set the rectangle is at 0, 0 with
// the video's own size. Without an owner nothing is shown. The style is kept, not used (the
// child clips its siblings and children anyway).
class IVideoWindow {
 public:
  virtual ~IVideoWindow() = default;
  virtual QWidget* Owner() const = 0;
  virtual void SetOwner(QWidget* owner) = 0;
  virtual long WindowStyle() const = 0;
  virtual void SetWindowStyle(long style) = 0;
  virtual int Left() const = 0;
  virtual void SetLeft(int left) = 0;
  virtual int Top() const = 0;
  virtual void SetTop(int top) = 0;
  virtual int Width() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual int Height() const = 0;
  virtual void SetHeight(int height) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
};

// One media graph (a sound effect or a video) with the three interfaces its users take.
class MediaGraph : public IMediaControl, public IMediaPosition, public IVideoWindow {
 public:
  // The file has pictures (a video window shows them).
  virtual bool HasVideo() const = 0;
};

// A media graph on FFmpeg. A file without pictures plays through the audio library's mixer
// as a sound (a theme effect); a video decodes on worker threads, its frames scaled to fit
// the video window and timed by its own sound, which mixes with the music. Hold it through
// std::shared_ptr and hand out the three interfaces; the graph is released with the last one.
// RenderFile opens the file as the audio library does (off the calling thread, with
// audio::SetOpenIdle meanwhile); releasing a graph never waits for its file.
// For the GUI thread only.
class FilgraphManager final : public MediaGraph {
 public:
  FilgraphManager();
  ~FilgraphManager() override;
  FilgraphManager(const FilgraphManager&) = delete;
  FilgraphManager& operator=(const FilgraphManager&) = delete;

  bool RenderFile(const QString& path) override;
  void Run() override;
  void Pause() override;
  void Stop() override;
  OAFilterState GetState() const override { return state_; }

  double Duration() const override;
  double CurrentPosition() const override;
  void SetCurrentPosition(double seconds) override;

  QWidget* Owner() const override { return owner_; }
  void SetOwner(QWidget* owner) override;
  long WindowStyle() const override { return style_; }
  void SetWindowStyle(long style) override { style_ = style; }
  int Left() const override { return left_; }
  void SetLeft(int left) override;
  int Top() const override { return top_; }
  void SetTop(int top) override;
  int Width() const override { return width_; }
  void SetWidth(int width) override;
  int Height() const override { return height_; }
  void SetHeight(int height) override;
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override;

  bool HasVideo() const override { return video_ != nullptr; }

 private:
  void Place();
  void FrameShown();  // on the picture thread

  std::unique_ptr<audio::AudioStream> sound_;
  std::shared_ptr<media::VideoPlayer> video_;
  std::shared_ptr<media::FrameSlot> frames_;
  std::unique_ptr<QObject> notifier_;  // lives on the GUI thread; repaints come through it
  std::atomic<bool> repaintPending_{false};
  QPointer<media::VideoView> view_;
  QPointer<QWidget> owner_;
  OAFilterState state_ = State_Stopped;
  bool rendered_ = false;
  long style_ = 0;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
};

}  // namespace melodeck
