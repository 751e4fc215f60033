#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "control/play_counts.h"

namespace melodeck {

// Writes the counts of chosen tracks into stats.ini on a thread of its own, so that a confirm
// never waits for the rewrite of a large file. Counts queued while a write runs go into the
// next one together; each write is one atomic rewrite, so a crash leaves the file as it was
// before or after a whole write. The program's end waits for the queue (Flush), and so do
// the actions before they list a folder, so a list in play-count order sees every count.
// Count and Flush are for the window thread.
class PlayCountWriter {
 public:
  PlayCountWriter() = default;
  ~PlayCountWriter();  // writes what is queued, then ends the thread
  PlayCountWriter(const PlayCountWriter&) = delete;
  PlayCountWriter& operator=(const PlayCountWriter&) = delete;

  // Queues one chosen track (CountChosenTrack) and returns at once.
  void Count(const QString& programFolder, const QString& trackName, const QString& folder);
  // Returns once every queued count is written (or its write has failed, with a log line).
  void Flush();

 private:
  struct Pending {
    QString programFolder;
    ChosenTrack track;
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;  // new work, or the end
  std::condition_variable done_;  // the queue has run empty
  std::deque<Pending> queue_;
  bool writing_ = false;
  bool stop_ = false;
  std::thread worker_;  // started by the first count
};

}  // namespace melodeck
