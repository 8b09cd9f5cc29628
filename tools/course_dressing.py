"""The look of the courses beyond their roads: what the track and city generators call to dress a scene.

Everything here is seen, not driven on: the physical walls, run-off surfaces and boundaries are the
generators' own. The dressing is batched into a few large meshes with vertex colours (one material, a
handful of draws) written as one model file per scene:

  track_dressing(...)  kerbs with red and white stripes, the road with its edge and centre lines, striped
                       barriers along the walls, run-off strips, trees and rocks, a grandstand and a pit
                       building by the start, distance boards before the sharpest bends, and rolling
                       terrain beyond the barriers
  city_dressing(...)   street lamps (with their lights), benches, bins and trees along the pavements, and
                       window bands and roof details that make the blocks' buildings differ
"""
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import glb  # noqa: E402

ROOT_DIR = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT_DIR / "assets"

WHITE = (0.95, 0.95, 0.95, 1)
RED = (0.85, 0.1, 0.08, 1)
ASPHALT = (0.2, 0.2, 0.22, 1)
GRAVEL = (0.62, 0.58, 0.5, 1)
DRESSING_MATERIAL = "material:race/dressing"


class Rng:
    """A small linear congruential generator: the same dressing on every run, on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xffffffff

    def unit(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xffffffff
        return self.state / 4294967296.0

    def between(self, a, b):
        return a + (b - a) * self.unit()


def right_of(f):
    return (f[1], -f[0])


def shade(colour, k):
    return (min(1.0, colour[0] * k), min(1.0, colour[1] * k), min(1.0, colour[2] * k), 1)


def band(builder, samples, off_a, off_b, y, colour_of, closed=True):
    """A flat band between two offsets across the line, facing up; each quad's colour from colour_of(i)."""
    n = len(samples)
    for i in range(n if closed else n - 1):
        (p0, f0), (p1, f1) = samples[i], samples[(i + 1) % n]
        r0, r1 = right_of(f0), right_of(f1)
        a = (p0[0] + r0[0] * off_a, y, p0[1] + r0[1] * off_a)
        b = (p0[0] + r0[0] * off_b, y, p0[1] + r0[1] * off_b)
        c = (p1[0] + r1[0] * off_b, y, p1[1] + r1[1] * off_b)
        d = (p1[0] + r1[0] * off_a, y, p1[1] + r1[1] * off_a)
        builder.colour = colour_of(i)
        builder.quad(a, b, c, d, normal=(0, 1, 0))


def road_model(samples, half):
    """The road with white edge lines and a dashed centre line, all in one mesh facing up."""
    road = glb.Builder()
    line_w = 0.25
    band(road, samples, -half, -half + line_w, 0.01, lambda i: WHITE)
    band(road, samples, -half + line_w, -0.12, 0.01, lambda i: ASPHALT)
    band(road, samples, -0.12, 0.12, 0.01, lambda i: WHITE if i % 3 == 0 else ASPHALT)
    band(road, samples, 0.12, half - line_w, 0.01, lambda i: ASPHALT)
    band(road, samples, half - line_w, half, 0.01, lambda i: WHITE)
    return road


def kerb_model(samples, half, width=0.8):
    kerbs = glb.Builder()
    for side in (-1, 1):
        lo, hi = sorted((side * half, side * (half + width)))
        band(kerbs, samples, lo, hi, 0.015, lambda i: RED if i % 2 == 0 else WHITE)
    return kerbs


def _distance_to_line(x, z, points):
    return min(math.hypot(x - p[0], z - p[1]) for p in points)


def tree(b, x, z, rng):
    h = rng.between(5, 10)
    b.colour = (0.36, 0.25, 0.15, 1)
    b.box((x, h * 0.2, z), (0.4, h * 0.4, 0.4))
    green = (rng.between(0.12, 0.22), rng.between(0.35, 0.5), rng.between(0.12, 0.2), 1)
    for k, (y, r) in enumerate(((0.35, 1.0), (0.65, 0.62))):
        b.colour = shade(green, 1 + 0.15 * k)
        cone(b, (x, h * y, z), r * h * 0.32, h * 0.45)


def cone(b, base, radius, height, sides=6):
    x, y, z = base
    tip = (x, y + height, z)
    for i in range(sides):
        a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
        p0 = (x + radius * math.cos(a0), y, z + radius * math.sin(a0))
        p1 = (x + radius * math.cos(a1), y, z + radius * math.sin(a1))
        mid = (a0 + a1) / 2
        b.tri(p0, p1, tip, normal=(math.cos(mid), radius / height, math.sin(mid)))
        b.tri(p0, p1, base, normal=(0, -1, 0))


