#!/usr/bin/env python3
"""Pictures a Persian plate typed in logical order (tests/scenarios/window/persian_plate.scn) under a
virtual display and compares the pictures: in the garage opened again, the plate field draws the same
pixels as the words given in their drawn form (joined, the lam-alef ligature, right to left) and not those
of the letters unjoined in either order; the car's plates draw the saved plate (emptying them changes a
small part of the picture outside the field and nothing else); no character lacks a glyph.

usage: plate_check.py RACEGAME SCRIPT ASSETS OUT_DIR
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenshot_check import read_png, report, run_game, shot_report  # noqa: E402

SHOTS = ["plate_typing.png", "plate_reopened.png", "plate_reference.png", "plate_logical.png",
         "plate_unjoined.png", "plate_blank_car.png"]


def differing(a, b, rect=None):
    """Pixels of two pictures that differ clearly, as (x, y) from the top-left, inside rect if given."""
    wa, ha, ca, ra = a
    wb, hb, cb, rb = b
    if (wa, ha) != (wb, hb):
        raise ValueError("pictures of different sizes")
    x0, y0, x1, y1 = rect or (0, 0, wa, ha)
    out = []
    for y in range(max(0, y0), min(ha, y1)):
        pa, pb = ra[y], rb[y]
        for x in range(max(0, x0), min(wa, x1)):
            if max(abs(pa[x * ca + k] - pb[x * cb + k]) for k in range(3)) > 40:
                out.append((x, y))
    return out


def ink(picture, rect):
    """Dark pixels inside rect: the letters on the white field."""
    w, h, c, rows = picture
    x0, y0, x1, y1 = rect
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if sum(rows[y][x * c:x * c + 3]) < 3 * 110)


def main():
    game, script, assets, out_dir = sys.argv[1:5]
    run = run_game(game, script, assets, out_dir)
    if run is None:
        return 1
    failures = []
    for name in SHOTS:
        shot = shot_report(run.stdout, os.path.join(out_dir, name))
        if shot is None:
            failures.append(f"{name}: no screenshot was taken")
        elif shot[1] != 0:
            failures.append(f"{name}: {shot[1]} characters without a glyph")
    m = re.search(r"PlateInput\.screenRect = ([-\d.]+),([-\d.]+),([-\d.]+),([-\d.]+)", run.stdout)
    if not m:
        failures.append("the script did not print the field's screenRect")
    if failures:
        print("\n".join(failures))
        print(f"0 passed, {len(failures)} failed")
        return 1
    pics = {name: read_png(os.path.join(out_dir, name)) for name in SHOTS}
    height = pics[SHOTS[0]][1]
    # The field's rectangle from the bottom-left, turned to rows from the top; its border left out.
    x, y, w, h = (float(v) for v in m.groups())
    field = (int(x) + 4, int(height - y - h) + 4, int(x + w) - 4, int(height - y) - 4)

    checks = []
    letters = ink(pics["plate_reference.png"], field)
    checks.append(("the reference words leave ink in the field", letters > 40, f"{letters} dark pixels"))
    same = len(differing(pics["plate_reopened.png"], pics["plate_reference.png"], field))
    checks.append(("the saved plate is drawn as the words in their drawn form", same <= letters // 20,
                   f"{same} pixels differ of {letters}"))
    for wrong in ("plate_logical.png", "plate_unjoined.png"):
        apart = len(differing(pics["plate_reopened.png"], pics[wrong], field))
        checks.append((f"the saved plate is not drawn as in {wrong}", apart >= letters // 4,
                       f"{apart} pixels differ"))
    typed = ink(pics["plate_typing.png"], field)
    checks.append(("the field shows the letters while they are typed", typed > letters // 2,
                   f"{typed} dark pixels"))
    car = differing(pics["plate_reference.png"], pics["plate_blank_car.png"])
    inside = [p for p in car if field[0] - 4 <= p[0] < field[2] + 4 and field[1] - 4 <= p[1] < field[3] + 4]
    outside = [p for p in car if p not in inside]
    small = False
    if outside:
        xs, ys = [p[0] for p in outside], [p[1] for p in outside]
        box = (max(xs) - min(xs) + 1) * (max(ys) - min(ys) + 1)
        small = box < pics[SHOTS[0]][0] * height // 50
    checks.append(("the car's plates draw the saved plate", len(outside) >= 15 and small,
                   f"{len(outside)} pixels change outside the field"))

    return report(checks)


if __name__ == "__main__":
    sys.exit(main())
