#!/usr/bin/env bash
# Installs the Debian 12 packages Melodeck needs to build, run and test, when missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev libgl-dev
  libavformat-dev libavcodec-dev libswresample-dev libswscale-dev libavutil-dev
  libsdl2-dev libx11-dev libxrandr-dev libxtst-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg sox espeak-ng fonts-dejavu-core
  xserver-xorg-core xserver-xorg-video-dummy
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
