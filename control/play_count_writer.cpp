/*
 * Count hands tracks to a worker thread through queue_, and Run takes them out in batches, writing
 * each batch with the mutex released. mutex_ guards queue_, writing_ and stop_. Flush waits on
 * done_ until nothing is queued or being written.
 */
#include "control/play_count_writer.h"

#include <vector>

#include "platform/log/log.h"

namespace melodeck {

PlayCountWriter::~PlayCountWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // Joined outside the lock, since Run needs the mutex to finish the queue.
  if (worker_.joinable()) worker_.join();
}

void PlayCountWriter::Count(const QString& programFolder, const QString& trackName, const QString& folder) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({programFolder, {trackName, folder}});
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

void PlayCountWriter::Flush() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void PlayCountWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to write
    // Everything queued for one program folder goes into one rewrite.
    const QString programFolder = queue_.front().programFolder;
    std::vector<ChosenTrack> tracks;
    // Stops at the first entry of another folder: A, A, B gives two writes, in queue order.
    while (!queue_.empty() && queue_.front().programFolder == programFolder) {
      tracks.push_back(std::move(queue_.front().track));
      queue_.pop_front();
    }
    // Set before unlocking: the queue may already be empty here, and Flush would otherwise return
    // in mid-write.
    writing_ = true;
    lock.unlock();
    if (!CountChosenTracks(programFolder, tracks))
      LogLine(QStringLiteral(" : Ecriture impossible des compteurs dans ") + StatsIniFile(programFolder));
    lock.lock();
    writing_ = false;
    if (queue_.empty()) done_.notify_all();
  }
}

}  // namespace melodeck
