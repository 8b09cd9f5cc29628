#!/usr/bin/env python3
"""Runs the windowed game under a virtual display, takes screenshots and checks them: the picture is not
blank, every label was drawn and no character lacked a glyph.

usage: screenshot_check.py RACEGAME SCRIPT ASSETS OUT_DIR SHOT [SHOT...] [-- extra racegame args]
A SHOT is FRAME:NAME (pictured with --screenshot at that frame) or NAME (the script's own `screenshot NAME`).
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib


def read_png(path):
    """Decodes an 8-bit RGBA or RGB PNG into (width, height, channels, rows)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("unsupported PNG layout")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def distinct_colours(path):
    width, height, channels, rows = read_png(path)
    seen = set()
    for y in range(0, height, 4):
        row = rows[y]
        for x in range(0, width, 4):
            seen.add(row[x * channels:x * channels + 3])
            if len(seen) > 200:
                return len(seen)
    return len(seen)


def run_game(game, script, assets, out_dir, extra=()):
    """Plays the script in the windowed game under a virtual display at least as large as the window asked
    for (--width, --height in extra); its finished process, or None (with the reason printed)."""
    if not shutil.which("xvfb-run"):
        print("xvfb-run is missing (install xvfb)")
        return None
    os.makedirs(out_dir, exist_ok=True)
    size = {"--width": 1280, "--height": 720}
    for i, a in enumerate(extra[:-1]):
        if a in size:
            size[a] = max(size[a], int(extra[i + 1]))
    screen = f"-screen 0 {size['--width']}x{size['--height']}x24"
    cmd = ["xvfb-run", "-a", "-s", screen, game, "--script", script, "--assets", assets,
           "--prefs", ":memory:", "--screenshot-dir", out_dir]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    run = subprocess.run(cmd + list(extra), capture_output=True, text=True, env=env, timeout=600)
    sys.stdout.write(run.stdout)
    if run.returncode != 0:
        sys.stdout.write(run.stderr)
        print(f"racegame exited with {run.returncode}")
        return None
    return run


def shot_report(stdout, path):
    """(texts drawn, characters without a glyph) from the game's line for the picture at path, or None."""
    m = re.search(re.escape(path) + r": frame \d+, (\d+) texts drawn, (\d+) characters without a glyph", stdout)
    return (int(m.group(1)), int(m.group(2))) if m and os.path.exists(path) else None


def report(checks):
    """Prints each (what, held, detail) and the closing count; the exit code."""
    failed = 0
    for what, held, detail in checks:
        print(f"{what}: {detail}: {'ok' if held else 'FAILED'}")
        failed += 0 if held else 1
    print(f"{len(checks) - failed} passed, {failed} failed")
    return 1 if failed else 0


def main():
    args = sys.argv[1:]
    extra = []
    if "--" in args:
        extra = args[args.index("--") + 1:]
        args = args[:args.index("--")]
    game, script, assets, out_dir = args[:4]
    shots = [a.split(":", 1) if ":" in a else (None, a) for a in args[4:]]
    for frame, name in shots:
        if frame is not None:
            extra += ["--screenshot", frame, os.path.join(out_dir, name)]
    run = run_game(game, script, assets, out_dir, extra)
    if run is None:
        return 1
    checks = []
    for frame, name in shots:
        path = os.path.join(out_dir, name)
        shot = shot_report(run.stdout, path)
        if shot is None:
            checks.append((name, False, "no screenshot was taken"))
            continue
        texts, missing = shot
        colours = distinct_colours(path)
        checks.append((name, colours >= 8 and texts > 0 and missing == 0,
                       f"{colours} colours, {texts} texts, {missing} missing glyphs"))
    return report(checks)

if __name__ == "__main__":
    sys.exit(main())
