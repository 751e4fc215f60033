// The start of a track as the window thread sees it: BassPlayFile of a 60-minute MP3 against
// a 3-minute one, interleaved in one run (the exact length of the long one is counted in the
// background). Run by hand:
//   build/release/bench/playback_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "bench_files.h"
#include "control/form_main.h"
#include "control/playback.h"
#include "interleaved.h"
#include "platform/display/display.h"
#include "platform/media/media_engine.h"

namespace melodeck {
namespace {

using bench::Ffmpeg;

// A 3-minute MP3 and a 60-minute one made of twenty copies of it (the same frames, so only
// the length differs).
struct Tracks {
  Tracks() {
    shortMp3 = dir.filePath("three.mp3");
    longMp3 = dir.filePath("sixty.mp3");
    QFile list(dir.filePath("list.txt"));
    ok = Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=180", "-ac", "2", "-b:a", "192k",
                 shortMp3}) &&
         list.open(QIODevice::WriteOnly);
    for (int i = 0; ok && i < 20; ++i) list.write("file 'three.mp3'\n");
    list.close();
    ok = ok && Ffmpeg({"-f", "concat", "-safe", "0", "-i", list.fileName(), "-c", "copy", longMp3});
  }
  QTemporaryDir dir;
  QString shortMp3, longMp3;
  bool ok = false;
};

void BM_StartOfATrack(benchmark::State& state) {
  Tracks tracks;
  if (!tracks.ok) {
    state.SkipWithError("ffmpeg could not make the tracks");
    return;
  }
  FakeDisplayBackend display({1920, 1080, 24}, {{1920, 1080, 24}});
  FormMainOptions options;
  options.programFolder = tracks.dir.path();
  options.display = &display;
  Form_Main f(options);
  if (!f.media.Init(-1, 44100, 0, nullptr)) {
    state.SkipWithError("no audio output");
    return;
  }
  bool played = true;
  auto start = [&](const QString& file) {
    return [&f, &played, file] { played = BassPlayFile(f, file) && played; };
  };
  auto stop = [&f] { BassStopFile(f); };
  bench::RunInterleaved(state, {{"3min", start(tracks.shortMp3), stop}, {"60min", start(tracks.longMp3), stop}});
  BassStopFile(f);
  if (!played) state.SkipWithError("a track did not start");
  f.media.Free();
}
BENCHMARK(BM_StartOfATrack)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
}  // namespace melodeck

int main(int argc, char** argv) { return melodeck::bench::HeadlessBenchmarkMain(argc, argv); }