def rock(b, x, z, rng):
    s = rng.between(0.8, 2.2)
    grey = rng.between(0.4, 0.55)
    b.colour = (grey, grey * 0.97, grey * 0.92, 1)
    b.box((x, s * 0.3, z), (s * rng.between(1, 1.6), s * 0.8, s), turn_y=rng.between(0, 90))


def grandstand(b, p, f, side, near, length=60, rows=8):
    """Stepped rows of seats under a roof from `near` metres off the centre line, its back to the outside."""
    r = right_of(f)
    yaw = math.degrees(math.atan2(f[0], f[1]))
    for k in range(rows):
        dist = near + k * 1.2
        cx, cz = p[0] + r[0] * side * dist, p[1] + r[1] * side * dist
        b.colour = (0.55, 0.56, 0.6, 1)
        b.box((cx, 0.4 + k * 0.5, cz), (1.2, 0.8 + k * 1.0 if k == 0 else 0.5, length), turn_y=yaw)
        # the crowd: blocks of colour along each step
        for s in range(int(length / 4)):
            along = -length / 2 + 2 + s * 4
            hue = (s * 7 + k * 3) % 5
            b.colour = [(0.8, 0.2, 0.2, 1), (0.2, 0.3, 0.8, 1), (0.9, 0.8, 0.2, 1), (0.9, 0.9, 0.9, 1),
                        (0.2, 0.6, 0.3, 1)][hue]
            bx, bz = cx + f[0] * along, cz + f[1] * along
            b.box((bx, 1.05 + k * 0.5, bz), (0.5, 0.5, 3.6), turn_y=yaw)
    back = near + rows * 1.2 + 0.5
    bx, bz = p[0] + r[0] * side * back, p[1] + r[1] * side * back
    b.colour = (0.3, 0.32, 0.36, 1)
    b.box((bx, rows * 0.5 / 2 + 2.5, bz), (0.6, rows * 0.5 + 5, length), turn_y=yaw)
    mid = near + rows * 0.6
    mx, mz = p[0] + r[0] * side * mid, p[1] + r[1] * side * mid
    b.colour = (0.85, 0.85, 0.88, 1)
    b.box((mx, rows * 0.5 + 5.2, mz), (rows * 1.2 + 2, 0.3, length + 2), turn_y=yaw)


def pit_building(b, p, f, side, near, length=70):
    """The pit building with its garage doors facing the track, its front `near` metres off the line."""
    r = right_of(f)
    yaw = math.degrees(math.atan2(f[0], f[1]))
    cx, cz = p[0] + r[0] * side * (near + 6), p[1] + r[1] * side * (near + 6)
    b.colour = (0.82, 0.8, 0.76, 1)
    b.box((cx, 4, cz), (12, 8, length), turn_y=yaw)
    # garage doors and a window band facing the track
    fx, fz = p[0] + r[0] * side * (near - 0.05), p[1] + r[1] * side * (near - 0.05)
    for k in range(10):
        along = -length / 2 + 3.5 + k * 7
        b.colour = (0.15, 0.16, 0.2, 1)
        b.box((fx + f[0] * along, 2, fz + f[1] * along), (0.12, 4, 5), turn_y=yaw)
    b.colour = (0.25, 0.4, 0.55, 1)
    b.box((fx, 6.2, fz), (0.12, 1.4, length - 2), turn_y=yaw)


def distance_board(b, p, f, side, off, count):
    """A white board on two posts with `count` black bars: 3, 2 and 1 hundred metres before a bend."""
    r = right_of(f)
    yaw = math.degrees(math.atan2(f[0], f[1]))
    x, z = p[0] + r[0] * side * off, p[1] + r[1] * side * off
    b.colour = (0.3, 0.3, 0.3, 1)
    for s in (-0.6, 0.6):
        b.box((x + r[0] * s, 1.2, z + r[1] * s), (0.1, 2.4, 0.1), turn_y=yaw)
    b.colour = WHITE
    b.box((x, 2.2, z), (1.6, 1.2, 0.08), turn_y=yaw)
    b.colour = (0.05, 0.05, 0.05, 1)
    for k in range(count):
        dy = (k - (count - 1) / 2) * 0.3
        b.box((x - f[0] * 0.05, 2.2 + dy, z - f[1] * 0.05), (1.3, 0.14, 0.02), turn_y=yaw)


