#!/usr/bin/env bash
# Builds the game and plays the headless demo session. Extra arguments go to racegame-sim.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" "$root/build" >/dev/null
exec "$root/build/racegame-sim" --prefs :memory: "$@"
