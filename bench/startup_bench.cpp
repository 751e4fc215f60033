// Start-up of the default theme at 1920x1080, from Form_Load to the first composed frame
// (config.ini, the audio library, the theme's fonts, skins, sounds and sizing, the demo
// library's list, the painters and the composition), against decoding the theme's 27 skins
// alone, in one run. Run by hand from the source folder (or with $MELODECK_SOURCE_DIR set):
//   build/release/bench/startup_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "bench_files.h"
#include "control/form_main.h"
#include "interleaved.h"
#include "model/theme_assets.h"
#include "platform/display/display.h"
#include "platform/toolkit/message_box.h"

namespace melodeck {
namespace {

using bench::CopyTree;
using bench::SourceDir;

// A program folder with the default theme, the demo library and its config.ini, and the
// fonts folder of its own.
struct Program {
  Program() {
    const QString root = dir.path();
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    ok = CopyTree(SourceDir() + "/themes/default", root + "/themes/default") &&
         CopyTree(SourceDir() + "/demo/library", root + "/music");
    QFile config(root + "/config.ini");
    ok = ok && config.open(QIODevice::WriteOnly) &&
         config.write("[Main]\nStartPath=" + QFile::encodeName(root + "/music") +
                      "\nTheme=default\nDefaultOrder=alpha\nShowCover=true\nShowFolderCover=true\n"
                      "ShowFileCover=true\nShowMp3CoverTag=true\nShowTrackNum=true\nShowMainZone=true\n"
                      "ActiveMainZone=true\nShowPlaylistZone=true\nActivePlaylistZone=true\n"
                      "ShowCommandZone=true\nActiveCommandZone=true\n") > 0;
  }
  QTemporaryDir dir;
  bool ok = false;
};

void BM_StartUp(benchmark::State& state) {
  Program program;
  if (!program.ok) {
    state.SkipWithError("no default theme or demo library (run from the source folder)");
    return;
  }
  RecordingMessageBoxes boxes;
  ScopedMessageBoxes installedBoxes(&boxes);
  FakeDisplayBackend display({1920, 1080, 24}, {{1920, 1080, 24}});
  std::unique_ptr<Form_Main> form;
  // Each pass starts as a program does: the previous run has ended by its way out (which
  // frees the audio library) before this one's Form_Load.
  auto newForm = [&] {
    if (form) form->QuitApplication();
    form.reset();
    FormMainOptions options;
    options.programFolder = program.dir.path();
    options.display = &display;
    form = std::make_unique<Form_Main>(options);
  };
  const QString theme = program.dir.path() + "/themes/default";
  ThemeSkins skins;
  bench::RunInterleaved(state, {{"skins", [&] { LoadThemeSkins(theme, skins); }},
                                {"startup",
                                 [&] {
                                   form->Form_Load();
                                   benchmark::DoNotOptimize(form->screen.Picture_Main.image().constBits());
                                 },
                                 newForm}});
  if (form && (form->Quitting() || form->screen.Picture_Main.Width() != 1920))
    state.SkipWithError("the jukebox did not start on a 1920x1080 surface");
  form.reset();
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
}  // namespace melodeck

int main(int argc, char** argv) { return melodeck::bench::HeadlessBenchmarkMain(argc, argv); }
