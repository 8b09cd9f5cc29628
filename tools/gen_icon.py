#!/usr/bin/env python3
"""Writes the desktop icon, packaging/racegame.png (256 x 256): a wheel with five spokes on a rounded tile,
over a chequered band.

Run from anywhere: python3 tools/gen_icon.py. The output is committed; edit this script, not the picture.
"""
import math

import scenelib  # tools/: the folder of the running script

SIZE = 256
SAMPLES = 3  # per side of a pixel, for smooth edges
TILE_TOP = (0.16, 0.36, 0.78)
TILE_BOTTOM = (0.06, 0.12, 0.32)
TYRE = (0.08, 0.08, 0.09)
RIM = (0.86, 0.88, 0.92)
HUB = (0.96, 0.72, 0.16)


def rounded_tile(u, v, radius=0.18):
    """Inside the tile with rounded corners (u, v from 0 to 1)."""
    cu = min(max(u, radius), 1 - radius)
    cv = min(max(v, radius), 1 - radius)
    return (u - cu) ** 2 + (v - cv) ** 2 <= radius ** 2


def colour_at(u, v):
    """RGBA (0..1) of the icon at (u, v), v down; None outside the tile."""
    if not (0 <= u <= 1 and 0 <= v <= 1) or not rounded_tile(u, v):
        return None
    t = v
    colour = tuple(a + (b - a) * t for a, b in zip(TILE_TOP, TILE_BOTTOM))
    # The chequered band behind the wheel.
    if 0.62 <= v <= 0.78:
        checker = (int(u * 12) + int((v - 0.62) * 12.5)) % 2
        colour = (0.95, 0.95, 0.95) if checker else (0.1, 0.1, 0.12)
    x, y = u - 0.5, v - 0.46
    r = math.hypot(x, y)
    if r <= 0.36:
        colour = TYRE
        if r <= 0.25:
            a = math.atan2(y, x) + math.pi / 2
            spoke = abs(((a / (2 * math.pi / 5)) % 1) - 0.5) > 0.38  # five spokes
            if r >= 0.215 or spoke or r <= 0.07:
                colour = RIM
            else:
                colour = (0.18, 0.19, 0.22)
            if r <= 0.045:
                colour = HUB
    return colour + (1.0,)


def pixel(px, py):
    total = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            c = colour_at((px + (sx + 0.5) / SAMPLES) / SIZE, (py + (sy + 0.5) / SAMPLES) / SIZE)
            if c is None:
                continue
            for k in range(4):
                total[k] += c[k]
    n = SAMPLES * SAMPLES
    alpha = total[3] / n
    if alpha == 0:
        return (0, 0, 0, 0)
    return tuple(round(total[k] / total[3] * 255) for k in range(3)) + (round(alpha * 255),)


def main():
    scenelib.write_bytes("packaging/racegame.png", scenelib.png_of(SIZE, SIZE, pixel))


if __name__ == "__main__":
    main()
