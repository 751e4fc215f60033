/*
 * Keeps one process-wide idle callback, which RunOpenIdle calls if set and otherwise skips.
 */
#include "platform/audio/open_waiting.h"

namespace melodeck::audio {

namespace {
std::function<void()>& Idle() {
  static std::function<void()> idle;
  return idle;
}
}  // namespace

void SetOpenIdle(std::function<void()> idle) { Idle() = std::move(idle); }

void RunOpenIdle() {
  if (Idle()) Idle()();
}

}  // namespace melodeck::audio
