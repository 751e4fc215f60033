#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test (headless: no display, no sound card needed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh"
build="$root/build/asan"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMELODECK_SANITIZE=ON -DMELODECK_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?
# ctest shows no output of a skipped test: say why the X server tests did not run.
grep -h "^Xorg unavailable: " "$build/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u || true
exit "$status"
