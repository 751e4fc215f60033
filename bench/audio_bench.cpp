// Decoding and mixing 10 minutes of MP3 through the audio library, against FFmpeg's own
// decode of the same file (ffmpeg -f null), in CPU time of all threads. The library's output
// is pulled as fast as its worker decodes (no device), so the figure is the engine's work:
// the packet count for the exact length, decoding, conversion to 44100 Hz stereo 16-bit and
// the mix. Run by hand:
//   build/rel/bench/audio_bench --benchmark_repetitions=5
// The MP3 is made once with ffmpeg in the temporary folder.
#include <benchmark/benchmark.h>

#include "platform/audio/bass.h"
#include "platform/audio/mixer.h"

#include "bench/ffmpeg_reference.h"

#include <cstdio>
#include <vector>

namespace {

using namespace melodeck;
using bench::FfmpegCpu;
using bench::ProcessCpu;

const QString& Mp3() {
  static const QString path = bench::MadeOnce(
      "melodeck-bench-10min.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=600", "-f", "lavfi",
                                   "-i", "anoisesrc=d=600:a=0.1:r=44100", "-filter_complex", "[0][1]amix=inputs=2", "-ac",
                                   "2", "-b:a", "192k"});
  return path;
}

// Sums over every run and repetition, for the ratio at the end.
double engineCpu = 0, engineRuns = 0;
double ffmpegCpu = 0, ffmpegRuns = 0;

void BM_EngineDecodeAndMix(benchmark::State& state) {
  const QByteArray file = Mp3().toUtf8();
  audio::Mixer& mixer = audio::Mixer::Instance();
  if (file.isEmpty() || !mixer.OpenManual()) {
    state.SkipWithError("no fixture or the mixer is busy");
    return;
  }
  std::vector<int16_t> out(1024 * 2);
  double cpu = 0;
  for (auto _ : state) {
    const double start = ProcessCpu();
    const HSTREAM h = BASS_StreamCreateFile(0, file.constData(), 0, 0, 0);
    BASS_ChannelPlay(h, 0);
    const QWORD length = BASS_ChannelGetLength(h, BASS_POS_BYTE);
    while (BASS_ChannelGetPosition(h, BASS_POS_BYTE) < length) mixer.Render(out.data(), 1024);
    BASS_StreamFree(h);
    cpu += ProcessCpu() - start;
  }
  BASS_Free();
  engineCpu += cpu;
  engineRuns += static_cast<double>(state.iterations());
  state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineDecodeAndMix)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_FfmpegNullDecode(benchmark::State& state) {
  double cpu = 0;
  for (auto _ : state) {
    const double used = FfmpegCpu({"-threads", "1", "-i", Mp3(), "-f", "null", "-"});
    state.SetIterationTime(used);
    cpu += used;
  }
  ffmpegCpu += cpu;
  ffmpegRuns += static_cast<double>(state.iterations());
  state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FfmpegNullDecode)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (engineRuns > 0 && ffmpegRuns > 0) {
    const double engine = engineCpu / engineRuns, ffmpeg = ffmpegCpu / ffmpegRuns;
    std::printf("10 min MP3, CPU of engine decode+mix / ffmpeg decode: %.3f s / %.3f s = %.2fx\n", engine, ffmpeg,
                engine / ffmpeg);
  }
  benchmark::Shutdown();
  return 0;
}
