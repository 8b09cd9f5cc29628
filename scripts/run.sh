#!/usr/bin/env bash
# Builds the game and plays it: in a window when a display is present, else the headless demo.
# Extra arguments go to the game (racegame, or racegame-sim without a display).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The same configuration as scripts/test.sh, so that one after the other rebuilds nothing; the build's
# progress (a line per step) goes to the terminal.
"$root/scripts/build.sh" "$root/build" -DRACEGAME_WERROR=ON >&2
if [ -x "$root/build/racegame" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$root/build/racegame" "$@"
fi
exec "$root/build/racegame-sim" --prefs :memory: "$@"
