// A cursor move by key on a full double page of the default theme at 1920x1080, from the key
// event to the refreshed screen (the key handler's prologue and log lines, the move and its
// redraw), against one RedrawJukebox of the same screen (cursor_move_x), and against the
// redraw of a cursor moved without a key (cursor_move_over_moved_x): the redraw of a new
// entry under the cursor also looks up its big cover. The page holds 20 tracks; with
// `covers` they are copies of a demo track with a picture in its tags; with `tracks` 10,000 the
// folder is a big one, whose first double page is measured. Run by hand:
//   build/release/bench/input_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

#include "bench/bench_files.h"
#include "bench/interleaved.h"
#include "control/form_main.h"
#include "platform/display/display.h"
#include "render/composition.h"
#include "tests/support/fake_media_engine.h"

namespace melodeck {
namespace {

// A started jukebox (keys as shipped, every zone and cover switch on) whose start folder holds
// `tracks` tracks (20: the whole double page), last changed an hour ago as a library is.
struct Jukebox {
  Jukebox(bool covers, int tracks) {
    // The theme's font goes to a scratch fonts folder, never the user's.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/data"));
    const QString source = QStringLiteral(MELODECK_SOURCE_DIR);
    bench::CopyTree(source + "/themes/default", dir.path() + "/themes/default");
    const QString music = dir.path() + "/music";
    QDir().mkpath(music);
    const QString demo = source + "/demo/library/Aurora Lanes/Aurora Lanes - Night Drive/01 - Aurora Lanes - Neon Highway.mp3";
    for (int i = 1; i <= tracks; ++i) {
      const QString track = music + QStringLiteral("/%1 - Artist - Title %1.mp3").arg(i, 5, 10, QLatin1Char('0'));
      if (covers)
        QFile::copy(demo, track);
      else
        QFile(track).open(QIODevice::WriteOnly);
    }
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    utimensat(AT_FDCWD, QFile::encodeName(music).constData(), times, 0);
    QFile config(dir.path() + "/config.ini");
    config.open(QIODevice::WriteOnly);
    config.write("[Main]\nStartPath=" + music.toUtf8() +
                 "\nOrientation=horizontal\ntactilemode=false\nDefaultOrder=alpha\nShowFolderCover=true\n"
                 "ShowFileCover=true\nShowCover=true\nShowBigCover=true\nShowMp3CoverTag=true\nShowTrackNum=true\n"
                 "ShowMainZone=true\nActiveMainZone=true\nShowPlaylistZone=true\nActivePlaylistZone=true\n"
                 "ShowCommandZone=true\nActiveCommandZone=true\nManageCoin=false\n"
                 "[Key]\nhaut=38\nbas=40\ngauche=37\ndroite=39\nValider=13\nretour=8\nQuitter=27\n");
    config.close();
    FormMainOptions options;
    options.programFolder = dir.path();
    options.display = &display;
    options.media = &media;
    form = std::make_unique<Form_Main>(options);
    form->Form_Load();
    form->Timer1.stop();  // only the keys act
  }
  // One key press as the window gets it.
  void Press(int qtKey) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, 0, 0, 0);
    QCoreApplication::sendEvent(form.get(), &press);
  }

  QTemporaryDir dir;
  FakeDisplayBackend display{{1920, 1080, 24}, {{1920, 1080, 24}}};
  test::FakeMediaEngine media;
  std::unique_ptr<Form_Main> form;
};

void BM_CursorMove(benchmark::State& state) {
  const int tracks = int(state.range(1));
  Jukebox jb(state.range(0) != 0, tracks);
  Form_Main& f = *jb.form;
  if (f.state.list.ZoneListPageCount != (tracks + 19) / 20 || f.state.list.InfoType[19].isEmpty()) {
    state.SkipWithError("the start folder does not begin with a full double page");
    return;
  }
  ZoneListState& l = f.state.list;
  // Before each move the cursor stands on the first cell, drawn: each move lands on the second.
  const auto onFirstCell = [&f, &l] {
    l.CursorRow = 1;
    RedrawJukebox(f.state, f.screen);
  };
  bench::RunInterleaved(state, {{"redraw", [&f] { RedrawJukebox(f.state, f.screen); }},
                                {"redraw_moved",
                                 [&f, &l] {
                                   // The redraw a move causes, without the key handler.
                                   l.CursorRow = 2;
                                   RedrawJukebox(f.state, f.screen);
                                 },
                                 onFirstCell},
                                {"cursor_move", [&jb] { jb.Press(Qt::Key_Down); }, onFirstCell}});
  if (l.CursorColumn != 1 || l.CursorRow != 2) state.SkipWithError("the cursor went astray");
  const double movedRedraw = state.counters["redraw_moved_ms"];
  if (movedRedraw > 0) state.counters["cursor_move_over_moved_x"] = state.counters["cursor_move_ms"] / movedRedraw;
}
BENCHMARK(BM_CursorMove)->Args({0, 20})->Args({1, 20})->Args({0, 10000})->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace melodeck

int main(int argc, char** argv) { return melodeck::bench::HeadlessBenchmarkMain(argc, argv); }