def barrier(b, samples, off, height, facing, colours):
    """A thick striped barrier whose road face stands just in front of the wall line."""
    n = len(samples)
    depth = 0.5
    for i in range(n):
        (p0, f0), (p1, f1) = samples[i], samples[(i + 1) % n]
        r0, r1 = right_of(f0), right_of(f1)
        b.colour = colours[i % len(colours)]
        front = off - facing * 0.03
        back = off + facing * depth
        a = (p0[0] + r0[0] * front, 0.0, p0[1] + r0[1] * front)
        c = (p1[0] + r1[0] * front, 0.0, p1[1] + r1[1] * front)
        normal = (r0[0] * -facing, 0, r0[1] * -facing)
        b.quad(a, c, (c[0], height, c[2]), (a[0], height, a[2]), normal=normal)
        ta = (p0[0] + r0[0] * back, height, p0[1] + r0[1] * back)
        tc = (p1[0] + r1[0] * back, height, p1[1] + r1[1] * back)
        b.colour = shade(b.colour, 0.9)
        b.quad((a[0], height, a[2]), (c[0], height, c[2]), tc, ta, normal=(0, 1, 0))
        b.quad((ta[0], 0.0, ta[2]), (tc[0], 0.0, tc[2]), tc, ta, normal=(r0[0] * facing, 0, r0[1] * facing))


def terrain(samples, ground, clear, size=1800, cells=72, seed=1):
    """Rolling ground round the course: flat and just below the ground plane near the track, rising into
    hills beyond `clear` metres from it."""
    rng = Rng(seed)
    xs = [p[0] for p, _ in samples]
    zs = [p[1] for p, _ in samples]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    pts = [p for p, _ in samples[::3]]
    bumps = [(cx + rng.between(-size, size) / 2, cz + rng.between(-size, size) / 2, rng.between(60, 220),
              rng.between(8, 45)) for _ in range(40)]
    rows = []
    heights = []
    for i in range(cells + 1):
        row, hrow = [], []
        for j in range(cells + 1):
            x = cx - size / 2 + size * j / cells
            z = cz - size / 2 + size * i / cells
            d = _distance_to_line(x, z, pts)
            rise = min(1.0, max(0.0, (d - clear) / 180.0))
            h = sum(hh * math.exp(-((x - bx) ** 2 + (z - bz) ** 2) / (2 * r * r)) for bx, bz, r, hh in bumps)
            h = -0.3 + rise * rise * (h + 6)
            row.append((x, h, z))
            hrow.append(h)
        rows.append(row)
        heights.append(hrow)
    b = glb.Builder()
    base, tris = b.grid(rows)
    b.add_smooth(base, tris, lambda p: (0, 1, 0))
    b.c = []
    for hrow in heights:
        for h in hrow:
            k = min(1.0, max(0.0, h / 40.0))
            g = ground
            # higher ground a little darker, with a touch of bare earth on the tops
            shade_k = 0.95 - 0.25 * k
            b.c.append((min(1.0, g[0] * shade_k + 0.05 * k), min(1.0, g[1] * shade_k + 0.03 * k),
                        min(1.0, g[2] * shade_k), 1))
    return b


def sharp_bends(samples, count=3, spacing=40):
    """Sample indices of the sharpest bends, apart from each other."""
    n = len(samples)
    turn = []
    for i in range(n):
        f0, f1 = samples[(i - 3) % n][1], samples[(i + 3) % n][1]
        turn.append(abs(f0[0] * f1[1] - f0[1] * f1[0]))
    chosen = []
    for i in sorted(range(n), key=lambda k: -turn[k]):
        if all(min(abs(i - c), n - abs(i - c)) > spacing for c in chosen):
            chosen.append(i)
        if len(chosen) == count:
            break
    return chosen


