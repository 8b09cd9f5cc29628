#!/usr/bin/env python3
"""Writes the car body models, assets/meshes/cars/<shape>.glb, and the wheel meshes beside them.

Six body shapes (hatchback, saloon, coupe, sports, pickup, van) share the roster's wheel places, so the
physics of every car stays as it is. Each model holds the meshes the car templates name:

  body    the painted lower body: sills, wings, bonnet and boot, wheel arches cut round the wheels
  cabin   the painted roof and pillars
  glass   windscreen, side windows and rear window
  lamps   head lamps (white) and tail lamps (red), emissive
  trim    bumpers, grille, number-plate places, mirrors, arch liners, the spoiler mount

`shape_facts(shape)` gives what the templates place on the body: the number plates and the spoiler
mount, front and rear lamp places (for the head lamps' lights). Run: python3 tools/car_models.py (the
garage generator calls it too). The output is committed; edit this script, not the files.

A `Fit` builds the same shapes round other wheel places (the pursuit kit's cars stand on bigger wheels,
further apart): the body is stretched by a scale per axis and its arches are cut round the given wheels.
"""
import math

import glb  # tools/: the folder of the running script
import scenelib

GENERATOR = "tools/car_models.py"  # what the models name as their generator, however the script is run

WHEEL_X, WHEEL_Y, WHEEL_Z, WHEEL_R = 0.8, 0.35, 1.3, 0.35
TYRE_WIDTH = 0.25
# The anti-roll bars of every car that races (the player's and the opponents'), N/m per wheel across each
# axle: with the low centre of mass they keep the body flat over kerbs, in bends and when another car leans
# on it. Softer at the back, so the car turns in rather than pushes on.
ANTI_ROLL = {"front": 24000, "rear": 16000}
ARCH_R = 0.44  # the arch's radius round the wheel centre
SILL = 0.26

# z of the nose and tail, half width, belt line (z, y) points, the cabin: windscreen base, roof front,
# roof rear, rear window base (z) and roof height, the bonnet's rise to the belt, the side's tumblehome.
SHAPES = {
    "hatchback": dict(front=2.0, rear=-1.95, half=0.88, nose=0.66, tail=0.82,
                      belt=[(2.0, 0.68), (1.55, 0.82), (0.9, 0.9), (-1.6, 0.95), (-1.95, 0.93)],
                      cabin=(0.95, 0.15, -1.45, -1.9), roof=1.45, tumble=0.22),
    "saloon": dict(front=2.2, rear=-2.2, half=0.9, nose=0.64, tail=0.78,
                   belt=[(2.2, 0.66), (1.7, 0.8), (0.95, 0.87), (-1.4, 0.9), (-2.2, 0.86)],
                   cabin=(0.95, 0.25, -0.9, -1.55), roof=1.42, tumble=0.25),
    "coupe": dict(front=2.2, rear=-2.15, half=0.9, nose=0.6, tail=0.74,
                  belt=[(2.2, 0.62), (1.7, 0.8), (1.3, 0.86), (0.85, 0.85), (-1.3, 0.88), (-2.15, 0.84)],
                  cabin=(0.8, -0.05, -0.7, -1.75), roof=1.32, tumble=0.3),
    "sports": dict(front=2.25, rear=-2.1, half=0.93, nose=0.58, tail=0.72,
                   belt=[(2.25, 0.6), (1.8, 0.84), (1.3, 0.9), (0.75, 0.82), (-1.2, 0.88), (-2.1, 0.82)],
                   cabin=(0.65, -0.2, -0.75, -1.55), roof=1.17, tumble=0.35),
    "pickup": dict(front=2.25, rear=-2.35, half=0.92, nose=0.8, tail=0.9,
                   belt=[(2.25, 0.82), (1.7, 0.98), (1.0, 1.02), (-2.35, 1.02)],
                   cabin=(0.95, 0.45, -0.45, -0.5), roof=1.68, tumble=0.12, bed=(-0.55, -2.3)),
    "van": dict(front=2.2, rear=-2.35, half=0.94, nose=0.8, tail=1.9,
                belt=[(2.2, 0.78), (1.75, 0.98), (1.3, 1.05), (-2.35, 1.05)],
                cabin=(1.3, 0.7, -2.34, -2.35), roof=1.95, tumble=0.08),
}


