"""What keeps the cars of a drive scene inside it, for the scene generators (gen_tracks.py, gen_city.py,
gen_pursuit.py): barriers along a course, the surfaces a wheel can touch, and boundary walls.

Barriers. A barrier collides as a chain of boxes laid along its line (tools/course_dressing.py draws it):
box against box gives clean contacts at any speed (a thin triangle wall lets a car catch its top edge and
climb), and the cars' continuous collision stops them at the first box they would reach. The chain follows the line closely (chords that stray at most 5 cm from
it), long boxes on straights and short ones in bends, each a little longer than its chord so that no gap
opens where two meet.

Surfaces. A wheel takes its grip and rolling resistance from the collider it stands on (the collider
fields tyreGrip and rollingResistance); the road keeps the defaults, the run-off slows a car down.

Every function here returns plain scene objects (and mesh data for the caller to write); the generators
place them in their scenes. What is only seen belongs to tools/course_dressing.py.
"""
import math

# Surfaces: the fields a collider gets. The road keeps the defaults (grip 1, no rolling resistance).
GRASS = {"tyreGrip": 0.7, "rollingResistance": 0.2}
DIRT = {"tyreGrip": 0.7, "rollingResistance": 0.2}
SNOW = {"tyreGrip": 0.55, "rollingResistance": 0.18}
GRAVEL = {"tyreGrip": 0.7, "rollingResistance": 0.25}  # the run-off beside a circuit

BARRIER_HEIGHT = 1.6    # m: well above a car's body, so that none rides up it
BARRIER_THICKNESS = 1.0  # m
BARRIER_FRICTION = 0.2   # a car scraping along it keeps going
RUNOFF = 7.0            # m of run-off between the road's edge and the barrier on either side
CHORD_TOLERANCE = 0.05  # m a box's face may stray from the barrier's line
MAX_BOX = 50.0          # m, the longest box
BOX_OVERLAP = 0.6       # m each box reaches past its chord's ends


def r3(v):
    return [round(x, 3) for x in v]


def _right(f):
    return (f[1], -f[0])


def _yaw(d):
    return math.degrees(math.atan2(d[0], d[1]))


def offset_line(line, length, offset, step=1.0):
    """Points every `step` m along the closed line `line` (with .at(s) -> ((x, z), heading)), moved
    `offset` m to the right of it."""
    pts = []
    n = max(8, int(round(length / step)))
    for k in range(n):
        (x, z), f = line.at(k * length / n)
        r = _right(f)
        pts.append((x + r[0] * offset, z + r[1] * offset))
    return pts


def chords(pts, tolerance=CHORD_TOLERANCE, longest=MAX_BOX):
    """Indices into the closed polyline `pts` where the barrier's boxes start: each chord to the next
    strays at most `tolerance` from the points between and is at most `longest` long."""
    n = len(pts)
    breaks = [0]
    i = 0
    while True:
        j = i + 2
        while j - i < n:
            a, b = pts[i % n], pts[j % n]
            length = math.dist(a, b)
            if length > longest:
                break
            dx, dz = (b[0] - a[0]) / length, (b[1] - a[1]) / length
            worst = max(abs((p[0] - a[0]) * dz - (p[1] - a[1]) * dx)
                        for p in (pts[m % n] for m in range(i + 1, j)))
            if worst > tolerance:
                break
            j += 1
        j -= 1
        if j >= n:
            break
        breaks.append(j)
        i = j
    return breaks


def barrier(name, line, length, offset, side, layer="Obstacle"):
    """The colliding part of a barrier whose face runs `offset` m to the right of the course's line
    (negative: to the left), its back further out on `side` (+1 right, -1 left): a chain of boxes."""
    face = offset_line(line, length, offset)
    breaks = chords(face)
    boxes = []
    half_t = BARRIER_THICKNESS / 2
    for k, i in enumerate(breaks):
        j = breaks[(k + 1) % len(breaks)]
        a, b = face[i], face[j]
        d = math.dist(a, b)
        if d < 1e-6:
            continue
        f = ((b[0] - a[0]) / d, (b[1] - a[1]) / d)
        r = _right(f)
        cx = (a[0] + b[0]) / 2 + r[0] * side * half_t
        cz = (a[1] + b[1]) / 2 + r[1] * side * half_t
        boxes.append({"name": f"Box {k:03d}", "layer": layer,
                      "position": r3((cx, BARRIER_HEIGHT / 2, cz)), "rotation": r3((0, _yaw(f), 0)),
                      "components": [{"type": "BoxCollider", "fields": {
                          "size": r3((BARRIER_THICKNESS, BARRIER_HEIGHT, d + 2 * BOX_OVERLAP)),
                          "friction": BARRIER_FRICTION}}]})
    return {"name": name, "layer": layer, "children": boxes}


def surface_strip(name, line, length, inner, outer, y, mesh_ref, surface, layer="Road"):
    """A flat strip between `inner` and `outer` m to the right of the line (a run-off beside the road)
    that a wheel takes `surface` from; it collides only (its look is the dressing's). Returns the object
    and the mesh data for `mesh_ref`."""
    step = 2.0
    n = max(8, int(round(length / step)))
    verts, norms, tris = [], [], []
    for k in range(n):
        (x, z), f = line.at(k * length / n)
        r = _right(f)
        verts.append(r3((x + r[0] * inner, y, z + r[1] * inner)))
        verts.append(r3((x + r[0] * outer, y, z + r[1] * outer)))
        norms += [[0, 1, 0], [0, 1, 0]]
    for k in range(n):
        a, b = 2 * k, 2 * ((k + 1) % n)
        tris += [a, b, a + 1, a + 1, b, b + 1]
    fields = {"sharedMesh": mesh_ref}
    fields.update(surface)
    obj = {"name": name, "layer": layer, "components": [{"type": "MeshCollider", "fields": fields}]}
    return obj, {"vertices": verts, "normals": norms, "triangles": tris}


def boundary(name, centre, half_x, half_z, height, thickness, material, base=0.0, layer="Obstacle"):
    """Four walls around a rectangle (inner faces `half_x`, `half_z` from `centre`), from `base` up
    `height` m, drawn as boxes; no car gets past them."""
    cx, cz = centre
    walls = []
    for wname, pos, size in (
            ("North", (cx, cz + half_z + thickness / 2), (2 * (half_x + thickness), height, thickness)),
            ("South", (cx, cz - half_z - thickness / 2), (2 * (half_x + thickness), height, thickness)),
            ("East", (cx + half_x + thickness / 2, cz), (thickness, height, 2 * half_z)),
            ("West", (cx - half_x - thickness / 2, cz), (thickness, height, 2 * half_z))):
        walls.append({"name": wname, "layer": layer, "position": r3((pos[0], base + height / 2, pos[1])),
                      "scale": r3(size), "components": [
                          {"type": "MeshFilter", "fields": {"mesh": "primitive:cube"}},
                          {"type": "MeshRenderer", "fields": {"materials": [material]}},
                          {"type": "BoxCollider", "fields": {"friction": BARRIER_FRICTION}}]})
    return {"name": name, "children": walls}
