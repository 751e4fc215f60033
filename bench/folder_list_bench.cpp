// The folder list of a 10,000-file folder against a bare readdir and sort of the same names.
#include <benchmark/benchmark.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/folder_list.h"
#include "control/play_counts.h"
#include "model/folder_options.h"
#include "platform/ini/ini.h"
#include "platform/log/log.h"

namespace {

using namespace melodeck;

constexpr int kFiles = 10000;

struct Fixture {
  QTemporaryDir dir;
  QString music, program;
  LogWriter log;
  Fixture() : log(dir.path() + "/melodeck.log") {
    program = dir.path();
    music = dir.path() + "/music";
    QDir().mkpath(music);
    std::vector<IniWrite> counts;
    for (int i = 0; i < kFiles; ++i) {
      const QString name = QStringLiteral("Artist %1 - Title number %2.mp3").arg(i % 97).arg(i * 7919 % kFiles);
      QFile f(music + "/" + name);
      f.open(QIODevice::WriteOnly);
      counts.push_back({kPayingCount, name, QString::number(i % 50)});
    }
    WriteIniBatch(StatsIniFile(program), counts);
    WriteIni(PathConfigIniFile(program), music + "/bycount", "Order", "playcount");
    QFile::link(music, music + "/bycount");  // the same files, listed in play-count order
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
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
  Fixture& f = Get();
  const QByteArray path = QFile::encodeName(f.music);
  const QCollator collator = ListCollator();
  for (auto _ : state) ReferencePass(path, collator, collate);
}

void BM_Reference_ReaddirSortPlain(benchmark::State& s) { BareReaddirAndSort(s, false); }
void BM_Reference_ReaddirSortCollated(benchmark::State& s) { BareReaddirAndSort(s, true); }

void BM_CreateList(benchmark::State& state, const QString& sub) {
  Fixture& f = Get();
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

BENCHMARK(BM_Reference_ReaddirSortPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_ReaddirSortCollated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateList_Alpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateList_PlayCount)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
