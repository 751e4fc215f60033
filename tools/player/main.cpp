// melodeck-player [--loop] FILE
// Music plays as an audio-library stream (looping with --loop); a file with pictures plays
// through a media graph in a window. Each second prints the position and the length.

#include "platform/audio/bass.h"
#include "platform/media/filgraph.h"

#include <QApplication>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace melodeck;

namespace {

// Minutes are never folded into hours, and the seconds are padded to two digits and three
// decimals: 83.5 gives "01:23.500" and 3725 gives "62:05.000". A negative time, such as a failed
// conversion, prints as zero.
QString Clock(double seconds) {
  const double s = std::max(0.0, seconds);
  const int minutes = static_cast<int>(s / 60);
  return QString::asprintf("%02d:%06.3f", minutes, s - minutes * 60);
}

// Keeps the video filling the window.
class Screen : public QWidget {
 public:
  explicit Screen(FilgraphManager* graph) : graph_(graph) {
    setWindowTitle("melodeck-player");
    setStyleSheet("background: black");
    resize(640, 360);
  }

 protected:
  // Positions are relative to the owner window, hence 0,0. Qt delivers a first resize when the
  // window is shown, so the picture is fitted from the start, without waiting for the user to
  // resize.
  void resizeEvent(QResizeEvent*) override {
    graph_->SetLeft(0);
    graph_->SetTop(0);
    graph_->SetWidth(width());
    graph_->SetHeight(height());
  }

 private:
  // Borrowed from main, which must keep the graph alive for as long as resize events can arrive.
  FilgraphManager* graph_;
};

}  // namespace

int main(int argc, char** argv) {
  // Without a display the sound still plays (and a video's pictures go nowhere).
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  // Every --loop is taken out wherever it stands, so exactly one argument, the file, must be left.
  const bool loop = args.removeAll("--loop") > 0;
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: melodeck-player [--loop] FILE\n");
    return 2;
  }
  const QString file = args.front();
  if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
    std::fprintf(stderr, "no audio output device\n");
    return 1;
  }

  auto graph = std::make_shared<FilgraphManager>();
  std::unique_ptr<Screen> screen;
  HSTREAM stream = 0;
  // A file that renders but has no pictures also takes the other branch and plays as a stream.
  if (graph->RenderFile(file) && graph->HasVideo()) {
    screen = std::make_unique<Screen>(graph.get());
    // The owner is set before show(), so the first resize already places the video inside this
    // window.
    graph->SetOwner(screen.get());
    screen->show();
    graph->SetCurrentPosition(0);
    graph->Run();
  } else {
    // From here on a null graph means "playing a stream"; report tests it to choose its source.
    graph.reset();
    stream = BASS_StreamCreateFile(0, file.utf16(), 0, 0, BASS_UNICODE | (loop ? BASS_SAMPLE_LOOP : 0));
    if (!stream) {
      std::fprintf(stderr, "cannot play %s\n", qPrintable(file));
      BASS_Free();
      return 1;
    }
    BASS_ChannelPlay(stream, 0);
  }

  QTimer tick;
  auto report = [&] {
    if (graph) {
      const double pos = graph->CurrentPosition();
      const double length = graph->Duration();
      std::printf("%s / %s\n", qPrintable(Clock(pos)), qPrintable(Clock(length)));
      if (pos >= length) app.quit();
    } else {
      const QWORD pos = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
      const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
      std::printf("%s / %s  (%llu / %llu bytes, %lld wraps)\n", qPrintable(Clock(BASS_ChannelBytes2Seconds(stream, pos))),
                  qPrintable(Clock(BASS_ChannelBytes2Seconds(stream, length))), static_cast<unsigned long long>(pos),
                  static_cast<unsigned long long>(length), static_cast<long long>(ChannelWrapCount(stream)));
      // A looping stream runs until the program is stopped. Otherwise the end is noticed at the
      // next tick, up to a second late.
      if (!loop && pos == length) app.quit();
    }
    std::fflush(stdout);
  };
  QObject::connect(&tick, &QTimer::timeout, report);
  tick.start(1000);
  // Prints a line at once instead of after the first second. A quit() from this call has no
  // effect, as the event loop is not running yet; the next tick repeats the test.
  report();
  const int rc = app.exec();
  // The graph goes first, while the window it was given as owner still exists.
  graph.reset();
  screen.reset();
  BASS_Free();
  return rc;
}
