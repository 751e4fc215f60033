#!/usr/bin/env bash
# Installs what is missing, builds, lays out a program folder under the build tree and
# starts the jukebox in it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMELODECK_TESTS=OFF -DMELODECK_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target melodeck
program="$build/app"
if [ ! -f "$program/config.ini" ]; then
  cat > "$program/config.ini" <<INI
[Main]
StartPath=$root
Theme=default
INI
fi
exec "$program/melodeck"
