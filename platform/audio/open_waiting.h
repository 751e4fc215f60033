#pragma once
// Opening a file off the calling thread: a file on a share that has stopped answering must not
// hold the window thread. The open runs on a thread of its own; the caller waits for it, and
// lets its window events through meanwhile (SetOpenIdle).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace melodeck::audio {

// What the waiting thread runs every few milliseconds while an open takes its time (the
// jukebox processes its window events there); nothing by default. For the control thread.
void SetOpenIdle(std::function<void()> idle);
void RunOpenIdle();

// How long an open may take before its file counts as one that cannot be played.
constexpr int kOpenTimeoutMs = 15000;

// open() on a thread of its own; its result, or null when it has not finished within
// timeoutMs (it is let go then, and what it opens is freed on its own thread).
template <typename T>
std::unique_ptr<T> OpenOffThread(std::function<std::unique_ptr<T>()> open, int timeoutMs = kOpenTimeoutMs) {
  struct Job {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    std::unique_ptr<T> result;
  };
  auto job = std::make_shared<Job>();
  std::thread([job, open = std::move(open)] {
    std::unique_ptr<T> result = open();
    std::lock_guard lock(job->mutex);
    if (job->abandoned) return;  // result is freed here, on this thread
    job->result = std::move(result);
    job->finished = true;
    job->done.notify_all();
  }).detach();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Most files open in a few milliseconds: the events wait until one takes longer.
  auto slice = std::chrono::milliseconds(5);
  std::unique_lock lock(job->mutex);
  while (!job->done.wait_for(lock, slice, [&job] { return job->finished; })) {
    if (std::chrono::steady_clock::now() >= end) {
      job->abandoned = true;
      return nullptr;
    }
    lock.unlock();
    RunOpenIdle();
    lock.lock();
    slice = std::chrono::milliseconds(10);
  }
  return std::move(job->result);
}

}  // namespace melodeck::audio
