#!/usr/bin/env bash
# Renders the pictures of the jukebox screen in docs/ with melodeck-screenshot: the default
# theme over the demo library, in a scratch program folder, as the jukebox itself draws it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 6 --target melodeck-screenshot demolib

program=$(mktemp -d)
trap 'rm -rf "$program"' EXIT
mkdir -p "$program/themes" "$program/playlists" "$program/music"
cp -r "$root/themes/default" "$program/themes/"
cp -r "$root/demo/library/." "$program/music/"
"$build/tools/demolib/demolib" playlist "$program/music" "$program/playlists/01 Jan 2025 - DEMO MIX.mdkls"
cat > "$program/config.ini" <<INI
[Main]
StartPath=$program/music
Theme=default
Orientation=horizontal
tactilemode=false
DefaultOrder=alpha
ShowFolderCover=true
ShowFileCover=true
ShowCover=true
ShowBigCover=true
ShowMp3CoverTag=true
ShowTrackNum=true
ShowMainZone=true
ActiveMainZone=true
ShowPlaylistZone=true
ActivePlaylistZone=true
ShowCommandZone=true
ActiveCommandZone=true
ManageCoin=true
INI

shot() { "$build/tools/screenshot/melodeck-screenshot" "$program" "$root/docs/$1" "${@:2}" 2>/dev/null; }
album="Aurora Lanes/Aurora Lanes - Night Drive"
shot screen-zone-list.png --cursor 1,3 --ticks 25
shot screen-folder-covers.png --folder "The Copper Tones/The Copper Tones - Brass Tacks" --cursor 1,3 --ticks 3
shot screen-playing-queue.png --folder "$album" --queue 3 --playing 1 --credits 2 --cursor 1,2 --ticks 25
shot screen-page-turn.png --folder "$album" --page-turn +:50
shot screen-vertical.png --orientation vertical --folder "$album" --queue 3 --playing 2 --cursor 1,3 --ticks 25 \
  --zone playlist --button down
shot screen-1280x1024.png --screen 1280x1024 --folder "$album" --queue 3 --playing 1 --credits 2 --cursor 1,2 \
  --ticks 25
echo "screen pictures written to $root/docs"
