// melodeck-soak: leaves the jukebox running unattended over a generated library while a seeded
// random patron presses keys and touches the screen every 100 ms, and reports what it saw.
//
//   melodeck-soak [--seconds N] [--tracks N] [--big-folder N] [--seed S] [--screen WxH]
//                 [--folder DIR] [--keep] [--no-trim] [--report FILE] [--series FILE] [--source DIR]
//     --seconds N     how long the patron plays (default 60)
//     --tracks N      one-second tracks in album folders, besides the demo library and a few
//                     files that cannot play (default 300)
//     --big-folder N  the start folder holds N tracks with tag covers instead (links to one)
//     --folder DIR    the program folder to write (default: a new one under /tmp, removed
//                     at the end unless --keep)
//     --series FILE   every sample (one a second) as a table: s, resident, heap, covers, played, log
//     --no-trim       the resident set as it is, with the freed memory glibc keeps in its
//                     heap (by default the jukebox gives it back before each sample)
//
// The jukebox runs in a child process; this process watches it from outside. It ends with
// status 1 on a crash, a hang (no repaint of the screen for 5 s), InputBusy stuck (set outside
// of every handler for 5 s), the jukebox not ending on the Quit key, or memory growing more
// than 10 % after the first minute (the first third of a shorter run).
//
// Memory growing means its level rising: the median of each later minute against the median
// of the first (memory_rule.h). A theme reload holds a few MB for a second or two; a sample
// that lands in one is a peak, not growth, and the report shows the peaks beside the levels.
// The memory is the resident set, except in a build with AddressSanitizer: there it is the
// sanitizer's count of live heap bytes, since its quarantine of freed blocks and its shadow
// memory make the resident set grow without a leak. A plain build also reports the bytes
// glibc's heap holds in use, and its number of arenas.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/toolkit/heap.h"
#include "render/cover_cache.h"
#include "tools/soak/memory_rule.h"
#include "tools/soak/soak.h"

namespace melodeck::soak {

std::int64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

namespace {

constexpr std::int64_t kHangMs = 5000;
constexpr std::int64_t kStartMs = 300000;  // a start-up over a big folder under the sanitizers
constexpr std::int64_t kQuitMs = 15000;
constexpr double kGrowthLimit = 0.10;

int Usage() {
  std::fprintf(stderr,
               "usage: melodeck-soak [--seconds N] [--tracks N] [--big-folder N] [--seed S] [--screen WxH]\n"
               "                     [--folder DIR] [--keep] [--no-trim] [--report FILE] [--series FILE]\n"
               "                     [--source DIR]\n");
  return 2;
}

std::int64_t ResidentBytes(pid_t pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}

QString Mb(std::int64_t bytes) { return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + " MB"; }

// Follows melodeck.log through its rotations, counting the lines that matter.
class LogFollower {
 public:
  explicit LogFollower(QString path) : path_(std::move(path)) {}
  void Poll() {
    const qint64 size = QFileInfo(path_).size();
    if (size < offset_) {  // rotated: the rest of the old file is now ".1"
      ReadFrom(path_ + ".1", offset_);
      ++rotations;
      offset_ = 0;
    }
    offset_ = ReadFrom(path_, offset_);
  }
  int rotations = 0;
  std::int64_t bytes = 0;
  int lines = 0, unplayable = 0, pageTurns = 0, starts = 0;

 private:
  qint64 ReadFrom(const QString& path, qint64 from) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(from)) return from;
    const QByteArray chunk = f.readAll();
    bytes += chunk.size();
    partial_ += chunk;
    qsizetype eol;
    while ((eol = partial_.indexOf("\r\n")) >= 0) {
      const QByteArray line = partial_.left(eol);
      partial_.remove(0, eol + 2);
      ++lines;
      if (line.contains(" : Lecture impossible : ")) ++unplayable;
      if (line.endsWith(" : PageAnim")) ++pageTurns;
      if (line.endsWith(" : Lancement de l'application")) ++starts;
    }
    return from + chunk.size();
  }
  QString path_;
  qint64 offset_ = 0;
  QByteArray partial_;
};

