// The folder list of folders of 1,000, 10,000 and 100,000 files against a bare readdir and
// sort of the same names, in both orders. BM_Ratios runs the sides in turn and reports the
// ratios of their medians (alpha_x, playcount_x against the collated reference).
#include <benchmark/benchmark.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <dirent.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control/folder_list.h"
#include "control/play_counts.h"
#include "interleaved.h"
#include "model/folder_options.h"
#include "platform/ini/ini.h"
#include "platform/log/log.h"

namespace {

using namespace melodeck;

constexpr int kSizes[] = {1000, 10000, 100000};

struct Fixture {
  QTemporaryDir dir;
  QString music, program;
  LogWriter log;
  explicit Fixture(int files) : log(dir.path() + "/melodeck.log") {
    program = dir.path();
    music = dir.path() + "/music";
    QDir().mkpath(music);
    std::vector<IniWrite> counts;
    for (int i = 0; i < files; ++i) {
      // 7919 is prime: i * 7919 % files runs through every number once, so names never repeat.
      const QString name =
          QStringLiteral("Artist %1 - Title number %2.mp3").arg(i % 97).arg(std::int64_t{i} * 7919 % files);
      QFile f(music + "/" + name);
      f.open(QIODevice::WriteOnly);
      counts.push_back({kPayingCount, name, QString::number(i % 50)});
    }
    WriteIniBatch(StatsIniFile(program), counts);
    WriteIni(PathConfigIniFile(program), music + "/bycount", "Order", "playcount");
    QFile::link(music, music + "/bycount");  // the same files, listed in play-count order
  }
};

Fixture& Get(int files) {
  static std::map<int, std::unique_ptr<Fixture>> made;
  std::unique_ptr<Fixture>& f = made[files];
  if (!f) f = std::make_unique<Fixture>(files);
  return *f;
}

// One pass of each side is a function of its own so that an instruction count
// (valgrind --tool=callgrind) can compare them on a loaded machine.
[[gnu::noinline]] void ReferencePass(const QByteArray& path, const QCollator& collator, bool collate) {
    std::vector<QString> names;
    DIR* d = opendir(path.constData());
    while (const dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(QFile::decodeName(e->d_name));
    closedir(d);
    if (collate)
      std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    else
      std::sort(names.begin(), names.end());
    benchmark::DoNotOptimize(names.data());
}

void BareReaddirAndSort(benchmark::State& state, bool collate) {
  Fixture& f = Get(static_cast<int>(state.range(0)));
  const QByteArray path = QFile::encodeName(f.music);
  const QCollator collator = ListCollator();
  for (auto _ : state) ReferencePass(path, collator, collate);
}

void BM_Reference_ReaddirSortPlain(benchmark::State& s) { BareReaddirAndSort(s, false); }
void BM_Reference_ReaddirSortCollated(benchmark::State& s) { BareReaddirAndSort(s, true); }

void BM_CreateList(benchmark::State& state, const QString& sub) {
  Fixture& f = Get(static_cast<int>(state.range(0)));
  ScopedLogWriter installed(&f.log);
  for (auto _ : state) {
    f.log.Start({});
    FolderList list = BuildFolderList(f.program, f.music + sub, "alpha");
    benchmark::DoNotOptimize(list.Entries.data());
  }
  state.counters["entries"] = double(BuildFolderList(f.program, f.music + sub, "alpha").Entries.size());
}
void BM_CreateList_Alpha(benchmark::State& s) { BM_CreateList(s, ""); }
void BM_CreateList_PlayCount(benchmark::State& s) { BM_CreateList(s, "/bycount"); }

// The ratios: the collated reference, the alphabetical list and the play-count list, one pass
// of each in turn.
void BM_Ratios(benchmark::State& state) {
  Fixture& f = Get(static_cast<int>(state.range(0)));
  const QByteArray path = QFile::encodeName(f.music);
  const QCollator collator = ListCollator();
  ScopedLogWriter installed(&f.log);
  auto list = [&f](const QString& sub) {
    return [&f, sub] {
      f.log.Start({});
      FolderList list = BuildFolderList(f.program, f.music + sub, "alpha");
      benchmark::DoNotOptimize(list.Entries.data());
    };
  };
  bench::RunInterleaved(state, {{"reference", [&] { ReferencePass(path, collator, true); }},
                                {"alpha", list("")},
                                {"playcount", list("/bycount")}});
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Reference_ReaddirSortPlain)->Apply(Sizes);
BENCHMARK(BM_Reference_ReaddirSortCollated)->Apply(Sizes);
BENCHMARK(BM_CreateList_Alpha)->Apply(Sizes);
BENCHMARK(BM_CreateList_PlayCount)->Apply(Sizes);
BENCHMARK(BM_Ratios)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
