#!/usr/bin/env python3
"""Peak resident memory of a headless race from boot through the menu to the finish (tests/memory/race.scn).

    tests/memory/race_peak.py build/racegame-sim [--runs N] [--ceiling KB]

Prints each run's peak resident set (the kernel's high-water mark for the process, what `/usr/bin/time -f %M`
shows) and their median in kB. With --ceiling it fails (exit 1) when the median is above it.
"""
import argparse
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def one_race(sim, script):
    """The race's peak in kB; exits when the race does not reach its finish."""
    child = subprocess.Popen([sim, "--seed", "1", "--prefs", ":memory:", "--set", "probe_url=", "--script", script],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out = child.stdout.read().decode(errors="replace")
    _, status, usage = os.wait4(child.pid, 0)
    child.stdout.close()
    if os.waitstatus_to_exitcode(status) != 0 or "#StartGame.Timelap = " not in out:
        sys.exit("the race did not finish:\n" + out[-2000:])
    return usage.ru_maxrss  # kB on Linux


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("sim", help="path to racegame-sim")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--ceiling", type=int, help="fail when the median peak is above this many kB")
    args = parser.parse_args()
    peaks = [one_race(args.sim, os.path.join(HERE, "race.scn")) for _ in range(max(1, args.runs))]
    median = int(statistics.median(peaks))
    print("peak memory of the headless race: " + ", ".join(f"{p} kB" for p in peaks) + f"; median {median} kB")
    if args.ceiling is not None and median > args.ceiling:
        print(f"over the ceiling of {args.ceiling} kB")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
