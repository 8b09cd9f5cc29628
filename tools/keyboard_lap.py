#!/usr/bin/env python3
"""Race level 1 driven from the keyboard alone, by a simple player.

Ten times a second the player looks a little way down the road (further the faster it goes), holds left or
right while that point lies more than a few degrees off to that side, holds the accelerator up to a speed
that suits the sharpest bend coming, and brakes when well above it. Only the keys a person has are used:
up, down, left and right; no computer driver, no recovery.

The runner is deterministic, so each decision is taken after replaying all the keys so far from the
start and reading where the car is. The keys of the whole race are written as a script that replays the
same race in the window (`racegame --script`).

    python3 tools/keyboard_lap.py build/racegame-sim [--out tests/scenarios/window/race_level1_keyboard.scn]

Exit 0 when the player finishes first, 1 otherwise.
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCENE = os.path.join(HERE, "..", "assets", "scenes", "Track1.json")
DECISION_FRAMES = 6  # at the runner's 60 frames a second: a decision every 0.1 s

START = """seed 1
start Menu
frames 3
click Canvas/MainPanel/StartButton
frames 1
click RaceLevels/1
until scene Track1 10
frames 1
until "#StartGame.FinishTimer" == false 20
"""
READ = """print Car0.position
print Car0.eulerAngles
print "Car0#VehicleController.speed"
print "#StartGame.FinishTimer"
"""
FINISH = """until "#StartGame.FinishTimer" == true 30
run 1.5
expect "Car0#VehicleRecovery.recoveries" == 0
expect Place#Text.text == "1"
expect FinishWindow/PlaceWords#Text.text == "FIRST PLACE"
"""


def route(scene_path):
    """The computer drivers' waypoints of the track, as (x, z) every 10 m round the lap."""
    with open(scene_path) as f:
        scene = json.load(f)
    stack = list(scene["objects"])
    while stack:
        obj = stack.pop()
        if obj.get("name") == "Waypoints":
            return [(c["position"][0], c["position"][2]) for c in obj["children"]]
        stack.extend(obj.get("children", []))
    sys.exit(f"{scene_path}: no Waypoints object")


def read_car(sim, script_path, keys_so_far):
    with open(script_path, "w") as f:
        f.write(START + keys_so_far + READ)
    out = subprocess.run([sim, "--script", script_path, "--prefs", ":memory:"],
                         capture_output=True, text=True).stdout
    values = dict(line.split(" = ", 1) for line in out.splitlines() if " = " in line)
    try:
        x, _, z = (float(v) for v in values["Car0.position"].split(","))
        yaw = float(values["Car0.eulerAngles"].split(",")[1])
        speed = float(values["Car0#VehicleController.speed"])
    except (KeyError, ValueError):
        sys.exit("the runner did not report the car:\n" + out)
    return x, z, yaw, speed, values["#StartGame.FinishTimer"] == "true"


def signed_degrees(a):
    return (a + 540.0) % 360.0 - 180.0


def nearest_waypoint(points, x, z, last):
    candidates = [(last + k) % len(points) for k in range(-5, 30)]
    return min(candidates, key=lambda i: (points[i][0] - x) ** 2 + (points[i][1] - z) ** 2)


def sharpest_bend(points, i, metres):
    """The largest turn (degrees) of the road within `metres` ahead of waypoint i."""
    def heading(k):
        a, b = points[k % len(points)], points[(k + 1) % len(points)]
        return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
    here = heading(i)
    return max(abs(signed_degrees(heading(i + k) - here)) for k in range(1, max(2, int(metres / 10))))


def speed_for_bend(bend):
    """km/h a careful player keeps for a bend of this many degrees."""
    return 150 if bend < 20 else 110 if bend < 45 else 85 if bend < 80 else 65


def drive(sim, points, script_path):
    keys_so_far, held, last = "", set(), 0
    for _ in range(1500):  # 150 s: far past any finish
        x, z, yaw, speed, finished = read_car(sim, script_path, keys_so_far)
        if finished:
            break
        last = nearest_waypoint(points, x, z, last)
        tx, tz = points[(last + 2 + int((8 + speed * 0.35) / 10)) % len(points)]
        off = signed_degrees(math.degrees(math.atan2(tx - x, tz - z)) - yaw)
        wanted = {"right"} if off > 4 else {"left"} if off < -4 else set()
        limit = speed_for_bend(sharpest_bend(points, last, 20 + speed * 0.9))
        if speed < limit:
            wanted.add("up")
        elif speed > limit + 12:
            wanted.add("down")
        keys_so_far += "".join(f"key {k} up\n" for k in sorted(held - wanted))
        keys_so_far += "".join(f"key {k} down\n" for k in sorted(wanted - held))
        keys_so_far += f"frames {DECISION_FRAMES}\n"
        held = wanted
    keys_so_far += "".join(f"key {k} up\n" for k in sorted(held))
    return keys_so_far, finished


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("sim", help="the headless runner (build/racegame-sim)")
    parser.add_argument("--out", help="write the race's keys here as a script for the window")
    args = parser.parse_args()
    points = route(SCENE)
    with tempfile.TemporaryDirectory() as scratch:
        script_path = os.path.join(scratch, "keys.scn")
        keys, finished = drive(args.sim, points, script_path)
        with open(script_path, "w") as f:
            f.write(START + keys + FINISH)
        result = subprocess.run([args.sim, "--script", script_path, "--prefs", ":memory:"],
                                capture_output=True, text=True)
    print(result.stdout.strip().splitlines()[-1] if result.stdout.strip() else result.stderr)
    if args.out:
        with open(args.out, "w") as f:
            f.write("# Race level 1 won from the keyboard alone: written by tools/keyboard_lap.py (re-run it after a\n"
                    "# change to the cars or the track). The window takes a picture on the road and at the finish.\n")
            body = keys.splitlines(keepends=True)
            middle = len(body) // 2
            f.write(START + "".join(body[:middle]) + "screenshot race_keyboard_lap.png\n" + "".join(body[middle:])
                    + FINISH + "screenshot race_keyboard_win.png\n")
    sys.exit(0 if finished and result.returncode == 0 else 1)


if __name__ == "__main__":
    main()