def lerp(a, b, t):
    return a + (b - a) * t


def piecewise(points, z):
    """The height of a polyline of (z, y) points given from front to rear."""
    if z >= points[0][0]:
        return points[0][1]
    for (z0, y0), (z1, y1) in zip(points, points[1:]):
        if z1 <= z <= z0:
            t = (z0 - z) / (z0 - z1) if z0 != z1 else 0
            # smooth step between the points
            t = t * t * (3 - 2 * t)
            return lerp(y0, y1, t)
    return points[-1][1]


class Fit:
    """Where the wheels stand (centre height, the axles' z, radius, all in the model's own metres), the
    radius of the arches round them, and the stretch of the body (x, y, z). The defaults are the garage's."""

    def __init__(self, wheel_y=WHEEL_Y, axles=(WHEEL_Z, -WHEEL_Z), arch_r=ARCH_R, scale=(1.0, 1.0, 1.0)):
        self.wheel_y, self.axles, self.arch_r, self.scale = wheel_y, axles, arch_r, scale

    def stretched(self):
        return self.scale != (1.0, 1.0, 1.0)


class Shape:
    def __init__(self, name, fit=None):
        self.name = name
        self.p = SHAPES[name]
        self.fit = fit or Fit()
        sx, sy, sz = self.fit.scale
        # The arches in the unstretched frame the profile is drawn in: ellipses that the stretch makes round.
        self.axles = tuple(z / sz for z in self.fit.axles)
        self.wheel_y = self.fit.wheel_y / sy
        self.arch_z, self.arch_y = self.fit.arch_r / sz, self.fit.arch_r / sy

    def belt(self, z):
        return piecewise(self.p["belt"], z)

    def roof(self, z):
        a, b, c, d = self.p["cabin"]
        top, belt = self.p["roof"], self.belt(z)
        if z >= a or z <= d:
            return belt
        if z > b:
            t = (a - z) / (a - b)
            return lerp(belt, top, math.sin(t * math.pi / 2) ** 0.8)
        if z >= c:
            return top
        t = (c - z) / (c - d)
        return lerp(top, belt, t ** 1.3 if self.name in ("coupe", "sports") else t)

    def half_width(self, z):
        """Plan view: full width along the middle, rounded in towards the nose and the tail."""
        front, rear, half = self.p["front"], self.p["rear"], self.p["half"]
        ends = 0.5
        if z > front - ends:
            t = (z - (front - ends)) / ends
            return half * (1 - 0.22 * t ** 2.2)
        if z < rear + ends:
            t = ((rear + ends) - z) / ends
            return half * (1 - 0.16 * t ** 2.2)
        return half

    def bottom(self, z):
        """The underside: the sill, lifted into an arch round each wheel."""
        y = SILL
        for wz in self.axles:
            d = abs(z - wz)
            if d < self.arch_z:
                y = max(y, self.wheel_y + self.arch_y / self.arch_z * math.sqrt(self.arch_z * self.arch_z - d * d))
        # the nose and tail curl up a little
        front, rear = self.p["front"], self.p["rear"]
        if z > front - 0.25:
            y = max(y, SILL + (z - (front - 0.25)) * 0.5)
        if z < rear + 0.25:
            y = max(y, SILL + ((rear + 0.25) - z) * 0.5)
        return y

    def nose_drop(self, z):
        """The belt line of the ends, which falls to the nose and tail heights."""
        front, rear = self.p["front"], self.p["rear"]
        y = self.belt(z)
        if z > front - 0.35:
            t = (z - (front - 0.35)) / 0.35
            y = lerp(y, self.p["nose"], t ** 1.6)
        if z < rear + 0.3 and self.name != "van":
            t = ((rear + 0.3) - z) / 0.3
            y = lerp(y, min(y, self.p["tail"]), t ** 1.6)
        return y

    def stations(self):
        front, rear = self.p["front"], self.p["rear"]
        zs = set()
        n = 72
        for i in range(n + 1):
            zs.add(round(lerp(front, rear, i / n), 4))
        for k in self.p["cabin"]:
            if rear < k < front:
                zs.add(round(k, 4))
        for wz in self.axles:
            for s in range(-8, 9):
                zs.add(round(wz + self.arch_z * s / 8 * 0.999, 4))
        return sorted(zs, reverse=True)

    def ring(self, z):
        """The cross-section at z from the left sill over the top to the right sill: (x, y, part), where part
        says which surface the span after the point belongs to."""
        hw = self.half_width(z)
        belt = self.nose_drop(z)
        ybot = min(self.bottom(z), belt - 0.07)
        roof = max(self.roof(z), belt)
        if self.name == "van" and z < self.p["front"] - 0.35:
            roof = max(roof, belt)
        cabin_h = roof - belt
        gw = hw * 0.94 - self.p["tumble"] * cabin_h
        mid = min(max(ybot + 0.03, (ybot + belt) / 2), belt - 0.055)
        crown = 0.03 if cabin_h < 0.05 else 0.02
        left = [
            (-hw * 0.95, ybot, "body"),
            (-hw, min(ybot + 0.06, mid), "body"),
            (-hw, mid, "body"),
            (-hw * 0.985, belt - 0.05, "body"),
            (-hw * 0.94, belt, "side"),
            (-lerp(hw * 0.94, gw, 0.55), lerp(belt, roof, 0.55), "side"),
            (-gw, roof - min(0.04, cabin_h * 0.3), "top"),
            (-gw * 0.6, roof + crown * 0.6, "top"),
        ]
        top = [(0.0, roof + crown, "top")]
        right = [(-x, y, part) for x, y, part in reversed(left)]
        # on the right the span after a point belongs to the part of the point before it
        parts = [p for _, _, p in left]
        right = [(x, y, parts[len(left) - 1 - i - 1] if i < len(left) - 1 else "body")
                 for i, (x, y, _) in enumerate(right)]
        return left + top + right


