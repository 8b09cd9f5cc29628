"""The fortune wheel's face: eight sectors in turn gold (150 coins) and red (50 coins), each with its value
written across its middle, a rim and a hub. Drawn pixel by pixel so that the generator needs no font file."""
import math

import scenelib

# 5 x 7 digits, a row a string
DIGITS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
}
GOLD, RED = (250, 200, 50), (215, 55, 45)
SECTORS = [(GOLD, "150"), (RED, "50")] * 4


def _ink(label, x, y):
    """Whether the point (x, y) of a label's own frame (x across, y down, in glyph pixels, the label
    centred on the origin) is inked."""
    width = len(label) * 6 - 1
    gx, gy = x + width / 2, y + 3.5
    if gy < 0 or gy >= 7 or gx < 0 or gx >= width:
        return False
    k, col = int(gx // 6), int(gx % 6)
    return col < 5 and DIGITS[label[k]][int(gy)][col] == "1"


def wheel_png(n=256):
    rows = []
    count = len(SECTORS)
    glyph = n / 110  # size of a glyph pixel
    for y in range(n):
        row = bytearray()
        for x in range(n):
            u, v = x - (n - 1) / 2, y - (n - 1) / 2
            r = math.hypot(u, v) / (n / 2)
            if r > 1:
                row += bytes((0, 0, 0, 0))
                continue
            if r > 0.9 or r < 0.14:
                row += bytes((245, 245, 245, 255))
                continue
            a = math.atan2(v, u) + math.pi
            k = int(a / (2 * math.pi) * count) % count
            colour, label = SECTORS[k]
            # The value stands across the sector's middle, its top towards the rim: the sector under the
            # pointer (at the top) reads upright, left to right. (Written along the radius, the values on
            # the left half came out upside down and read backwards.)
            mid = (k + 0.5) / count * 2 * math.pi - math.pi
            outward = (u * math.cos(mid) + v * math.sin(mid)) / glyph
            clockwise = (-u * math.sin(mid) + v * math.cos(mid)) / glyph
            centre = 0.6 * (n / 2) / glyph
            ink = _ink(label, clockwise, centre - outward)
            row += bytes((255, 255, 255, 255) if ink else colour + (255,))
        rows.append(bytes(row))
    return scenelib.png(n, n, rows)
