#!/usr/bin/env python3
"""Pictures the light test scenes (tests/scenarios/window/lights.scn) under a virtual display and measures
their brightness: the floor in the block's sun shadow is darker than the sunlit floor beside it, and the
floor under the night's street lamp is brighter than the floor away from it.

usage: light_check.py RACEGAME SCRIPT ASSETS OUT_DIR
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenshot_check import read_png  # noqa: E402

# The camera looks straight down from 12 m with a 60 degree view: 52 pixels a metre on the floor, +z up the
# picture, +x to the right, the origin in the middle of the 1280 x 720 picture.
PX_PER_M = 360 / (12 * 0.57735)


def floor_rect(x0, z0, x1, z1):
    return (round(640 + x0 * PX_PER_M), round(360 - z1 * PX_PER_M), round(640 + x1 * PX_PER_M),
            round(360 - z0 * PX_PER_M))


# picture, the region that must be darker, the brighter one, and the most the darker may reach of the other
CHECKS = [
    ("lights_day.png", "sun shadow behind the block", floor_rect(-0.7, 1.5, 0.7, 2.8),
     "sunlit floor before it", floor_rect(-0.7, -2.8, 0.7, -1.5), 0.75),
    ("lights_night.png", "floor away from the lamp", floor_rect(-3.5, -0.5, -2.5, 0.5),
     "floor under the lamp", floor_rect(2.5, -0.5, 3.5, 0.5), 0.6),
]


def brightness(path, rect):
    width, height, channels, rows = read_png(path)
    x0, y0, x1, y1 = rect
    total, count = 0, 0
    for y in range(max(0, y0), min(height, y1)):
        row = rows[y]
        for x in range(max(0, x0), min(width, x1)):
            r, g, b = row[x * channels:x * channels + 3]
            total += 0.299 * r + 0.587 * g + 0.114 * b
            count += 1
    return total / max(count, 1)


def main():
    game, script, assets, out_dir = sys.argv[1:5]
    if not shutil.which("xvfb-run"):
        print("xvfb-run is missing (install xvfb)")
        return 1
    os.makedirs(out_dir, exist_ok=True)
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", game, "--script", script, "--assets", assets,
           "--prefs", ":memory:", "--screenshot-dir", out_dir, "--draw-shots-only"]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    run = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=600)
    if run.returncode != 0:
        sys.stdout.write(run.stdout + run.stderr)
        print(f"racegame exited with {run.returncode}")
        return 1
    failures = 0
    for shot, dark_name, dark, bright_name, bright, most in CHECKS:
        path = os.path.join(out_dir, shot)
        if not os.path.exists(path):
            print(f"{shot}: no screenshot was taken")
            failures += 1
            continue
        d, b = brightness(path, dark), brightness(path, bright)
        ok = b > 20 and d <= most * b
        print(f"{shot}: {dark_name} {d:.1f}, {bright_name} {b:.1f} (at most {most:.2f} of it): "
              f"{'ok' if ok else 'FAILED'}")
        failures += 0 if ok else 1
    print(f"{len(CHECKS) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
