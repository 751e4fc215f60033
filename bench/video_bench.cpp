// Playing a 1080p video through a media graph (decode, sound through the mixer, frames
// converted to the window's size and painted into a 1920x1080 owner), as CPU time per second
// of video, against FFmpeg's own decode of the same file (ffmpeg -f null). Headless: SDL's
// dummy audio driver and Qt's offscreen platform unless set otherwise. Run by hand:
//   build/rel/bench/video_bench --benchmark_repetitions=3
// The video (10 s, H.264 and AAC) is made once with ffmpeg in the temporary folder.
#include <benchmark/benchmark.h>

#include "platform/audio/bass.h"
#include "platform/media/filgraph.h"

#include "bench/ffmpeg_reference.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace melodeck;

constexpr double kSeconds = 10;

using bench::FfmpegCpu;
using bench::ProcessCpu;

const QString& Video() {
  static const QString path = bench::MadeOnce(
      "melodeck-bench-1080p.mp4",
      {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=10", "-f", "lavfi", "-i",
       "sine=frequency=440:sample_rate=44100:duration=10", "-c:v", "libx264", "-preset", "veryfast", "-crf", "23",
       "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k"});
  return path;
}

double playCpu = 0, playWall = 0, playRuns = 0;
double ffmpegCpu[2] = {}, ffmpegRuns[2] = {};

void BM_PlayVideo1080p(benchmark::State& state) {
  if (Video().isEmpty() || !BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
    state.SkipWithError("no fixture or no audio device");
    return;
  }
  QWidget owner;
  owner.resize(1920, 1080);
  owner.show();
  for (auto _ : state) {
    FilgraphManager graph;
    if (!graph.RenderFile(Video())) {
      state.SkipWithError("the video does not render");
      break;
    }
    graph.SetWidth(1920);
    graph.SetHeight(1080);
    graph.SetOwner(&owner);
    QElapsedTimer wall;
    wall.start();
    const double start = ProcessCpu();
    graph.Run();
    while (graph.CurrentPosition() < graph.Duration()) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(2);
    }
    const double cpu = ProcessCpu() - start;
    state.SetIterationTime(cpu);
    playCpu += cpu;
    playWall += wall.nsecsElapsed() * 1e-9;
    playRuns += 1;
  }
  BASS_Free();
  state.counters["cpu_per_video_s"] = playCpu / (playRuns * kSeconds);
}
BENCHMARK(BM_PlayVideo1080p)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The reference: ffmpeg decoding the file; with rgb, also converting every frame to the
// 32-bit RGB the window paints (what a decode alone does not do).
void BM_FfmpegDecode1080p(benchmark::State& state) {
  const bool rgb = state.range(0) != 0;
  const QStringList args = rgb ? QStringList{"-i", Video(), "-pix_fmt", "bgra", "-f", "null", "-"}
                               : QStringList{"-i", Video(), "-f", "null", "-"};
  double total = 0;
  for (auto _ : state) {
    const double used = FfmpegCpu(args);
    state.SetIterationTime(used);
    total += used;
    ffmpegCpu[rgb] += used;
    ffmpegRuns[rgb] += 1;
  }
  state.counters["cpu_per_video_s"] = total / (static_cast<double>(state.iterations()) * kSeconds);
}
BENCHMARK(BM_FfmpegDecode1080p)->ArgName("rgb")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (playRuns > 0 && ffmpegRuns[0] > 0 && ffmpegRuns[1] > 0) {
    const double play = playCpu / playRuns, decode = ffmpegCpu[0] / ffmpegRuns[0], rgb = ffmpegCpu[1] / ffmpegRuns[1];
    std::printf("1080p, 10 s: playing uses %.2f s CPU (%.0f%% of one core over %.1f s)\n", play,
                100 * play / (playWall / playRuns), playWall / playRuns);
    std::printf("  against ffmpeg's decode %.2f s: %.2fx; its decode and conversion to RGB %.2f s: %.2fx\n", decode,
                play / decode, rgb, play / rgb);
  }
  benchmark::Shutdown();
  return 0;
}