def body_meshes(shape, fit=None, livery=False):
    """The painted, cabin and glass surfaces; with `livery` the door panels between the arches, from the
    sill to just under the belt line, are a part of their own ("livery") for a second paint."""
    s = Shape(shape, fit)
    zs = s.stations()
    rows = [s.ring(z) for z in zs]
    cols = len(rows[0])
    a, b, c, d = s.p["cabin"]
    bpillar = (b + c) / 2 if shape not in ("pickup", "van") else None

    def cell_part(i, j, z0, z1):
        part = rows[i][j][2]
        zm = (z0 + z1) / 2
        if part == "body":
            doors = s.axles[1] + s.arch_z < zm < s.axles[0] - s.arch_z
            return "livery" if livery and doors and j in (1, 2, cols - 4, cols - 3) else "body"
        belt_here = s.nose_drop(zm)
        roof_here = s.roof(zm)
        if roof_here - belt_here < 0.08:
            return "body"
        if part == "top":
            # the windscreen and the rear window on the sloping ends of the roof
            if a - 0.04 > zm > b + 0.04 and j not in (0, cols - 1):
                return "glass"
            if c - 0.05 > zm > d + 0.06 and shape not in ("pickup", "van"):
                return "glass"
            return "cabin"
        # the sides of the greenhouse: windows between the pillars
        inside = a - 0.14 > zm > d + 0.14
        if shape == "van":
            inside = a - 0.14 > zm > -0.6
        if shape == "pickup":
            inside = a - 0.14 > zm > c + 0.08
        if bpillar is not None and abs(zm - bpillar) < 0.05:
            inside = False
        return "glass" if inside else "cabin"

    parts = {"body": glb.Builder(), "cabin": glb.Builder(), "glass": glb.Builder()}
    if livery:
        parts["livery"] = glb.Builder()
    pts = [[(x, y, z) for x, y, _ in row] for row, z in zip(rows, zs)]
    length = s.p["front"] - s.p["rear"]

    def outward(p):
        return (p[0], p[1] - 0.7, 0.0)

    for name, builder in parts.items():
        quads = []
        for i in range(len(zs) - 1):
            for j in range(cols - 1):
                if cell_part(i, j, zs[i], zs[i + 1]) == name:
                    quads.append((i, j))
        # each part keeps its own points so that the seams between paint and glass stay sharp
        index = {}

        def vid(i, j):
            key = (i, j)
            if key not in index:
                p = pts[i][j]
                if name == "glass":
                    p = (p[0] * 1.004, p[1] + 0.003, p[2])
                index[key] = len(builder.v)
                builder.v.append(p)
                builder.uv.append(((s.p["front"] - p[2]) / length, p[1] / 1.5))
            return index[key]

        base = len(builder.v)
        tris = []
        for i, j in quads:
            q = [vid(i, j), vid(i, j + 1), vid(i + 1, j + 1), vid(i + 1, j)]
            tris += [q[0], q[1], q[2], q[0], q[2], q[3]]
        builder.add_smooth(base, tris, lambda p: outward(p))
    # the underside and the ends
    body = parts["body"]
    for i in range(len(zs) - 1):
        l0, r0 = pts[i][0], pts[i][-1]
        l1, r1 = pts[i + 1][0], pts[i + 1][-1]
        body.quad(l0, r0, r1, l1, normal=(0, -1, 0))
    for i, sign in ((0, 1), (len(zs) - 1, -1)):
        ring = pts[i]
        centre = (0.0, sum(p[1] for p in ring) / len(ring), zs[i])
        for j in range(cols - 1):
            body.tri(centre, ring[j], ring[j + 1], normal=(0, 0, sign))
        body.tri(centre, ring[-1], ring[0], normal=(0, 0, sign))
    return s, parts


