// The soak's jukebox session: the real Form_Main (real media engine, SDL's dummy audio driver
// unless SDL_AUDIODRIVER says otherwise) over the generated library, driven by a seeded random
// stream of key events and touches every 100 ms, until the time is up; then the Quit key.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointingDevice>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

#if defined(__SANITIZE_ADDRESS__)
#define MELODECK_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MELODECK_SOAK_ASAN 1
#endif
#endif
#ifdef MELODECK_SOAK_ASAN
// The sanitizer runtime's count of live heap bytes (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "control/form_main.h"
#include "platform/display/display.h"
#include "platform/toolkit/heap.h"
#include "platform/toolkit/screen.h"
#include "render/placement.h"
#include "render/playback_view.h"
#include "tools/soak/soak.h"

namespace melodeck::soak {
namespace {

constexpr int kStepMs = 100;
constexpr int kQuitRetryMs = 300;
constexpr std::int64_t kTrimMs = 1000;

void Fail(Shared& shared, const QString& why) {
  std::snprintf(shared.failure, sizeof shared.failure, "%s", why.toUtf8().constData());
}

// Gives the heap pages that hold only freed blocks back to the system, so that the resident
// set measures what the jukebox uses: glibc keeps freed memory of a long run (theme reloads,
// page-turn frames) in its heap, and the resident set then grows by what it keeps, not by
// what the jukebox holds. Once a second, from the window thread; a few milliseconds.
void TrimHeap() {
#ifndef MELODECK_SOAK_ASAN
  ReturnFreedHeap();
#endif
}

// The live heap: the sanitizer's count, or the bytes glibc's heap holds in use (the rest of
// the resident set is freed memory it keeps, code, and what is mapped outside the heap).
std::int64_t HeapBytes() {
#ifdef MELODECK_SOAK_ASAN
  return std::int64_t(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
  const struct mallinfo2 m = mallinfo2();
  return std::int64_t(m.uordblks + m.hblkhd);
#else
  return 0;
#endif
}

// The application that watches the jukebox: every repaint of its surface, and whether an
// event delivered from the main event loop itself (not from a handler's wait, which turns the
// loop while the handler holds the guard) finds InputBusy clear. Every handler runs inside the
// delivery of an event, so outside of all of them the guard must be clear.
class SoakApplication : public QApplication {
 public:
  SoakApplication(int& argc, char** argv, Shared& shared) : QApplication(argc, argv), shared_(shared) {}
  void Watch(Form_Main* f) { f_ = f; }
  bool notify(QObject* receiver, QEvent* e) override {
    if (f_ && depth_ == 0) {
      if (f_->state.InputBusy == 0)
        shared_.inputClearMs = NowMs();
      else
        ++shared_.busyOutsideHandlers;
    }
    if (f_ && e->type() == QEvent::Paint && receiver == &f_->screen.Picture_Main) {
      shared_.lastPaintMs = NowMs();
      ++shared_.paints;
    }
    ++depth_;
    const bool handled = QApplication::notify(receiver, e);
    --depth_;
    return handled;
  }

 private:
  Shared& shared_;
  Form_Main* f_ = nullptr;
  int depth_ = 0;
};

// The patron: one random input every step, drawn from a seeded generator.
class InputStream {
 public:
  InputStream(Form_Main& f, const Options& o, Shared& shared)
      : f_(f), o_(o), shared_(shared), rng_(o.seed), touch_(QTest::createTouchDevice()) {}
  ~InputStream() { delete touch_; }
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  void Step() {
    enum Kind { kMove, kConfirm, kBack, kZone, kCoin, kTyped, kPlayback, kTap, kNavigate, kTapAnywhere, kDouble, kDrag };
    static const double kWeights[] = {36, 15, 5, 2, 6, 5, 4, 16, 5, 4, 2, 3};
    std::discrete_distribution<int> kind(std::begin(kWeights), std::end(kWeights));
    switch (kind(rng_)) {
      case kMove:
        Key(Pick({Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}));
        break;
      case kConfirm:
        Key(Qt::Key_Return);
        break;
      case kBack:
        Key(Qt::Key_Backspace);
        break;
      case kZone:
        Key(Qt::Key_Tab);
        break;
      case kCoin:
        Key(Qt::Key_Insert);
        break;
      case kTyped:
        Key(Pick({Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_5, Qt::Key_9}));
        break;
      case kPlayback:
        // Next most often; pause and play come in pairs over time, stop rarely.
        Key(Pick({Qt::Key_F9, Qt::Key_F9, Qt::Key_F9, Qt::Key_F5, Qt::Key_F8, Qt::Key_F8, Qt::Key_F7, Qt::Key_F7,
                  Qt::Key_F7, Qt::Key_F6}));
        break;
      case kTap:
        Tap(Centre(Cell()));
        break;
      case kNavigate: {
        const ThemeModel& t = f_.state.theme;
        const ButtonRect& b = Pick({t.ZoneListNavigationBack, t.ZoneListNavigationPreviewPage, t.ZoneListNavigationNextPage});
        Tap(Centre(PlaceInZoneList(t, b)));
        break;
      }
      case kTapAnywhere:
        Tap(QPoint(Uniform(f_.screen.Picture_Main.width()), Uniform(f_.screen.Picture_Main.height())));
        break;
      case kDouble:
        QTest::mouseDClick(&f_.screen.Picture_Main, Qt::LeftButton, {}, Centre(Cell()));
        ++shared_.doubleTaps;
        break;
      case kDrag:
        Drag();
        break;
    }
  }

 private:
  template <typename T>
  T Pick(std::initializer_list<T> from) {
    return *(from.begin() + std::uniform_int_distribution<int>(0, int(from.size()) - 1)(rng_));
  }
  int Uniform(int n) { return std::uniform_int_distribution<int>(0, std::max(0, n - 1))(rng_); }
  static QPoint Centre(const PixelRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
  PixelRect Cell() {
    const int rows = std::max<int>(1, f_.state.theme.ZoneListNbTracksParColonne);
    return PlaceInZoneList(f_.state.theme, CellHilightRect(f_.state.theme, 1 + Uniform(2), 1 + Uniform(rows)));
  }

  // A key arrives as the window system delivers one: queued, press then release.
  void Key(Qt::Key key) {
    const QString text = key >= Qt::Key_A && key <= Qt::Key_Z   ? QString(QChar(key))
                         : key >= Qt::Key_0 && key <= Qt::Key_9 ? QString(QChar(key))
                                                                 : QString();
    QCoreApplication::postEvent(&f_, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(&f_, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    ++shared_.keys;
  }
  // A touch goes through the window system as a touch screen's does (to the window, at a
  // point of the surface); the jukebox sees the mouse events Qt makes of it.
  void Tap(QPoint at) {
    QWidget* surface = &f_.screen.Picture_Main;
    QTest::touchEvent(&f_, touch_).press(0, at, surface);
    QTest::touchEvent(&f_, touch_).release(0, at, surface);
    ++shared_.taps;
  }
  // A finger on a queue row, moved up or down the queue and lifted.
  void Drag() {
    QWidget* surface = &f_.screen.Picture_Main;
    const PixelRect box = QueueBoxRect(f_.state);
    if (box.w <= 0 || box.h <= 0) return;
    QPoint at(box.x + Uniform(box.w), box.y + Uniform(box.h));
    QTest::touchEvent(&f_, touch_).press(0, at, surface);
    const int dy = (Uniform(2) ? 1 : -1) * (10 + Uniform(40));
    for (int i = 0; i < 5; ++i) {
      at.ry() += dy;
      QTest::touchEvent(&f_, touch_).move(0, at, surface);
    }
    QTest::touchEvent(&f_, touch_).release(0, at, surface);
    ++shared_.drags;
  }

  Form_Main& f_;
  const Options& o_;
  Shared& shared_;
  std::mt19937 rng_;
  QPointingDevice* touch_;  // registered with Qt; ours to delete
};

// The venue's command zone has no quit entry: a patron's tap must not end the soak early.
void DropQuitCommand(CommandTable& c) {
  for (std::vector<CommandEntry>& group : c.Entries)
    for (CommandEntry& e : group)
      if (e.CommandName == QLatin1String("quit")) e.CommandName.clear();
}

// Files of queued tracks that vanish before their turn (a share losing files), one every
// `everyMs`: the queue must go on past them.
class FileRemover {
 public:
  FileRemover(const Options& o, Shared& shared) : o_(o), shared_(shared), rng_(o.seed ^ 0x5eed), everyMs_(Every(o)) {}
  void Step(JukeboxState& s, std::int64_t now) {
    if (now < next_) return;
    const PlayQueue& q = s.queue;
    if (q.PlaylistPlaying + 1 > q.PlaylistCount) return;  // nothing waits: try at the next step
    const int k = std::uniform_int_distribution<int>(q.PlaylistPlaying + 1, q.PlaylistCount)(rng_);
    const QString path = q.PlaylistPath[size_t(k)];
    if (path.endsWith(QLatin1String(".mdkls")) || !QFile::exists(path)) return;
    QDir().mkpath(o_.folder + "/removed");
    if (QFile::rename(path, o_.folder + "/removed/" + QString::number(shared_.removed) + "-" + QFileInfo(path).fileName()))
      ++shared_.removed;
    next_ = now + everyMs_;
  }

 private:
  static std::int64_t Every(const Options& o) { return std::clamp<std::int64_t>(o.seconds * 100, 5000, 60000); }
  const Options& o_;
  Shared& shared_;
  std::mt19937 rng_;
  std::int64_t everyMs_;
  std::int64_t next_ = NowMs() + Every(o_);
};

}  // namespace

int RunSession(const Options& o, Shared& shared, int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  // The theme's fonts install under the scratch folder, not in the user's own fonts.
  qputenv("XDG_DATA_HOME", (o.folder + "/data").toLocal8Bit());
  DisableHighDpiScaling();
  SoakApplication app(argc, argv, shared);
  QString why;
  const int corrupt = WriteProgramFolder(o, &why);
  if (corrupt < 0) {
    Fail(shared, "library: " + why);
    return 1;
  }
  shared.corrupt = corrupt;
#ifdef MELODECK_SOAK_ASAN
  shared.sanitizer = true;
#endif

  FakeDisplayBackend display({o.width, o.height, 24}, {{o.width, o.height, 24}});
  FormMainOptions options;
  options.programFolder = o.folder;
  options.display = &display;
  Form_Main f(options);
  f.Form_Load();
  if (f.Quitting()) {
    Fail(shared, "the jukebox did not start (see melodeck.log)");
    return 1;
  }
  DropQuitCommand(f.state.command);
  shared.lastPaintMs = shared.inputClearMs = NowMs();
  app.Watch(&f);
  shared.phase = kRunning;

  InputStream patron(f, o, shared);
  FileRemover remover(o, shared);
  const std::int64_t end = NowMs() + std::int64_t(o.seconds) * 1000;
  std::int64_t nextTrim = 0;
  int lastPlaying = 0;
  QString lastPath;
  QTimer step;
  step.setInterval(kStepMs);
  QObject::connect(&step, &QTimer::timeout, &f, [&] {
    if (f.Quitting()) return;
    JukeboxState& s = f.state;
    const std::int64_t now = NowMs();
    if (now >= nextTrim) {
      if (o.trim) TrimHeap();
      shared.heapBytes = HeapBytes();
#ifndef MELODECK_SOAK_ASAN
      shared.heapArenas = std::max(shared.heapArenas.load(), HeapArenas());
#endif
      shared.coverBytes = std::int64_t(f.screen.covers.Bytes());
      nextTrim = now + kTrimMs;
    }
    const PlaybackState& p = s.playback;
    if (p.IsPlaying && (s.queue.PlaylistPlaying != lastPlaying || p.NowPlayingPath != lastPath)) {
      ++shared.played;
      lastPlaying = s.queue.PlaylistPlaying;
      lastPath = p.NowPlayingPath;
    }
    shared.maxQueue = std::max(shared.maxQueue.load(), s.queue.PlaylistCount);
    if (now >= end) {
      if (shared.phase != kQuitting) {
        shared.phase = kQuitting;
        step.setInterval(kQuitRetryMs);
      }
      // The Quit key, again until a handler that held the input has ended.
      QCoreApplication::postEvent(&f, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      QCoreApplication::postEvent(&f, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
      return;
    }
    DropQuitCommand(s.command);  // a reload reads the command zone again
    remover.Step(s, now);
    patron.Step();
  });
  step.start();
  const int status = app.exec();
  step.stop();
  app.Watch(nullptr);
  shared.phase = kDone;
  if (status != kExitQuit) Fail(shared, QStringLiteral("the jukebox ended with status %1").arg(status));
  return status;
}

}  // namespace melodeck::soak
