// What the jukebox costs while a track plays: its CPU time (all threads) playing a 3-minute
// MP3 headless with the default theme, the heartbeat (remaining time drawn every tick) and the
// LED controller on a pseudo-terminal (a spectrum frame of 60 LEDs every 99 ms), against
// tools/player playing the same file alone, in turns, in one run (the controller's own thread,
// standing in for the device, is not counted). Each side's time is also given by thread, in ms
// per second of playing: the main thread (the jukebox's window thread), SDL's audio thread and
// the others (the decoder's), so that what the jukebox adds shows where it lies. Run by hand from the source folder (or with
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
// nanoseconds where /proc stat counts ticks), by kind: the main thread (the jukebox's window
// thread), SDL's audio thread, and the others (the decoder's). A thread that has ended meanwhile
// is no longer counted: the player keeps its threads while it plays.
struct ThreadCpu {
  double main = 0, audio = 0, other = 0;
  bool any = false;
  double Total() const { return main + audio + other; }
};
ThreadCpu ThreadCpuSeconds(qint64 pid) {
  const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
  ThreadCpu c;
  for (const QString& t : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(tasks + "/" + t + "/schedstat");
    QFile comm(tasks + "/" + t + "/comm");
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const double s = stat.readAll().split(' ').value(0).toDouble() / 1e9;
    const bool audio = comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("SDLAudio");
    (t.toLongLong() == pid ? c.main : audio ? c.audio : c.other) += s;
    c.any = true;
  }
  return c;
}

ThreadCpu operator-(const ThreadCpu& a, const ThreadCpu& b) {
  return {a.main - b.main, a.audio - b.audio, a.other - b.other, a.any && b.any};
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
  std::vector<ThreadCpu> jukeboxThreads, playerThreads;
  bool spectrum = true;
  for (auto _ : state) {
    // The jukebox: the track started as a confirm starts it, then the heartbeat and the LEDs.
    StartEntry(f, 1);
    RunEvents(kSettleMs);
    spectrum = spectrum && f.tmrSpectrum.isActive();
    const double c0 = ProcessCpuSeconds() - controller.CpuSeconds();
    const ThreadCpu t0 = ThreadCpuSeconds(getpid());
    const double k0 = controller.CpuSeconds();
    RunEvents(kWindowMs);
    jukebox.push_back((ProcessCpuSeconds() - controller.CpuSeconds() - c0) / (kWindowMs / 1e3));
    ThreadCpu t = ThreadCpuSeconds(getpid()) - t0;
    t.other -= controller.CpuSeconds() - k0;
    jukeboxThreads.push_back(t);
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
    const ThreadCpu p0 = ThreadCpuSeconds(p.processId());
    RunEvents(kWindowMs);
    const ThreadCpu p1 = ThreadCpuSeconds(p.processId());
    p.kill();
    p.waitForFinished();
    if (p0.any && p1.any) {
      alone.push_back((p1.Total() - p0.Total()) / (kWindowMs / 1e3));
      playerThreads.push_back(p1 - p0);
    }
  }
  if (!spectrum) state.SkipWithError("no spectrum frames");
  const double j = bench::MedianOf(jukebox), a = bench::MedianOf(alone);
  state.counters["jukebox_cpu_pct"] = 100 * j;
  state.counters["player_cpu_pct"] = 100 * a;
  if (a > 0) state.counters["jukebox_x"] = j / a;
  // Where each side's time goes, in ms per second of playing (medians over the turns).
  auto perSecond = [](const std::vector<ThreadCpu>& turns, double ThreadCpu::*kind) {
    std::vector<double> v;
    for (const ThreadCpu& t : turns) v.push_back((t.*kind) / (kWindowMs / 1e3) * 1e3);
    return bench::MedianOf(v);
  };
  state.counters["jukebox_window_ms"] = perSecond(jukeboxThreads, &ThreadCpu::main);
  state.counters["jukebox_audio_ms"] = perSecond(jukeboxThreads, &ThreadCpu::audio);
  state.counters["jukebox_other_ms"] = perSecond(jukeboxThreads, &ThreadCpu::other);
  state.counters["player_main_ms"] = perSecond(playerThreads, &ThreadCpu::main);
  state.counters["player_audio_ms"] = perSecond(playerThreads, &ThreadCpu::audio);
  state.counters["player_other_ms"] = perSecond(playerThreads, &ThreadCpu::other);
  f.QuitApplication();
}
BENCHMARK(BM_PlayingCpu)->Unit(benchmark::kSecond)->Iterations(5);

}  // namespace
}  // namespace melodeck

int main(int argc, char** argv) { return melodeck::bench::HeadlessBenchmarkMain(argc, argv); }