def trim_and_lamps(s):
    p = s.p
    front, rear = p["front"], p["rear"]
    trim, lamps_head, lamps_tail = glb.Builder(), glb.Builder(), glb.Builder()
    hwf, hwr = s.half_width(front - 0.05), s.half_width(rear + 0.05)
    # bumpers: a band round the nose and the tail
    trim.box((0, 0.33, front - 0.05), (hwf * 1.8, 0.13, 0.1))
    trim.box((0, 0.35, rear + 0.05), (hwr * 1.8, 0.13, 0.1))
    # grille between the head lamps, and the number-plate places
    nose = s.nose_drop(front)
    trim.box((0, min(nose - 0.12, 0.58), front - 0.005), (hwf * 0.8, 0.1, 0.04))
    plate_front = (0.0, 0.46, front + 0.035)
    plate_rear = (0.0, 0.58 if s.name not in ("van", "pickup") else 0.62, rear - 0.035)
    trim.box((0, plate_front[1], front + 0.01), (0.58, 0.17, 0.04))
    trim.box((0, plate_rear[1], rear - 0.01), (0.58, 0.17, 0.04))
    # mirrors at the foot of the windscreen
    a = p["cabin"][0]
    belt_a = s.nose_drop(a - 0.1)
    for x in (-1, 1):
        trim.box((x * (s.half_width(a) + 0.06), belt_a + 0.1, a - 0.12), (0.14, 0.1, 0.08))
    # arch liners: dark bands just inside each arch
    sx, sy, sz = s.fit.scale
    rz, ry = s.arch_z - 0.01 / sz, s.arch_y - 0.01 / sy
    for wz in s.axles:
        for x in (-1, 1):
            band = glb.Builder()
            steps = 14
            hw = s.p["half"]
            xo, xi = x * (hw - 0.005), x * (hw - 0.3)
            for k in range(steps):
                t0, t1 = math.pi * k / steps, math.pi * (k + 1) / steps
                q0 = (wz + rz * math.cos(t0), s.wheel_y + ry * math.sin(t0))
                q1 = (wz + rz * math.cos(t1), s.wheel_y + ry * math.sin(t1))
                nrm = (0, -math.sin((t0 + t1) / 2), -math.cos((t0 + t1) / 2))
                band.quad((xo, q0[1], q0[0]), (xi, q0[1], q0[0]), (xi, q1[1], q1[0]), (xo, q1[1], q1[0]),
                          normal=nrm)
            trim.merge(band)
    # the spoiler mount: a pad on the boot lid (or the roof's rear edge on a van)
    if s.name == "van":
        mount = (0.0, p["roof"] + 0.02, rear + 0.25)
    elif s.name == "pickup":
        mount = (0.0, s.belt(rear + 0.2) + 0.02, rear + 0.18)
    else:
        mount = (0.0, s.nose_drop(rear + 0.28) + 0.015, rear + 0.28)
    trim.box((mount[0], mount[1] - 0.01, mount[2]), (1.0, 0.02, 0.16))
    # the load bed of the pickup: a dark floor with a tailgate edge
    if "bed" in p:
        z0, z1 = p["bed"]
        top = s.belt(-1.0)
        trim.box((0, top + 0.005, (z0 + z1) / 2), (p["half"] * 1.7, 0.02, z0 - z1))
        for x in (-1, 1):
            trim.box((x * p["half"] * 0.9, top + 0.04, (z0 + z1) / 2), (0.06, 0.07, z0 - z1))
        trim.box((0, top + 0.04, z1 + 0.03), (p["half"] * 1.8, 0.07, 0.06))
    # lamps: head lamps near the nose's top corners, tail lamps at the rear corners
    head_y = nose - 0.08
    tail_y = min(s.nose_drop(rear), p["tail"]) - 0.1 if s.name != "van" else 0.95
    heads, tails = [], []
    for x in (-1, 1):
        hx = x * hwf * 0.66
        lamps_head.box((hx, head_y, front - 0.04), (0.36, 0.1, 0.1), turn_y=-x * 8)
        heads.append((hx, head_y, front + 0.02))
        tx = x * hwr * 0.72
        lamps_tail.box((tx, tail_y, rear + 0.035), (0.34, 0.12, 0.09))
        tails.append((tx, tail_y, rear - 0.02))
    facts = {"plate_front": plate_front, "plate_rear": plate_rear, "spoiler": mount, "heads": heads,
             "tails": tails}
    return trim, lamps_head, lamps_tail, facts


