#!/usr/bin/env python3
"""Median, 99th percentile and longest of the frames a `racegame --frame-times FILE` run wrote.

  bench/window/frame_summary.py FILE [--last N]

By default it takes the last 3600 frames: the `run 60` minute of bench/window/race_minute.scn at 60 frames
a second, without the menu and the loading before it.
"""
import argparse
import statistics


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("file")
    ap.add_argument("--last", type=int, default=3600, help="frames at the end to summarise (0: all)")
    args = ap.parse_args()
    ms = []
    with open(args.file) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2:
                ms.append(float(parts[1]))
    if args.last > 0:
        ms = ms[-args.last:]
    if not ms:
        raise SystemExit(f"{args.file}: no frame times")
    ordered = sorted(ms)
    p99 = ordered[min(len(ordered) - 1, int(round(0.99 * (len(ordered) - 1))))]
    print(f"{len(ms)} frames: median {statistics.median(ms):.1f} ms, p99 {p99:.1f} ms, "
          f"mean {statistics.fmean(ms):.1f} ms, longest {ordered[-1]:.1f} ms")


if __name__ == "__main__":
    main()