def track_dressing(lower, samples, half, wall_offset, wall_height, ground, sample_step=4.0):
    """Writes meshes/race/<lower>_dressing.glb and returns the scene
    objects that show the dressing. `samples` are (point, heading) pairs every `sample_step` metres."""
    model = glb.Model()
    white = model.material("dressing", (1, 1, 1), roughness=0.8)
    n = len(samples)
    chunks = 8
    pieces = [glb.Builder() for _ in range(chunks)]
    rng = Rng(sum(map(ord, lower)))
    pts = [p for p, _ in samples]
    # run-off strips between the kerbs and the walls, striped barriers along the walls
    for k in range(chunks):
        part = samples[k * n // chunks:(k + 1) * n // chunks + 1]
        b = pieces[k]
        for side in (-1, 1):
            lo, hi = sorted((side * (half + 0.8), side * wall_offset))
            if hi - lo > 0.05:
                band(b, part, lo, hi, 0.012, lambda i: GRAVEL, closed=False)
            colours = [RED, WHITE] if side < 0 else [(0.1, 0.25, 0.7, 1), WHITE]
            barrier(b, part[:-1], side * wall_offset, wall_height, side, colours)
    # trees and rocks well clear of every part of the track
    for s in range(0, n, 3):
        p, f = samples[s]
        r = right_of(f)
        for side in (-1, 1):
            if rng.unit() > 0.5:
                continue
            dist = wall_offset + rng.between(10, 70)
            x, z = p[0] + r[0] * side * dist, p[1] + r[1] * side * dist
            if _distance_to_line(x, z, pts[::2]) < wall_offset + 8:
                continue
            b = pieces[min(chunks - 1, s * chunks // n)]
            if rng.unit() < 0.75:
                tree(b, x, z, rng)
            else:
                rock(b, x, z, rng)
    # by the start: the grandstand on the left, the pits on the right
    start_p, start_f = samples[0]
    grandstand(pieces[0], start_p, start_f, -1, wall_offset + 5)
    pit = samples[int(20 / sample_step)]
    pit_building(pieces[0], pit[0], pit[1], 1, wall_offset + 6)
    # distance boards outside the wall before the sharpest bends
    for bend in sharp_bends(samples):
        for count, metres in ((3, 150), (2, 100), (1, 50)):
            i = (bend - int(metres / sample_step)) % n
            p, f = samples[i]
            b = pieces[min(chunks - 1, i * chunks // n)]
            distance_board(b, p, f, 1, wall_offset + 2.5, count)
    for k, b in enumerate(pieces):
        model.add(f"part{k}", b, white)
    model.add("terrain", terrain(samples, ground, wall_offset + 45), white)
    model.write(ASSETS / f"meshes/race/{lower}_dressing.glb")

    children = [{"name": f"Dressing {k}", "components": [
        {"type": "MeshFilter", "fields": {"mesh": f"mesh:race/{lower}_dressing/part{k}"}},
        {"type": "MeshRenderer", "fields": {"materials": [DRESSING_MATERIAL]}}]} for k in range(chunks)]
    children.append({"name": "Terrain", "components": [
        {"type": "MeshFilter", "fields": {"mesh": f"mesh:race/{lower}_dressing/terrain"}},
        {"type": "MeshRenderer", "fields": {"materials": [DRESSING_MATERIAL], "shadowCastingMode": "Off"}}]})
    return [{"name": "Dressing", "children": children}]


def write_track_surfaces(lower, samples, half):
    """The road and kerb models of a track (meshes/race/<lower>_road.glb and <lower>_kerbs.glb)."""
    for name, builder in (("road", road_model(samples, half)), ("kerbs", kerb_model(samples, half))):
        m = glb.Model()
        m.add(name, builder, m.material(name, (1, 1, 1), roughness=0.85))
        m.write(ASSETS / f"meshes/race/{lower}_{name}.glb")


def street_lamp(b, x, z, facing):
    """A lamp post at the kerb with its arm and lamp head over the street (`facing` is the unit direction
    from the post to the street); returns the lamp head's position."""
    b.colour = (0.22, 0.23, 0.25, 1)
    b.box((x, 3.5, z), (0.18, 7, 0.18))
    hx, hz = x + facing[0] * 1.4, z + facing[1] * 1.4
    b.box(((x + hx) / 2, 6.95, (z + hz) / 2), (abs(hx - x) + 0.12, 0.1, abs(hz - z) + 0.12))
    b.colour = (1.0, 0.9, 0.65, 1)
    b.box((hx, 6.85, hz), (0.5, 0.12, 0.5))
    return (hx, 6.7, hz)


def bench(b, x, z, along):
    b.colour = (0.45, 0.3, 0.18, 1)
    sx, sz = (1.8, 0.45) if along == "x" else (0.45, 1.8)
    b.box((x, 0.65, z), (sx, 0.08, sz))
    b.colour = (0.2, 0.2, 0.22, 1)
    for k in (-0.7, 0.7):
        ox, oz = (k, 0) if along == "x" else (0, k)
        b.box((x + ox, 0.4, z + oz), (0.08, 0.5, 0.08) if along == "x" else (0.08, 0.5, 0.08))


def bin_(b, x, z):
    b.colour = (0.15, 0.4, 0.2, 1)
    b.box((x, 0.55, z), (0.5, 0.9, 0.5))


def windows(b, cx, cz, w, d, height, colour, rng):
    """Bands of windows on all four faces of a block's building, and a roof edge and a rooftop box."""
    floors = int(height / 3.2)
    glass = (0.18, 0.22, 0.3, 1) if rng.unit() < 0.5 else (0.3, 0.32, 0.35, 1)
    for k in range(floors):
        y = 1.8 + k * 3.2
        if y + 1 > height:
            break
        b.colour = glass
        b.box((cx, y, cz - d / 2 - 0.03), (w - 2, 1.4, 0.06))
        b.box((cx, y, cz + d / 2 + 0.03), (w - 2, 1.4, 0.06))
        b.box((cx - w / 2 - 0.03, y, cz), (0.06, 1.4, d - 2))
        b.box((cx + w / 2 + 0.03, y, cz), (0.06, 1.4, d - 2))
    b.colour = shade(colour, 0.75)
    b.box((cx, height + 0.3, cz), (w + 0.4, 0.6, d + 0.4))
    b.colour = (0.5, 0.5, 0.52, 1)
    b.box((cx + rng.between(-w / 4, w / 4), height + 1.5, cz + rng.between(-d / 4, d / 4)),
          (rng.between(4, 9), 2.4, rng.between(4, 9)))


def city_dressing(blocks, street, span, block_colours, lamp_spacing=30.0):
    """Writes meshes/city/dressing.glb and returns the scene objects: the dressing meshes and the street
    lamps' lights. `blocks` lists (cx, cz, width, depth, height, colour name) of the buildings."""
    model = glb.Model()
    white = model.material("dressing", (1, 1, 1), roughness=0.8)
    rng = Rng(7)
    parts = [glb.Builder() for _ in range(4)]
    lights = []
    for i, (cx, cz, w, d, h, colour) in enumerate(blocks):
        b = parts[i % len(parts)]
        windows(b, cx, cz, w, d, h, block_colours[colour], rng)
        # lamps, benches, bins and trees round the pavement's edge
        half = (w + 8) / 2 - 0.6
        for side, (nx, nz) in enumerate(((0, -1), (0, 1), (-1, 0), (1, 0))):
            steps = int((w + 8) / lamp_spacing)
            for k in range(steps):
                t = -half + (k + 0.5) * (2 * half) / steps
                x = cx + (t if nx == 0 else nx * half)
                z = cz + (t if nz == 0 else nz * half)
                head = street_lamp(b, x, z, (nx, nz))
                lights.append(head)
                along = "x" if nx == 0 else "z"
                if k % 2 == 0:
                    bench(b, x + (4 if along == "x" else -nx * 1.2), z + (4 if along == "z" else -nz * 1.2), along)
                else:
                    bin_(b, x + (2 if along == "x" else 0), z + (2 if along == "z" else 0))
                tx = x + (8 if along == "x" else -nx * 0.3)
                tz = z + (8 if along == "z" else -nz * 0.3)
                tree(b, tx, tz, rng)
    for k, b in enumerate(parts):
        model.add(f"part{k}", b, white)
    model.write(ASSETS / "meshes/city/dressing.glb")
    children = [{"name": f"Dressing {k}", "components": [
        {"type": "MeshFilter", "fields": {"mesh": f"mesh:city/dressing/part{k}"}},
        {"type": "MeshRenderer", "fields": {"materials": ["material:city/dressing"]}}]} for k in range(len(parts))]
    lamps = [{"name": f"Lamp {k}", "position": [round(c, 3) for c in p], "rotation": [90, 0, 0],
              "components": [{"type": "Light", "fields": {"type": "Spot", "color": [1.0, 0.85, 0.6, 1],
                                                           "intensity": 2.0, "range": 16, "spotAngle": 120}}]}
             for k, p in enumerate(lights)]
    return [{"name": "Dressing", "children": children}, {"name": "StreetLamps", "children": lamps}]
