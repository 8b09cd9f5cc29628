#!/usr/bin/env python3
"""Balance of the level lists: the computer driver drives the player's car through race levels for a table
of levels x cars x tuning x seeds, one headless racegame-sim process per race, several at once. It writes

  docs/balance.csv   one line per race: mode, level, car, tuning, seed, place, time, limit, won
  docs/balance.png   the race win rate by level, one line per car and tuning (needs python3-matplotlib)

and prints the win-rate table, and the time-trial laps against their limits.

usage: python3 tools/balance.py [--sim build/racegame-sim] [--jobs 6] [--seeds 6] [--levels 1,10,60]
Run from anywhere; the defaults are the project's build and docs folders.
"""
import argparse
import concurrent.futures
import csv
import os
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT_DIR = pathlib.Path(__file__).resolve().parent.parent
TRACKS = ["Track1", "Track2", "Track3"]  # level n is raced on TRACKS[(n - 1) % 3], as the menu lays out
LEVELS = [1, 5, 10, 20, 30, 40, 50, 60]
TIME_LEVELS = [1, 60]
# (label, car index): the starting car and the top car of the garage's roster.
CARS = [("car 0 (start)", 0), ("car 9 (top)", 9)]
# Tuning keys per car as the garage's upgrades leave them: "stock" is a car never upgraded (the garage
# stores its own values at its first showing), "tuned" every upgrade bought to its limit.
TUNING = {"stock": None, "tuned": {"maxspeed": 400, "engineTorque": 5000, "steerHelper": 0.5}}
RACE_TIMEOUT = 400  # s of game time after the release before a race counts as not finished


def scenario(mode, level, car, tuning):
    """A scenario that buys nothing and plays one level from the menu under the autopilot, then prints
    the finish count and the race time."""
    lines = [f"prefs set CarLock{car} int 1", f"prefs set CarNum int {car}"]
    for key, value in (TUNING[tuning] or {}).items():
        lines.append(f"prefs set {key}{car} float {value}")
    list_name, done_key = ("RaceLevels", "Level") if mode == "Race" else ("TimeLevels", "LevelTime")
    if level > 1:
        lines.append(f"prefs set {done_key}{level - 1} string Complete")
    track = TRACKS[(level - 1) % len(TRACKS)]
    lines += [
        "start Menu", "frames 3",
        "click Canvas/MainPanel/StartButton", "frames 1",
        f"click {list_name}/{level}",
        f"until scene {track} 10", "frames 1",
        "autopilot on",
        'until "#StartGame.FinishTimer" == false 30',
        f'until "#StartGame.FinishTimer" == true {RACE_TIMEOUT}',
        'print "#StartGame.Position"', 'print "#StartGame.Timelap"', "dump prefs",
        'print "#AICarsSetting.CurCar#VehicleController.topSpeed"',
    ]
    return "\n".join(lines) + "\n"


def value_of(output, name):
    m = re.search(re.escape(name) + r" = ([-0-9.e]+)", output)
    return float(m.group(1)) if m else None


def run_race(sim, mode, level, car_label, car, tuning, seed):
    with tempfile.NamedTemporaryFile("w", suffix=".scn", delete=False) as f:
        f.write(scenario(mode, level, car, tuning))
        path = f.name
    try:
        p = subprocess.run([sim, "--prefs", ":memory:", "--seed", str(seed), "--script", path],
                           capture_output=True, text=True, timeout=600)
        out = p.stdout + p.stderr
    except subprocess.TimeoutExpired:
        out = ""
    finally:
        os.unlink(path)
    finished = value_of(out, "#StartGame.Position")
    time = value_of(out, "#StartGame.Timelap")
    limit = value_of(out, "LevelTime (float)")
    place = int(finished) + 1 if finished is not None else None
    if mode == "Race":
        won = place == 1
    else:
        won = time is not None and limit is not None and time <= limit
    return {"mode": mode, "level": level, "car": car_label, "tuning": tuning, "seed": seed,
            "place": place if place is not None else "", "time": round(time, 2) if time is not None else "",
            "limit": limit if limit is not None else "", "won": int(bool(won))}


def series():
    return [(label, car, tuning) for label, car in CARS for tuning in TUNING]


