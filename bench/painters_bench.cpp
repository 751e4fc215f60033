// The painters on the default theme at 1920 x 1080, each against its reference in one run:
// - the zone list's first paint of a page of 20 tracks with covers in their tags (covers not
//   yet kept) against decoding those 20 covers alone (their bytes already in memory, decoded
//   whole), and against decoding them at the size the cells show them;
// - a repaint of that page (covers kept) against one full-frame copy of the cache (memcpy of
//   its 1440 x 1080 pixels);
// - the queue with 1000 entries against 10: DrawPlaylist, then the band the screen copies.
// The log goes to a file, as in the jukebox. Run by hand from the source folder (or with
// MELODECK_SOURCE_DIR set):
//   build/release/bench/painters_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

#include "bench_files.h"
#include "imaging/tagged/picture_from_bytes.h"
#include "interleaved.h"
#include "model/state.h"
#include "model/theme_assets.h"
#include "platform/log/log.h"
#include "render/jukebox_screen.h"
#include "render/painters.h"
#include "render/surface_sizing.h"
#include "tests/imaging/tag_writer.h"
#include "theme/theme_ini.h"

namespace {

using namespace melodeck;

constexpr int kTracks = 20;

// A 500 x 500 cover with detail in it, as album art has (a plain colour would decode faster).
QByteArray CoverJpeg(int seed) {
  QImage image(500, 500, QImage::Format_RGB32);
  QPainter p(&image);
  for (int y = 0; y < 500; y += 4)
    p.fillRect(0, y, 500, 4, QColor::fromHsv((seed * 37 + y) % 360, 160, 90 + (y * 7) % 150));
  p.setPen(Qt::white);
  p.setFont(QFont("DejaVu Sans", 40));
  for (int i = 0; i < 6; ++i) p.drawText(20, 80 + i * 70, QStringLiteral("Cover %1 line %2").arg(seed).arg(i));
  p.end();
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "jpg", 90);
  return out;
}

struct Fixture {
  QTemporaryDir dir;
  LogWriter log;
  JukeboxState s;
  JukeboxScreen screen;
  std::vector<QByteArray> covers;
  std::vector<QString> queue;

  Fixture() : log(dir.path() + "/melodeck.log") {
    ScopedLogWriter installed(&log);
    s.ProgramFolder = dir.path();
    const QString root = qEnvironmentVariableIsSet("MELODECK_SOURCE_DIR") ? qEnvironmentVariable("MELODECK_SOURCE_DIR")
                                                                           : QDir::currentPath();
    const QString theme = root + "/themes/default";
    ReadThemeIni(theme, "horizontal", &s.theme);
    LoadThemePositionPistes(theme, &s.theme);
    LoadThemeSkins(theme, s.skins);
    Configuration& c = s.config;
    c.ShowMainZone = c.ShowPlaylistZone = c.ShowCommandZone = "true";
    SizeJukeboxSurface(s, screen, QSize(1920, 1080));
    QFile config(dir.path() + "/config.ini");
    config.open(QIODevice::WriteOnly);
    config.write("[Main]\nShowCover=true\nShowFolderCover=true\nShowFileCover=true\nShowBigCover=true\n"
                 "ShowMp3CoverTag=true\nShowTrackNum=true\n");
    config.close();
    CommandSettings settings;
    settings.CurrentOrder = "alpha";
    LoadCommand(settings, &s.command);
    const QString music = dir.path() + "/music";
    QDir().mkpath(music);
    s.folders.CurrentPath = music;
    for (int i = 1; i <= kTracks; ++i) {
      covers.push_back(CoverJpeg(i));
      const QString name = QStringLiteral("%1 - Artist %1 - Title of track %1.mp3").arg(i, 2, 10, QChar('0'));
      QFile f(music + "/" + name);
      f.open(QIODevice::WriteOnly);
      f.write(test::Id3Tag{3, {test::TextFrame(3, name), test::PictureFrame(3, 0, "image/jpeg", 3, "", covers.back())}}
                  .Build());
      f.write(QByteArray(256 * 1024, '\x55'));  // some audio after the tag
      s.list.List_List.push_back({name, "file", f.fileName(), name});
    }
    for (int i = 1; i <= 1000; ++i) queue.push_back(QStringLiteral("%1 - Artist %1 - Title %1.mp3").arg(i));
  }

  void FirstPaint() {
    screen.covers.Clear();
    DrawZoneList(s, screen);
  }
  void Repaint() { DrawZoneList(s, screen); }
  void DecodeCovers(QSize fit = {}) {
    for (const QByteArray& c : covers) benchmark::DoNotOptimize(PictureFromBytes(c, fit));
  }
  // The queue painted with `entries` entries, the highlighted one in the middle, and the band
  // the screen copies from it.
  void Queue(int entries) {
    PlayQueue& q = s.queue;
    q.PlaylistCount = 0;
    for (int i = 0; i < entries; ++i) q.Append("/m/x.mp3", queue[size_t(i)], 0, 0);
    q.PlaylistSelected = entries / 2;
    DrawPlaylist(s, screen);
    const int h = PlaylistRowHeight(s.skins);
    benchmark::DoNotOptimize(PlaylistRowsAt(s, screen, (q.PlaylistSelected - 1) * h, s.theme.BlockPlaylistPlaylist.Box.H));
  }
};

Fixture& Get() {
  static Fixture* f = new Fixture;
  return *f;
}

void BM_ZoneListFirstPaint(benchmark::State& state) {
  Fixture& f = Get();
  ScopedLogWriter installed(&f.log);
  // The paint decodes each JPEG cover straight at its box's size; decode_at_box_x shows what
  // that alone costs against the whole decode.
  bench::RunInterleaved(state, {{"decode_covers", [&] { f.DecodeCovers(); }},
                                {"first_paint", [&] { f.FirstPaint(); }},
                                {"decode_at_box", [&] { f.DecodeCovers(QSize(72, 72)); }}});
}
BENCHMARK(BM_ZoneListFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ZoneListRepaint(benchmark::State& state) {
  Fixture& f = Get();
  ScopedLogWriter installed(&f.log);
  // The cache's own frame: the zone list at its origin (1440 x 1080 for the default theme).
  const std::size_t frame = std::size_t(f.screen.Picture_Cache.image().sizeInBytes());
  std::vector<std::uint8_t> from(frame, 7), to(frame);
  f.FirstPaint();
  bench::RunInterleaved(state, {{"cache_copy",
                                 [&] {
                                   std::memcpy(to.data(), from.data(), to.size());
                                   benchmark::DoNotOptimize(to.data());
                                 }},
                                {"repaint", [&] { f.Repaint(); }}});
}
BENCHMARK(BM_ZoneListRepaint)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Queue(benchmark::State& state) {
  Fixture& f = Get();
  ScopedLogWriter installed(&f.log);
  bench::RunInterleaved(state, {{"entries_10", [&] { f.Queue(10); }}, {"entries_1000", [&] { f.Queue(1000); }}});
}
BENCHMARK(BM_Queue)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) { return melodeck::bench::HeadlessBenchmarkMain(argc, argv); }
