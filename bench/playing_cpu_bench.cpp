// What the jukebox costs while a track plays: its CPU time (all threads) playing a 3-minute
// MP3 headless with the default theme, the heartbeat (remaining time drawn every tick) and the
// LED controller on a pseudo-terminal (a spectrum frame of 60 LEDs every 99 ms), against
// tools/player playing the same file alone, in turns, in one run (the controller's own thread,
// standing in for the device, is not counted). Run by hand from the source folder (or with
// $MELODECK_SOURCE_DIR set):
//   build/release/bench/playing_cpu_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include "bench_files.h"
#include "control/form_main.h"
#include "control/playback.h"
#include "interleaved.h"
#include "platform/display/display.h"
#include "platform/toolkit/message_box.h"
#include "tests/support/pseudo_terminal.h"

namespace melodeck {
namespace {

constexpr int kWindowMs = 15000;  // CPU counted over this much playing, each turn
constexpr int kSettleMs = 1500;   // after a start, before counting

using bench::CopyTree;
using bench::SourceDir;

void RunEvents(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// A controller on the pseudo-terminal: it takes everything the jukebox sends and answers the
// audio-mode command.
class Controller {
 public:
  Controller() {
    thread_ = std::thread([this] {
      pthread_getcpuclockid(pthread_self(), &clock_);
      ready_ = true;
      QByteArray pending;
      while (!quit_) {
        pending += pty.Read(50);
        if (pending.contains("AT+R-0\r\n")) pty.Write("Mode Normal\nOK\r\n");
        pending = pending.right(16);
      }
    });
  }
  ~Controller() {
    quit_ = true;
    thread_.join();
  }
  // The CPU seconds the controller has used (it is the device, not the jukebox).
  double CpuSeconds() const {
    timespec t{};
    if (!ready_ || clock_gettime(clock_, &t) != 0) return 0;
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
  }
  test::PseudoTerminal pty;

 private:
  std::atomic<bool> quit_{false};
  std::atomic<bool> ready_{false};
  clockid_t clock_{};
  std::thread thread_;
};

// The program folder: the default theme, the track in the music folder, the LEDs on the
// controller's line.
struct Program {
  explicit Program(const QString& line) {
    const QString root = dir.path();
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    track = root + "/music/three.mp3";
    ok = QDir().mkpath(root + "/music") &&
         bench::Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=180", "-ac", "2", "-b:a",
                        "192k", track}) &&
         CopyTree(SourceDir() + "/themes/default", root + "/themes/default");
    QFile config(root + "/config.ini");
    ok = ok && config.open(QIODevice::WriteOnly) &&
         config.write("[Main]\nStartPath=" + QFile::encodeName(root + "/music") +
                      "\nTheme=default\nShowMainZone=true\nActiveMainZone=true\nShowPlaylistZone=true\n"
                      "ActivePlaylistZone=true\nShowCommandZone=true\nActiveCommandZone=true\n"
                      "[RGBLeds]\nActive=true\nNbLeds=60\nStereo=false\nCommport=" +
                      QFile::encodeName(line) + "\n") > 0;
  }
  QTemporaryDir dir;
  QString track;
  bool ok = false;
};

double ProcessCpuSeconds() { return bench::ProcessCpuMs() / 1e3; }

// CPU seconds the threads of a process have run so far (their /proc schedstat, which counts
// nanoseconds where /proc stat counts ticks), or -1. A thread that has ended meanwhile is no
// longer counted: the player keeps its threads while it plays.
double ChildCpuSeconds(qint64 pid) {
  const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
  double ns = 0;
  bool any = false;
  for (const QString& t : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(tasks + "/" + t + "/schedstat");
    if (!stat.open(QIODevice::ReadOnly)) continue;
    ns += stat.readAll().split(' ').value(0).toDouble();
    any = true;
  }
  return any ? ns / 1e9 : -1;
}

void BM_PlayingCpu(benchmark::State& state) {
  Controller controller;
  Program program(controller.pty.SlavePath());
  const QString player = QCoreApplication::applicationDirPath() + "/../tools/player/melodeck-player";
  if (!program.ok || !controller.pty.ok() || !QFile::exists(player)) {
    state.SkipWithError("no default theme, ffmpeg, pseudo-terminal or tools/player (run from the source folder)");
    return;
  }
  RecordingMessageBoxes boxes;
  ScopedMessageBoxes installedBoxes(&boxes);
  FakeDisplayBackend display({1920, 1080, 24}, {{1920, 1080, 24}});
  FormMainOptions options;
  options.programFolder = program.dir.path();
  options.display = &display;
  Form_Main f(options);
  f.Form_Load();
  if (f.Quitting() || !f.leds.InUse) {
    state.SkipWithError("the jukebox did not start with its LED controller");
    return;
  }
  f.state.queue.Append(program.track, "three.mp3", 1, 0);

  std::vector<double> jukebox, alone;
  bool spectrum = true;
  for (auto _ : state) {
    // The jukebox: the track started as a confirm starts it, then the heartbeat and the LEDs.
    StartEntry(f, 1);
    RunEvents(kSettleMs);
    spectrum = spectrum && f.tmrSpectrum.isActive();
    const double c0 = ProcessCpuSeconds() - controller.CpuSeconds();
    RunEvents(kWindowMs);
    jukebox.push_back((ProcessCpuSeconds() - controller.CpuSeconds() - c0) / (kWindowMs / 1e3));
    BassStopFile(f);

    // The same file through the command-line player alone.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(player, {program.track});
    if (!p.waitForStarted()) break;
    RunEvents(kSettleMs);
    const double p0 = ChildCpuSeconds(p.processId());
    RunEvents(kWindowMs);
    const double p1 = ChildCpuSeconds(p.processId());
    p.kill();
    p.waitForFinished();
    if (p0 >= 0 && p1 >= 0) alone.push_back((p1 - p0) / (kWindowMs / 1e3));
  }
  if (!spectrum) state.SkipWithError("no spectrum frames");
  const double j = bench::MedianOf(jukebox), a = bench::MedianOf(alone);
  state.counters["jukebox_cpu_pct"] = 100 * j;
  state.counters["player_cpu_pct"] = 100 * a;
  if (a > 0) state.counters["jukebox_x"] = j / a;
  f.QuitApplication();
}
BENCHMARK(BM_PlayingCpu)->Unit(benchmark::kSecond)->Iterations(5);

}  // namespace
}  // namespace melodeck

int main(int argc, char** argv) { return melodeck::bench::HeadlessBenchmarkMain(argc, argv); }