// Where the jukebox's window thread is, for a hang: gdb's backtrace, when gdb is there.
QString WindowThreadBacktrace(pid_t pid) {
  const QByteArray command = QStringLiteral("timeout 60 gdb -p %1 -batch -nx -ex 'thread 1' -ex bt 2>/dev/null").arg(pid).toLocal8Bit();
  FILE* gdb = popen(command.constData(), "r");
  if (!gdb) return {};
  QByteArray out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, gdb)) out.append(buffer, qsizetype(n));
  pclose(gdb);
  QStringList frames;
  for (const QString& line : QString::fromLocal8Bit(out).split('\n'))
    if (line.startsWith('#') && !frames.contains("  " + line.left(300))) frames << "  " + line.left(300);  // "thread 1" shows #0 too
  return frames.join('\n');
}

struct Sample {
  std::int64_t ms;
  std::int64_t rss, heap, covers;
  int played, paints;
  std::int64_t logBytes;
};

}  // namespace
}  // namespace melodeck::soak

int main(int argc, char** argv) {
  melodeck::UseFewHeapArenas();  // as the jukebox's own main does: the child inherits it
  using namespace melodeck::soak;
  Options o;
#ifdef MELODECK_SOURCE_DIR
  o.sourceDir = QStringLiteral(MELODECK_SOURCE_DIR);
#endif
  bool keep = false;
  QString reportPath, seriesPath;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    const bool more = i + 1 < argc;
    auto value = [&] { return QString::fromLocal8Bit(argv[++i]); };
    bool ok = true;
    if (a == "--seconds" && more) o.seconds = value().toInt(&ok);
    else if (a == "--tracks" && more) o.tracks = value().toInt(&ok);
    else if (a == "--big-folder" && more) o.bigFolder = value().toInt(&ok);
    else if (a == "--seed" && more) o.seed = value().toUInt(&ok);
    else if (a == "--folder" && more) o.folder = value();
    else if (a == "--source" && more) o.sourceDir = value();
    else if (a == "--report" && more) reportPath = value();
    else if (a == "--series" && more) seriesPath = value();
    else if (a == "--keep") keep = true;
    else if (a == "--no-trim") o.trim = false;
    else if (a == "--screen" && more) {
      const QStringList wh = value().split('x');
      o.width = wh.value(0).toInt(&ok);
      if (ok) o.height = wh.value(1).toInt(&ok);
      ok = ok && o.width > 0 && o.height > 0;
    } else return Usage();
    if (!ok || o.seconds <= 0 || o.tracks < 0 || o.bigFolder < 0) return Usage();
  }
  bool madeFolder = false;
  if (o.folder.isEmpty()) {
    QByteArray templ = QDir::tempPath().toLocal8Bit() + "/melodeck-soak-XXXXXX";
    if (!mkdtemp(templ.data())) return std::perror("mkdtemp"), 2;
    o.folder = QString::fromLocal8Bit(templ);
    madeFolder = true;
  } else if (QDir(o.folder).exists() && !QDir(o.folder).isEmpty()) {
    std::fprintf(stderr, "melodeck-soak: %s is not empty\n", qPrintable(o.folder));
    return 2;
  }

  void* page = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return std::perror("mmap"), 2;
  Shared& shared = *new (page) Shared;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return std::perror("fork"), 2;
  if (child == 0) std::exit(RunSession(o, shared, argc, argv));

  // The supervisor.
  LogFollower log(o.folder + "/melodeck.log");
  std::vector<Sample> samples;
  const std::int64_t started = NowMs();
  std::int64_t runningSince = 0, quittingSince = 0, maxBusy = 0, maxPaintGap = 0;
  QString verdict, backtrace;
  int status = 0;
  bool ended = false;
  std::int64_t nextSample = started;
  while (!ended) {
    usleep(100 * 1000);
    const std::int64_t now = NowMs();
    if (waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      if (WIFSIGNALED(status))
        verdict = QStringLiteral("crash: the jukebox died of signal %1 (%2)").arg(WTERMSIG(status)).arg(strsignal(WTERMSIG(status)));
      else if (WEXITSTATUS(status) != 0)
        verdict = QStringLiteral("the jukebox ended with status %1: %2")
                      .arg(WEXITSTATUS(status))
                      .arg(shared.failure[0] ? QString::fromUtf8(shared.failure) : QStringLiteral("see its standard error"));
      else if (shared.phase.load() < kQuitting)
        verdict = QStringLiteral("the jukebox ended before its time");
      break;
    }
    const int phase = shared.phase;
    if (phase == kStarting && now - started > kStartMs) verdict = QStringLiteral("hang: no start-up within %1 s").arg(kStartMs / 1000);
    if (phase >= kRunning && runningSince == 0) runningSince = now;
    if (phase == kRunning) {
      const std::int64_t gap = now - shared.lastPaintMs;
      maxPaintGap = std::max(maxPaintGap, gap);
      if (gap > kHangMs) verdict = QStringLiteral("hang: no repaint of the screen for %1 s").arg(gap / 1000.0, 0, 'f', 1);
      const std::int64_t busy = now - shared.inputClearMs;
      maxBusy = std::max(maxBusy, busy);
      if (busy > kHangMs) verdict = QStringLiteral("InputBusy stuck for %1 s").arg(busy / 1000.0, 0, 'f', 1);
    }
    if (phase == kQuitting && quittingSince == 0) quittingSince = now;
    if (quittingSince && now - quittingSince > kQuitMs) verdict = QStringLiteral("hang: no end within %1 s of the Quit key").arg(kQuitMs / 1000);
    if (now >= nextSample && runningSince) {
      log.Poll();
      samples.push_back({now - runningSince, ResidentBytes(child), shared.heapBytes, shared.coverBytes, shared.played,
                         shared.paints, log.bytes});
      nextSample = now + 1000;
    }
    if (!verdict.isEmpty()) {
      backtrace = WindowThreadBacktrace(child);
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
  }
  log.Poll();

  // Memory: the level of each later minute against the first's (memory_rule.h).
  const bool sanitizer = shared.sanitizer;
  std::vector<MemorySample> memory;
  for (const Sample& s : samples) memory.push_back({s.ms, sanitizer ? s.heap : s.rss});
  const MemoryVerdict m = JudgeMemory(memory, std::int64_t(o.seconds) * 1000, kGrowthLimit);
  const std::int64_t warmMs = m.warmMs;
  if (verdict.isEmpty() && m.grew)
    verdict = QStringLiteral("memory grew %1 % after the first %2 s (its level: the median of a stretch of %2 s)")
                  .arg(m.growth * 100, 0, 'f', 1).arg(warmMs / 1000);
  auto percent = [](double g) { return QStringLiteral("%1%2 %").arg(g >= 0 ? "+" : "").arg(g * 100, 0, 'f', 1); };

  QString r;
  auto line = [&r](const QString& s) { r += s + "\n"; };
  line(QStringLiteral("melodeck-soak: %1").arg(verdict.isEmpty() ? QStringLiteral("PASS") : "FAIL: " + verdict));
  line(QStringLiteral("run: %1 s asked, %2 s run, seed %3, screen %4x%5, %6")
           .arg(o.seconds).arg(samples.empty() ? 0 : samples.back().ms / 1000.0, 0, 'f', 1).arg(o.seed)
           .arg(o.width).arg(o.height)
           .arg(sanitizer ? "AddressSanitizer build" : o.trim ? "plain build, freed heap given back" : "plain build, untrimmed"));
  line(o.bigFolder > 0 ? QStringLiteral("library: a start folder of %1 tracks with tag covers").arg(o.bigFolder)
                       : QStringLiteral("library: %1 one-second tracks in album folders, the demo library, %2 files that cannot play")
                             .arg(o.tracks).arg(shared.corrupt.load()));
  line(QStringLiteral("tracks played: %1; failures skipped: %2 (\"Lecture impossible\"); queued files removed: %3; longest queue: %4")
           .arg(shared.played.load()).arg(log.unplayable).arg(shared.removed.load()).arg(shared.maxQueue.load()));
  line(QStringLiteral("input: %1 keys, %2 taps, %3 double taps, %4 drags; page turns: %5")
           .arg(shared.keys.load()).arg(shared.taps.load()).arg(shared.doubleTaps.load()).arg(shared.drags.load()).arg(log.pageTurns));
  line(QStringLiteral("screen: %1 repaints, longest gap %2 s; InputBusy: longest stretch without the main loop finding it clear %3 s; main-loop events finding it set: %4")
           .arg(shared.paints.load()).arg(maxPaintGap / 1000.0, 0, 'f', 2).arg(maxBusy / 1000.0, 0, 'f', 2)
           .arg(shared.busyOutsideHandlers.load()));
  line(QStringLiteral("log: %1 written in %2 lines, %3 rotations, melodeck.log now %4")
           .arg(Mb(log.bytes)).arg(log.lines).arg(log.rotations).arg(Mb(QFileInfo(o.folder + "/melodeck.log").size())));
  line(QStringLiteral("memory (%1): level %2 in the first %3 s, highest level after it %4 (from %5 s): %6")
           .arg(sanitizer ? "live heap" : "resident").arg(Mb(m.baseLevel)).arg(warmMs / 1000).arg(Mb(m.highestLevel))
           .arg(m.highestLevelAtMs / 1000).arg(percent(m.growth)));
  QStringList levels;
  for (const MemorySample& l : m.levels) levels << QString::number(double(l.bytes) / (1024 * 1024), 'f', 1);
  line(QStringLiteral("  levels, each %1 s: %2 MB").arg(warmMs / 1000).arg(levels.join(' ')));
  line(QStringLiteral("  peaks: highest %1 in the first %2 s, highest %3 after it: %4")
           .arg(Mb(m.basePeak)).arg(warmMs / 1000).arg(Mb(m.laterPeak)).arg(percent(m.peakGrowth)));
  std::int64_t peakRss = 0, peakCovers = 0;
  for (const Sample& s : samples) peakRss = std::max(peakRss, s.rss), peakCovers = std::max(peakCovers, s.covers);
  line(QStringLiteral("resident peak: %1").arg(Mb(peakRss)));
  if (!sanitizer && !samples.empty()) {
    std::vector<MemorySample> inUse;
    for (const Sample& s : samples) inUse.push_back({s.ms, s.heap});
    const MemoryVerdict h = JudgeMemory(inUse, std::int64_t(o.seconds) * 1000, kGrowthLimit);
    line(QStringLiteral("heap in use (glibc): level %1 in the first %2 s, highest level after it %3: %4; arenas: %5")
             .arg(Mb(h.baseLevel)).arg(warmMs / 1000).arg(Mb(h.highestLevel)).arg(percent(h.growth))
             .arg(shared.heapArenas.load()));
  }
  line(QStringLiteral("cover cache: %1 at the end, highest %2 (bound %3)")
           .arg(Mb(samples.empty() ? 0 : samples.back().covers)).arg(Mb(peakCovers)).arg(Mb(melodeck::CoverCache::kDefaultMaxBytes)));
  line(QStringLiteral("over time (s, resident, %1played, log):").arg(sanitizer ? "live heap, " : "heap in use, "));
  const std::int64_t every = std::max<std::int64_t>(5000, std::int64_t(o.seconds) * 1000 / 30);
  std::int64_t nextRow = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    if (s.ms < nextRow && i + 1 != samples.size()) continue;
    line(QStringLiteral("  %1 %2 %3 %4 %5").arg(s.ms / 1000, 6).arg(Mb(s.rss), 10).arg(Mb(s.heap), 10)
             .arg(s.played, 5).arg(Mb(s.logBytes), 9));
    nextRow = s.ms + every;
  }
  if (!backtrace.isEmpty()) line("the window thread when it was stopped:\n" + backtrace);
  std::fputs(r.toUtf8().constData(), stdout);
  if (!reportPath.isEmpty()) {
    QFile out(reportPath);
    if (out.open(QIODevice::WriteOnly)) out.write(r.toUtf8());
  }
  if (!seriesPath.isEmpty()) {
    QFile out(seriesPath);
    if (out.open(QIODevice::WriteOnly | QIODevice::Text)) {
      out.write("# s resident_kB heap_kB covers_kB played log_kB\n");
      for (const Sample& s : samples)
        out.write(QStringLiteral("%1 %2 %3 %4 %5 %6\n").arg(s.ms / 1000.0, 0, 'f', 1).arg(s.rss / 1024).arg(s.heap / 1024)
                      .arg(s.covers / 1024).arg(s.played).arg(s.logBytes / 1024).toUtf8());
    }
  }
  if (!verdict.isEmpty() || keep || !madeFolder)
    std::printf("program folder: %s\n", qPrintable(o.folder));
  else
    QDir(o.folder).removeRecursively();
  return verdict.isEmpty() ? 0 : 1;
}