def stretch(builder, scale):
    """The builder's points stretched by `scale` (x, y, z), its normals turned to match."""
    sx, sy, sz = scale
    builder.v = [(x * sx, y * sy, z * sz) for x, y, z in builder.v]
    builder.n = [glb._unit((x / sx, y / sy, z / sz)) for x, y, z in builder.n]
    return builder


def stretch_facts(facts, scale):
    def at(p):
        return tuple(c * k for c, k in zip(p, scale))
    return {k: [at(p) for p in v] if isinstance(v, list) else at(v) for k, v in facts.items()}


def car_meshes(shape, fit=None, livery=False):
    """The builders of a car body by mesh name (body, cabin, glass, trim, head_lamps, tail_lamps and with
    `livery` the door panels), in the fit's frame, and the shape's facts there."""
    s, parts = body_meshes(shape, fit, livery)
    trim, heads, tails, facts = trim_and_lamps(s)
    meshes = dict(parts, trim=trim, head_lamps=heads, tail_lamps=tails)
    if s.fit.stretched():
        meshes = {k: stretch(b, s.fit.scale) for k, b in meshes.items()}
        facts = stretch_facts(facts, s.fit.scale)
    return meshes, facts


def car_model(shape):
    meshes, facts = car_meshes(shape)
    m = glb.Model()
    paint = m.material("paint", (0.8, 0.8, 0.8), metallic=0.3, roughness=0.4)
    glass = m.material("glass", (0.06, 0.08, 0.1), metallic=0.2, roughness=0.05)
    black = m.material("trim", (0.05, 0.05, 0.055), metallic=0.0, roughness=0.7)
    head = m.material("head_lamp", (1.0, 1.0, 0.95), roughness=0.1, emissive=(0.9, 0.9, 0.8))
    tail = m.material("tail_lamp", (0.8, 0.05, 0.03), roughness=0.2, emissive=(0.7, 0.02, 0.02))
    m.add("body", meshes["body"], paint)
    m.add("cabin", meshes["cabin"], paint)
    m.add("glass", meshes["glass"], glass)
    m.add("trim", meshes["trim"], black)
    m.add("head_lamps", meshes["head_lamps"], head)
    m.add("tail_lamps", meshes["tail_lamps"], tail)
    return m, facts


