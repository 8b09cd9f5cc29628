#!/usr/bin/env python3
"""Writes the test track scenes into tests/data/assets/scenes: a closed loop of road with walls, a waypoint
route, a start grid of six slots and checkpoint volumes, on a height-field ground with hills away from
the road. TestTrack.json is the bare track; TestTrackRace.json adds six computer-driven test cars and a
follow camera. Run it again after changing the layout: python3 make_test_track.py"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "data", "assets", "scenes")

ROAD_HALF = 7.0    # m
WALL_OFFSET = 8.5  # m from the centre line
WALL_HEIGHT = 1.2  # m
ROAD_Y = 0.0

# The loop: (straight, length) or (arc, radius, degrees; positive turns right). It closes by construction:
# four right-hand corners and an S-bend chicane on the back straight.
CHICANE_R, CHICANE_DEG = 30.0, 30.0
LAYOUT = [
    ("S", 250.0),
    ("A", 60.0, 90.0),
    ("S", 120.0),
    ("A", 25.0, 90.0),
    ("S", 100.0),
    ("A", CHICANE_R, -CHICANE_DEG),
    ("A", CHICANE_R, 2 * CHICANE_DEG),
    ("A", CHICANE_R, -CHICANE_DEG),
    ("S", 275.0 - 100.0 - 4 * CHICANE_R * math.sin(math.radians(CHICANE_DEG))),
    ("A", 40.0, 90.0),
    ("S", 135.0),
    ("A", 30.0, 90.0),
]


def centre_line():
    """Points every 2 m or less along the loop with their heading (radians from +z towards +x)."""
    x, z, h = 0.0, 0.0, 0.0
    pts = [(x, z, h)]
    for seg in LAYOUT:
        if seg[0] == "S":
            n = max(1, int(math.ceil(seg[1] / 2.0)))
            step = seg[1] / n
            for _ in range(n):
                x += step * math.sin(h)
                z += step * math.cos(h)
                pts.append((x, z, h))
        else:
            r, deg = seg[1], seg[2]
            total = math.radians(deg)
            n = max(2, int(math.ceil(abs(total) * r / 2.0)))
            d = total / n
            for _ in range(n):
                # Chord of the arc piece, at the mean heading.
                chord = 2 * r * math.sin(abs(d) / 2)
                mid = h + d / 2
                x += chord * math.sin(mid)
                z += chord * math.cos(mid)
                h += d
                pts.append((x, z, h))
    end = pts.pop()
    assert math.hypot(end[0], end[1]) < 1e-6, "the layout does not close: %r" % (end,)
    return pts


def right_of(h):
    # The right of heading h in this world (y up, z forward, x right): (cos h, 0, -sin h).
    return (math.cos(h), -math.sin(h))


def strip(pts, inner, outer, y0, y1):
    """Quads between offsets inner..outer (m to the right) at heights y0..y1, as vertices and triangles."""
    verts, tris = [], []
    n = len(pts)
    for (x, z, h) in pts:
        rx, rz = right_of(h)
        verts.append([round(x + rx * inner, 4), y0, round(z + rz * inner, 4)])
        verts.append([round(x + rx * outer, 4), y1, round(z + rz * outer, 4)])
    for i in range(n):
        a, b = 2 * i, 2 * i + 1
        c, d = 2 * ((i + 1) % n), 2 * ((i + 1) % n) + 1
        tris += [a, c, b, b, c, d]
    return verts, tris


def wall(pts, offset):
    verts, tris = [], []
    n = len(pts)
    for (x, z, h) in pts:
        rx, rz = right_of(h)
        px, pz = round(x + rx * offset, 4), round(z + rz * offset, 4)
        verts.append([px, ROAD_Y - 0.5, pz])
        verts.append([px, ROAD_Y + WALL_HEIGHT, pz])
    for i in range(n):
        a, b = 2 * i, 2 * i + 1
        c, d = 2 * ((i + 1) % n), 2 * ((i + 1) % n) + 1
        tris += [a, b, c, b, d, c]
    return verts, tris


def terrain(pts):
    xs = [p[0] for p in pts]
    zs = [p[1] for p in pts]
    margin = 60.0
    x0, x1 = min(xs) - margin, max(xs) + margin
    z0, z1 = min(zs) - margin, max(zs) + margin
    res = 65
    size_y = 8.0
    heights = []
    sparse = pts[::3]
    for j in range(res):
        for i in range(res):
            px = x0 + (x1 - x0) * i / (res - 1)
            pz = z0 + (z1 - z0) * j / (res - 1)
            d = min(math.hypot(px - x, pz - z) for (x, z, _) in sparse)
            # Flat under the road and its verges; rolling hills from 30 m away.
            t = max(0.0, min(1.0, (d - 30.0) / 60.0))
            hill = 0.5 + 0.5 * math.sin(px * 0.03) * math.cos(pz * 0.025)
            heights.append(round(t * t * (3 - 2 * t) * hill, 4))
    return {"name": "Ground", "position": [round(x0, 3), ROAD_Y - 0.15, round(z0, 3)], "layer": "Terrain",
            "components": [{"type": "TerrainCollider", "fields": {
                "resolutionX": res, "resolutionZ": res, "heights": heights,
                "size": [round(x1 - x0, 3), size_y, round(z1 - z0, 3)]}}]}


def point_at(pts, s):
    """Position and heading at route distance s along the 2 m samples."""
    acc = 0.0
    n = len(pts)
    for i in range(n):
        a, b = pts[i], pts[(i + 1) % n]
        seg = math.hypot(b[0] - a[0], b[1] - a[1])
        if acc + seg >= s:
            t = (s - acc) / seg
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, b[2] if t > 0.5 else a[2])
        acc += seg
    return pts[0]


def loop_length(pts):
    n = len(pts)
    return sum(math.hypot(pts[(i + 1) % n][0] - pts[i][0], pts[(i + 1) % n][1] - pts[i][1]) for i in range(n))


def track_objects():
    pts = centre_line()
    length = loop_length(pts)
    rv, rt = strip(pts, -ROAD_HALF, ROAD_HALF, ROAD_Y, ROAD_Y)
    objs = [terrain(pts)]
    objs.append({"name": "Road", "layer": "Road",
                 "components": [{"type": "MeshCollider", "fields": {"vertices": rv, "triangles": rt, "friction": 0.9}}]})
    for side, off in (("WallLeft", -WALL_OFFSET), ("WallRight", WALL_OFFSET)):
        wv, wt = wall(pts, off)
        objs.append({"name": side, "components": [{"type": "MeshCollider",
                                                   "fields": {"vertices": wv, "triangles": wt, "friction": 0.2}}]})
    # Waypoints every 10 m, named as race scenes name theirs.
    count = int(length // 10)
    wps = []
    for k in range(count):
        x, z, _ = point_at(pts, k * length / count)
        wps.append({"name": "Waypoint %03d" % k, "position": [round(x, 3), ROAD_Y + 0.5, round(z, 3)]})
    objs.append({"name": "Waypoints", "components": [{"type": "WaypointRoute"}], "children": wps})
    # Start line at 60 m; six grid slots behind it, two abreast, 9 m apart.
    slots = []
    for k in range(6):
        lane = -2.8 if k % 2 == 0 else 2.8
        s = 52.0 - 9.0 * (k // 2) - (0 if k % 2 == 0 else 4.5)
        x, z, h = point_at(pts, s)
        rx, rz = right_of(h)
        slots.append({"name": "Slot%d" % k, "position": [round(x + rx * lane, 3), ROAD_Y + 0.1, round(z + rz * lane, 3)],
                      "rotation": [0, round(math.degrees(h), 3), 0]})
    objs.append({"name": "Grid", "children": slots})
    # Checkpoint volumes across the road: the start line first, then seven more around the loop.
    cps = []
    for k in range(8):
        s = (60.0 + k * length / 8) % length
        x, z, h = point_at(pts, s)
        cps.append({"name": "CP%d" % k, "position": [round(x, 3), ROAD_Y + 1.5, round(z, 3)],
                    "rotation": [0, round(math.degrees(h), 3), 0],
                    "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [2 * WALL_OFFSET, 3, 2]}}]})
    objs.append({"name": "Checkpoints", "children": cps})
    return objs, length


def main():
    objs, length = track_objects()
    with open(os.path.join(OUT, "TestTrack.json"), "w") as f:
        json.dump({"scene": "TestTrack", "objects": objs}, f, separators=(",", ":"))
        f.write("\n")
    race = list(objs)
    slots = next(o for o in objs if o["name"] == "Grid")["children"]
    for k, slot in enumerate(slots):
        race.append({"name": "Car%d" % k, "template": "template:test_car", "position": slot["position"],
                     "rotation": slot["rotation"],
                     "components": [{"type": "VehicleController", "fields": {"controlMode": "Computer"}},
                                    {"type": "AiDriver", "enabled": True,
                                     "fields": {"laneOffset": [-2.5, 2.5][k % 2], "speedFactor": 1.0 - 0.015 * k}}]})
    race.append({"name": "Main Camera", "components": [{"type": "FollowCamera", "fields": {"target": "Car0"}}]})
    with open(os.path.join(OUT, "TestTrackRace.json"), "w") as f:
        json.dump({"scene": "TestTrackRace", "objects": race}, f, separators=(",", ":"))
        f.write("\n")
    # One car for a player, tagged as the races tag theirs, driven by the axes (or the autopilot).
    solo = list(objs)
    solo.append({"name": "PlayerCar", "template": "template:test_car", "tag": "Player",
                 "position": slots[0]["position"], "rotation": slots[0]["rotation"]})
    solo.append({"name": "Main Camera", "components": [{"type": "FollowCamera", "fields": {"target": "PlayerCar"}}]})
    with open(os.path.join(OUT, "TestTrackPlayer.json"), "w") as f:
        json.dump({"scene": "TestTrackPlayer", "objects": solo}, f, separators=(",", ":"))
        f.write("\n")
    print("loop %.1f m" % length)


if __name__ == "__main__":
    main()
