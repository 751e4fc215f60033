// The screen composition against one full-frame copy: a whole RedrawJukebox of the default
// theme at 1920x1080 (caches painted, a queue playing), one frame of a page turn, and a whole
// page turn with its frame rate against a 60 Hz screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "bench/bench_files.h"
#include "bench/interleaved.h"
#include "control/folder_list.h"
#include "model/command_settings.h"
#include "model/theme_assets.h"
#include "platform/log/log.h"
#include "render/composition.h"
#include "render/composition_steps.h"
#include "render/painters.h"
#include "render/surface_sizing.h"
#include "theme/theme_ini.h"

namespace melodeck {
namespace {

constexpr int kW = 1920, kH = 1080;

// The default theme on a 1920x1080 window over the demo library, as a start-up leaves it.
struct Screen {
  explicit Screen(QSize window = {kW, kH}) : screen(&widget), log(dir.filePath("melodeck.log")), installed(&log) {
    const QString source = QStringLiteral(MELODECK_SOURCE_DIR);
    const QString theme = source + "/themes/default";
    s.ProgramFolder = dir.path();
    Configuration& c = s.config;
    c.TactileMode = "false";
    c.ShowMainZone = c.ActiveMainZone = c.ShowPlaylistZone = c.ActivePlaylistZone = "true";
    c.ShowCommandZone = c.ActiveCommandZone = c.ManageCoin = "true";
    c.ShowCover = c.ShowFolderCover = c.ShowFileCover = c.ShowMp3CoverTag = c.ShowTrackNum = "true";
    c.ShowBigCover = "true";
    c.DefaultOrder = "alpha";
    ReadThemeIni(theme, "horizontal", &s.theme);
    LoadThemePositionPistes(theme, &s.theme);
    LoadThemeSkins(theme, s.skins);
    widget.resize(window);
    widget.show();
    SizeJukeboxSurface(s, screen, window);
    s.folders.CurrentPath = source + "/demo/library/The Copper Tones/The Copper Tones - Brass Tacks";
    s.folders.CurrentOrder = "alpha";
    CreateList(s, s.ProgramFolder);
    LoadCommand(CommandSettingsOf(s), &s.command);
    s.zone.CurrentZone = "list";
    s.zone.MainInfosState = "nowplaying";
    s.list.CursorColumn = 1;
    s.list.CursorRow = 2;
    for (const ListEntry& e : s.list.List_List) s.queue.Append(e.Path, e.Name, 1, 0);
    s.queue.PlaylistPlaying = 1;
    s.queue.PlaylistSelected = 2;
    s.playback.NowPlayingPath = s.queue.PlaylistPath[1];
    s.playback.NowPlayingTitle = s.queue.PlaylistTitle[1];
    s.preview.PreviewTicks = 25;  // the preview is over: the command list shows
    DrawZoneList(s, screen);
    DrawPlaylist(s, screen);
    RedrawJukebox(s, screen);
  }
  QTemporaryDir dir;
  QWidget widget;
  JukeboxState s;
  JukeboxScreen screen;
  LogWriter log;
  ScopedLogWriter installed;
};

std::function<void()> FrameCopy() {
  auto from = std::make_shared<std::vector<std::uint8_t>>(std::size_t{kW} * kH * 4, 1);
  auto to = std::make_shared<std::vector<std::uint8_t>>(from->size());
  return [from, to] {
    std::memcpy(to->data(), from->data(), from->size());
    benchmark::DoNotOptimize(to->data());
    benchmark::ClobberMemory();
  };
}

// The frames of a page turn in turn, each composed and shown as PageAnim shows it (the first
// of each turn shows the whole zone list).
std::function<void()> PageTurnFramePass(Screen& f) {
  JukeboxScreen& screen = f.screen;
  PictureBox& cache = screen.Picture_Cache;
  for (PictureBox* box : {&screen.Picture_CacheTmp, &screen.Picture_CacheTmp2}) box->SetSize(cache.Width(), cache.Height());
  BitBlt(screen.Picture_CacheTmp.hDC(), 0, 0, cache.Width(), cache.Height(), cache.hDC(), 0, 0);
  const ThemeModel& t = f.s.theme;
  auto plan = std::make_shared<std::vector<PageTurnFrame>>(PageTurnPlan(ZoneListPageRect(t, 2).w, ZoneListPageRect(t, 1).w));
  auto frames = std::make_shared<std::unique_ptr<PageTurnFrames>>();
  auto next = std::make_shared<std::size_t>(0);
  return [&f, plan, frames, next] {
    if (*next == 0) *frames = std::make_unique<PageTurnFrames>(f.screen, f.s.theme, 2);
    const PixelRect area = (*frames)->Show((*plan)[*next]);
    f.screen.Picture_Main.repaint(QRect(area.x, area.y, area.w, area.h));
    *next = (*next + 1) % plan->size();
  };
}

Screen& ScreenOf(QSize window) {
  static std::map<std::pair<int, int>, std::unique_ptr<Screen>> screens;
  std::unique_ptr<Screen>& f = screens[{window.width(), window.height()}];
  if (!f) f = std::make_unique<Screen>(window);
  return *f;
}

void BM_Ratios(benchmark::State& state) {
  Screen& f = ScreenOf(QSize(int(state.range(0)), int(state.range(1))));
  bench::RunInterleaved(state, {{"frame_copy", FrameCopy()},
                                {"redraw", [&f] { RedrawJukebox(f.s, f.screen); }},
                                {"page_turn_frame", PageTurnFramePass(f)}});
}
BENCHMARK(BM_Ratios)->Args({1920, 1080})->Args({1280, 1024})->Unit(benchmark::kMillisecond)->MinTime(2);

// A whole page turn at the default theme's page widths, and the frame rate it reaches.
void BM_PageTurn(benchmark::State& state) {
  Screen& f = ScreenOf(QSize(int(state.range(0)), int(state.range(1))));
  const auto plan = PageTurnPlan(ZoneListPageRect(f.s.theme, 2).w, ZoneListPageRect(f.s.theme, 1).w);
  double ms = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    f.s.list.ZoneListPage = f.s.list.ZoneListPage ? 0 : 1;
    PageAnim(f.s, f.screen, "+");
    ms += double(t.nsecsElapsed()) / 1e6;
  }
  const double turn = ms / double(state.iterations());
  state.counters["frames"] = double(plan.size());
  state.counters["turn_ms"] = turn;
  state.counters["fps"] = double(plan.size()) * 1000.0 / turn;
  state.counters["fps_over_60Hz"] = double(plan.size()) * 1000.0 / turn / 60.0;
}
BENCHMARK(BM_PageTurn)->Args({1920, 1080})->Args({1280, 1024})->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace melodeck

int main(int argc, char** argv) { return melodeck::bench::HeadlessBenchmarkMain(argc, argv); }
