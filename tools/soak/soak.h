#pragma once
// The soak's two processes: the supervisor (main.cpp) forks the jukebox session (session.cpp)
// and watches it from outside through a page of shared memory, so that a crash or a hang of
// the jukebox still leaves a report.

#include <QString>

#include <atomic>
#include <cstdint>

namespace melodeck::soak {

struct Options {
  int seconds = 60;          // the time the input stream runs
  int tracks = 300;          // one-second tracks of the generated library
  int bigFolder = 0;         // > 0: the start folder holds this many tracks with tag covers instead
  bool trim = true;          // the jukebox gives freed heap pages back before each memory sample
  quint32 seed = 1;          // the input stream and the library
  QString folder;            // the scratch program folder
  QString sourceDir;         // the source tree (themes/default, demo/library)
  int width = 1920, height = 1080;
};

// What the session tells the supervisor; written by the session, read by the supervisor.
struct Shared {
  std::atomic<int> phase{0};  // kStarting, kRunning, kQuitting, kDone
  std::atomic<std::int64_t> lastPaintMs{0};   // monotonic ms of the last repaint of the surface
  std::atomic<std::int64_t> inputClearMs{0};  // monotonic ms when InputBusy was last seen clear
  std::atomic<std::int64_t> heapBytes{0};     // live heap bytes (the sanitizer's count, or glibc's bytes in use)
  std::atomic<bool> sanitizer{false};         // heapBytes is the sanitizer's count
  std::atomic<int> heapArenas{0};             // the most arenas glibc's heap had (plain builds)
  std::atomic<std::int64_t> coverBytes{0};    // what the zone list's cover cache holds
  std::atomic<int> paints{0}, played{0}, keys{0}, taps{0}, doubleTaps{0}, drags{0}, removed{0}, restarts{0};
  std::atomic<int> maxQueue{0}, corrupt{0};
  std::atomic<int> busyOutsideHandlers{0};  // events of the main loop that found InputBusy set
  char failure[256] = {};  // a failure the session found itself (it then ends with status 1)
};
enum Phase : int { kStarting = 0, kRunning = 1, kQuitting = 2, kDone = 3 };

// Monotonic milliseconds (the same clock in both processes).
std::int64_t NowMs();

// Writes the scratch program folder: config.ini, the default theme, and the music library (a
// few hundred one-second tracks in album folders with covers, the demo library, a few
// corrupt files), or the big folder. Returns the number of corrupt files written; -1 on failure.
int WriteProgramFolder(const Options& o, QString* why);

// Runs the jukebox with the input stream in this process (after fork); returns the exit status.
int RunSession(const Options& o, Shared& shared, int argc, char** argv);

}  // namespace melodeck::soak
