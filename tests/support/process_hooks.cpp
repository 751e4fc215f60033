#include "support/process_hooks.h"

#include <utility>
#include <vector>

namespace melodeck::test {

namespace {

using Hooks = std::vector<std::pair<void (*)(), void (*)()>>;

// A function's static, so that registering from another file's static initializer finds it made.
Hooks& Registered() {
  static Hooks hooks;
  return hooks;
}

}  // namespace

bool AddProcessHooks(void (*before)(), void (*after)()) {
  Registered().emplace_back(before, after);
  return true;
}

void RunBeforeApplication() {
  for (const auto& [before, after] : Registered())
    if (before) before();
}

void RunAfterApplication() {
  const Hooks& hooks = Registered();
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    if (it->second) it->second();
}

}  // namespace melodeck::test
