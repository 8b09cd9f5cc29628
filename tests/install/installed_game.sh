#!/usr/bin/env bash
# Installs the build into a scratch prefix and plays a scenario with the installed runner from another
# folder: the programs find their assets beside bin/, and the progress is saved in the XDG data folder.
# Usage: installed_game.sh BUILD_DIR SCENARIO
set -euo pipefail
build="$1"
scenario="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in share/racegame/settings.json share/racegame/scenes/Menu.json share/applications/racegame.desktop \
         share/icons/hicolor/256x256/apps/racegame.png; do
  [ -f "$tmp/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
mkdir "$tmp/elsewhere" "$tmp/home"
cd "$tmp/elsewhere"
env -u XDG_DATA_HOME HOME="$tmp/home" "$tmp/prefix/bin/racegame-sim" --script "$scenario"
[ -f "$tmp/home/.local/share/racegame/prefs.sqlite" ] || { echo "no saved progress in the XDG data folder"; exit 1; }
echo "installed game played from $tmp/elsewhere"
