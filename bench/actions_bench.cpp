// Confirming a track in the zone list, with a stats.ini of 20,000 keys against one of 10 keys:
// the time the window thread spends in Valider (the count itself is written by the worker of
// PlayCountWriter). The jukebox is in touch mode, so the confirm has no blink, and a track
// plays, so it only queues; the screen is the empty one of a jukebox without a theme, so what
// is left is the confirm's own work. For scale, the count written on the calling thread
// (CountChosenTrack) with both files. Run by hand:
//   build/release/bench/actions_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "control/actions.h"
#include "control/action_steps.h"
#include "control/form_main.h"
#include "control/play_counts.h"
#include "platform/display/display.h"
#include "platform/ini/ini.h"
#include "tests/support/fake_media_engine.h"

namespace {

using namespace melodeck;

constexpr int kTrack = 0;  // the cell confirmed

// A program folder with a music folder of one track and a stats.ini of `keys` keys, and a
// jukebox on it that shows the track in cell 0 while another one plays.
struct Jukebox {
  QTemporaryDir dir;
  QString music, track;
  FakeDisplayBackend display{{1920, 1080, 24}, {{1920, 1080, 24}}};
  test::FakeMediaEngine media;
  std::unique_ptr<Form_Main> form;

  explicit Jukebox(int keys) {
    music = dir.path() + "/music/Rock";
    QDir().mkpath(music);
    track = music + "/Song.mp3";
    QFile(track).open(QIODevice::WriteOnly);
    std::vector<IniWrite> counts;
    for (int i = 0; i < keys - 4; ++i)
      counts.push_back({kPayingCount, QStringLiteral("Artist %1 - Title %2.mp3").arg(i % 97).arg(i), QString::number(i % 50)});
    for (const QString& k : {QStringLiteral("Song.mp3"), music, dir.path() + "/music", QStringLiteral("/")})
      counts.push_back({kPayingCount, k, QStringLiteral("3")});
    WriteIniBatch(StatsIniFile(dir.path()), counts);
    FormMainOptions options;
    options.programFolder = dir.path();
    options.display = &display;
    options.media = &media;
    form = std::make_unique<Form_Main>(options);
    JukeboxState& s = form->state;
    s.config.TactileMode = "true";
    s.folders.CurrentPath = music;
    s.list.InfoType[kTrack] = "file";
    s.list.InfoPath[kTrack] = track;
    s.list.InfoTitre[kTrack] = "Song.mp3";
    s.playback.IsPlaying = true;
  }
};

// Sums over every run and repetition, for the ratio at the end: [0] 10 keys, [1] 20,000.
double confirmSeconds[2] = {0, 0};
double confirmRuns[2] = {0, 0};

// Each call timed on its own (the queue is emptied outside the timing when it is full).
void BM_ConfirmTrack(benchmark::State& state) {
  const int keys = int(state.range(0));
  Jukebox jb(keys);
  Form_Main& f = *jb.form;
  PlayQueue& q = f.state.queue;
  double total = 0;
  for (auto _ : state) {
    if (q.IsFull()) ClearQueue(q);
    const auto start = std::chrono::steady_clock::now();
    Valider(f, kTrack);
    const double used = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(used);
    total += used;
  }
  f.playCounts.Flush();
  ClearIniCache();
  // Every confirm is counted once the worker is done.
  state.counters["counted"] = double(ReadPlayCount(jb.dir.path(), "Song.mp3") - 3);
  const int i = keys > 10 ? 1 : 0;
  confirmSeconds[i] += total;
  confirmRuns[i] += double(state.iterations());
}

void BM_CountOnCallingThread(benchmark::State& state) {
  Jukebox jb(int(state.range(0)));
  for (auto _ : state) CountChosenTrack(jb.dir.path(), "Song.mp3", jb.music);
}

BENCHMARK(BM_ConfirmTrack)->Arg(10)->Arg(20000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_CountOnCallingThread)->Arg(10)->Arg(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (confirmRuns[0] > 0 && confirmRuns[1] > 0) {
    const double small = confirmSeconds[0] / confirmRuns[0], large = confirmSeconds[1] / confirmRuns[1];
    std::printf("Confirming a track, window-thread time, stats.ini of 20,000 keys / 10 keys: %.1f us / %.1f us = %.2fx\n",
                large * 1e6, small * 1e6, large / small);
  }
  benchmark::Shutdown();
  return 0;
}