def shape_facts(shape, fit=None):
    s = Shape(shape, fit)
    facts = trim_and_lamps(s)[3]
    return stretch_facts(facts, s.fit.scale) if s.fit.stretched() else facts


def tyre_tread(r, w, inner, sides):
    """A rounded tread of radius r and width w lying on its side (axle along x), from `inner` × r out."""
    tyre = glb.Builder()
    # the profile's points: distance along the axle, radius
    profile = [(-w / 2, r * inner), (-w / 2, r * 0.9), (-w / 2 + 0.02, r * 0.98), (-w / 2 + 0.05, r),
               (w / 2 - 0.05, r), (w / 2 - 0.02, r * 0.98), (w / 2, r * 0.9), (w / 2, r * inner)]
    rows = []
    for i in range(sides + 1):
        ang = 2 * math.pi * i / sides
        rows.append([(x, rr * math.cos(ang), rr * math.sin(ang)) for x, rr in profile])
    base, tris = tyre.grid(rows)
    tyre.add_smooth(base, tris, lambda p: (0.0, p[1], p[2]))
    return tyre


def wheel_meshes():
    """The tyre of the cars' size lying on its side (axle along x), and unit cylinders for the hubs, the
    rims' parts and the garage's turntable."""
    out = {}
    r, w, sides = WHEEL_R, TYRE_WIDTH, 32
    tyre = tyre_tread(r, w, 0.72, sides)
    # the side walls' inner face closes on the hub
    for x in (-w / 2, w / 2):
        for i in range(sides):
            a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
            tyre.tri((x, 0, 0), (x, r * 0.72 * math.cos(a0), r * 0.72 * math.sin(a0)),
                     (x, r * 0.72 * math.cos(a1), r * 0.72 * math.sin(a1)), normal=(1 if x > 0 else -1, 0, 0))
    out["tyre"] = (tyre, dict(name="rubber", colour=(0.06, 0.06, 0.06), roughness=0.9))
    disc = glb.Builder()
    disc.cylinder((0, 0, 0), 0.5, 1.0, axis="x", sides=28)
    out["disc_x"] = (disc, dict(name="metal", colour=(0.6, 0.6, 0.6), metallic=0.8, roughness=0.3))
    return out


def turntable():
    disc = glb.Builder()
    disc.cylinder((0, 0, 0), 0.5, 1.0, axis="y", sides=48)
    m = glb.Model()
    m.add("disc_y", disc, m.material("floor", (0.5, 0.5, 0.5)))
    return m


def write_all():
    for shape in SHAPES:
        model, _ = car_model(shape)
        scenelib.write_bytes(f"assets/meshes/cars/{shape}.glb", model.to_bytes(GENERATOR))
    for name, (builder, mat) in wheel_meshes().items():
        m = glb.Model()
        m.add(name, builder, m.material(**mat))
        scenelib.write_bytes(f"assets/meshes/cars/{name}.glb", m.to_bytes(GENERATOR))
    scenelib.write_bytes("assets/meshes/garage/disc_y.glb", turntable().to_bytes(GENERATOR))


if __name__ == "__main__":
    write_all()