def win_table(rows, levels):
    """{(car, tuning): {level: (wins, races)}} of the race rows."""
    table = {}
    for r in rows:
        if r["mode"] != "Race":
            continue
        cell = table.setdefault((r["car"], r["tuning"]), {}).setdefault(r["level"], [0, 0])
        cell[0] += r["won"]
        cell[1] += 1
    return table


def print_tables(rows, levels):
    table = win_table(rows, levels)
    head = "| car | tuning | " + " | ".join(f"L{n}" for n in levels) + " |"
    print(head)
    print("|" + "---|" * (2 + len(levels)))
    for label, _, tuning in series():
        cells = table.get((label, tuning), {})
        row = [f"{cells[n][0]}/{cells[n][1]}" if n in cells else "-" for n in levels]
        print(f"| {label} | {tuning} | " + " | ".join(row) + " |")
    print()
    print("| time trial | car | tuning | lap (s) | limit (s) | spare |")
    print("|---|---|---|---|---|---|")
    for r in rows:
        if r["mode"] != "Time" or r["seed"] != 1:
            continue
        spare = f"{100 * (1 - r['time'] / r['limit']):.0f} %" if r["time"] != "" and r["limit"] else "-"
        print(f"| level {r['level']} | {r['car']} | {r['tuning']} | {r['time']} | {r['limit']} | {spare} |")


def write_chart(rows, levels, seeds, path):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("balance: no matplotlib (python3-matplotlib, installed by scripts/setup.sh): no chart written",
              file=sys.stderr)
        return
    table = win_table(rows, levels)
    fig, ax = plt.subplots(figsize=(9, 4.2), dpi=100)
    # Lines that lie on one another stay readable: each its own colour, marker and width, wider first.
    looks = [("#d08a1e", "o", 4.5, 9), ("#c0392b", "s", 3.2, 7), ("#7fb3f0", "D", 2.2, 6), ("#1f4fa8", "^", 1.3, 5)]
    for (label, car, tuning), (colour, marker, width, size) in zip(series(), looks):
        cells = table.get((label, tuning), {})
        xs = [n for n in levels if n in cells]
        ys = [100 * cells[n][0] / cells[n][1] for n in xs]
        ax.plot(xs, ys, "--" if tuning == "stock" else "-", marker=marker, markersize=size, linewidth=width,
                color=colour, label=f"{label}, {tuning}")
    ax.set_xlabel("race level")
    ax.set_ylabel("wins (%)")
    ax.set_ylim(-5, 105)
    ax.set_xticks(levels)
    ax.grid(True, alpha=0.3)
    ax.set_title(f"Race wins of the computer driver in the player's car ({seeds} seeds a level)", fontsize=11)
    ax.legend(loc="center left", bbox_to_anchor=(1.01, 0.5), fontsize=9)
    fig.tight_layout()
    # No time stamp or tool version in the file: the same results give the same picture.
    fig.savefig(path, metadata={"Software": None})
    plt.close(fig)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--sim", default=str(ROOT_DIR / "build" / "racegame-sim"))
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1),
                    help="races at once (default: the cores, at most 6)")
    ap.add_argument("--seeds", type=int, default=6)
    ap.add_argument("--levels", default=",".join(map(str, LEVELS)))
    ap.add_argument("--out", default=str(ROOT_DIR / "docs"))
    args = ap.parse_args()
    levels = [int(x) for x in args.levels.split(",") if x]
    if not os.access(args.sim, os.X_OK):
        sys.exit(f"balance: no runner at {args.sim} (build it first)")

    races = [("Race", n, label, car, tuning, seed) for n in levels for label, car, tuning in series()
             for seed in range(1, args.seeds + 1)]
    races += [("Time", n, label, car, tuning, 1) for n in TIME_LEVELS for label, car, tuning in series()]
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        rows = list(pool.map(lambda r: run_race(args.sim, *r), races))

    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    with open(out / "balance.csv", "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=list(rows[0].keys()), lineterminator="\n")
        w.writeheader()
        w.writerows(rows)
    write_chart(rows, levels, args.seeds, out / "balance.png")
    print_tables(rows, levels)


if __name__ == "__main__":
    main()
