#!/usr/bin/env bash
# Builds the game and plays it: in a window when a display is present, else the headless demo.
# Extra arguments go to the game (racegame, or racegame-sim without a display).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" "$root/build" >/dev/null
if [ -x "$root/build/racegame" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$root/build/racegame" "$@"
fi
exec "$root/build/racegame-sim" --prefs :memory: "$@"
