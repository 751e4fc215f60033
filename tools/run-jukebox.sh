#!/usr/bin/env bash
# Installs what is missing, builds, lays out a program folder under the build tree and
# starts the jukebox in it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMELODECK_TESTS=OFF -DMELODECK_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target melodeck demolib

# The program folder is the executable's own folder: config.ini, stats.ini, pathconfig.ini,
# themes/, playlists/ and melodeck.log live beside it.
program="$build/app"
music="$program/music"

layout_program_folder() {
  mkdir -p "$program/themes" "$program/playlists" "$music"
  # The shipped theme (themes/default) and the demo library (music/) are laid out here;
  # -u keeps what the jukebox itself changed since (cell keys in theme.ini).
  cp -ru "$root/themes/default" "$program/themes/"
  cp -ru "$root/demo/library/." "$music/"
  # The saved playlist holds full paths, so it is written for this folder.
  if ! ls "$program/playlists/"*.mdkls >/dev/null 2>&1; then
    "$build/tools/demolib/demolib" playlist "$music" "$program/playlists/$(LC_ALL=C date '+%d %b %Y') - DEMO MIX.mdkls"
  fi
  [ -f "$program/config.ini" ] || write_config
}

# A first config.ini; the owner's later edits are kept.
write_config() {
  cat > "$program/config.ini" <<INI
[Main]
StartPath=$music
Theme=default
Orientation=horizontal
Fullscreen=false
tactilemode=false
DefaultOrder=alpha
PlayTransitionSound=true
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
ManageCoin=false
[Key]
haut=38
bas=40
gauche=37
droite=39
Valider=13
retour=8
Config=123
Quitter=27
gotonextzone=9
insertcoin=45
Preview=116
Stop=117
Play=118
Pause=119
Next=120
[RGBLeds]
Active=false
INI
}

layout_program_folder
exec "$program/melodeck"
