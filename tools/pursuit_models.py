"""The pursuit kit's models, for tools/gen_pursuit.py: its cars' bodies, their wheels, the police light bar
and the patrol helicopter, written to assets/meshes/pursuit/*.glb.

The cars are the garage's body shapes (tools/car_models.py) fitted to the kit's wheels: the kit's cars
stand on wheels of 0.4 m radius at 1.4 m ahead of and 1.35 m behind the centre, 0.85 m out, so the bodies
are stretched a little and their arches are cut round those places. The collider and the wheels stay the
kit's own; only what is drawn changes. Each car model holds the meshes the templates name (body, cabin,
glass, trim, head_lamps, tail_lamps); the police saloon adds its dark door panels ("livery") and the light
bar (its housing, the unlit lens covers and the lit lenses that the bar's flasher shows in turn).

The helicopter faces +z like the cars: a rounded cabin with a glazed nose, a tail boom with its fin and
tail rotor, skids, and the main rotor as a mesh of its own, centred on its mast, which the helicopter's
flight component turns about y.
"""
import math

import car_models  # tools/: the folder of the running script
import glb

WHEEL_X, WHEEL_R, WHEEL_WIDTH = 0.85, 0.4, 0.25
AXLES = (1.4, -1.35)
# The wheel centre's height over the ground with the car at rest on its springs (the body's ground is y 0).
WHEEL_Y = 0.4
FIT = car_models.Fit(wheel_y=WHEEL_Y, axles=AXLES, arch_r=car_models.ARCH_R * WHEEL_R / car_models.WHEEL_R,
                     scale=(1.08, WHEEL_R / car_models.WHEEL_R, 1.0))

# The body shape each car model is made of: model name -> (shape, with the police livery).
CARS = {"sports": ("sports", False), "coupe": ("coupe", False), "saloon": ("saloon", False),
        "hatchback": ("hatchback", False), "pickup": ("pickup", False), "van": ("van", False),
        "police": ("saloon", True)}

# The light bar's place on the police car's roof (the template's LightBar object) and its size.
BAR_AT = (0.0, 1.7, -0.2)
BAR_LENGTH, BAR_DEPTH = 1.4, 0.34

DARK = (0.05, 0.05, 0.055)


def facts(model):
    """Lamp, plate and spoiler places of a car model, in the kit's frame."""
    shape, _ = CARS[model]
    return car_models.shape_facts(shape, FIT)


def car(model):
    shape, police = CARS[model]
    meshes, _ = car_models.car_meshes(shape, FIT, livery=police)
    m = glb.Model()
    paint = m.material("paint", (0.8, 0.8, 0.8), metallic=0.3, roughness=0.4)
    m.add("body", meshes["body"], paint)
    m.add("cabin", meshes["cabin"], paint)
    m.add("glass", meshes["glass"], m.material("glass", (0.06, 0.08, 0.1), metallic=0.2, roughness=0.05))
    m.add("trim", meshes["trim"], m.material("trim", DARK, roughness=0.7))
    m.add("head_lamps", meshes["head_lamps"],
          m.material("head_lamp", (1.0, 1.0, 0.95), roughness=0.1, emissive=(0.9, 0.9, 0.8)))
    m.add("tail_lamps", meshes["tail_lamps"],
          m.material("tail_lamp", (0.8, 0.05, 0.03), roughness=0.2, emissive=(0.7, 0.02, 0.02)))
    if police:
        m.add("livery", meshes["livery"], m.material("livery", (0.04, 0.05, 0.08), metallic=0.3, roughness=0.4))
        light_bar(m)
    return m


def rounded_bar(b, centre, length, height, depth, sides=10):
    """A bar along x with half-round ends, seen from above a stadium shape."""
    cx, cy, cz = centre
    r = depth / 2
    straight = length / 2 - r
    outline = []
    for k in range(sides + 1):  # the right end, from the back round to the front
        a = -math.pi / 2 + math.pi * k / sides
        outline.append((cx + straight + r * math.cos(a), cz + r * math.sin(a)))
    for k in range(sides + 1):  # the left end, from the front round to the back
        a = math.pi / 2 + math.pi * k / sides
        outline.append((cx - straight + r * math.cos(a), cz + r * math.sin(a)))
    y0, y1 = cy - height / 2, cy + height / 2
    for (x0, z0), (x1, z1) in zip(outline, outline[1:] + outline[:1]):
        mx, mz = (x0 + x1) / 2 - cx, (z0 + z1) / 2 - cz
        b.quad((x0, y0, z0), (x1, y0, z1), (x1, y1, z1), (x0, y1, z0), normal=(mx, 0, mz))
        b.tri((cx, y1, cz), (x0, y1, z0), (x1, y1, z1), normal=(0, 1, 0))
        b.tri((cx, y0, cz), (x0, y0, z0), (x1, y0, z1), normal=(0, -1, 0))


def light_bar(m):
    """The bar's meshes in the LightBar object's frame: the housing and feet, the unlit lens covers (always
    seen) and the lit lenses a little proud of them (shown by the flasher)."""
    housing = glb.Builder()
    rounded_bar(housing, (0, 0.0, 0), BAR_LENGTH, 0.08, BAR_DEPTH)
    for x in (-0.45, 0.45):
        housing.box((x, -0.07, 0), (0.12, 0.08, 0.26))
    m.add("light_bar", housing, m.material("bar", DARK, metallic=0.4, roughness=0.5))
    for colour, sign, lit in (("red", -1, (1.0, 0.05, 0.05)), ("blue", 1, (0.1, 0.35, 1.0))):
        cover, lens = glb.Builder(), glb.Builder()
        centre = sign * BAR_LENGTH / 4
        rounded_bar(cover, (centre, 0.1, 0), BAR_LENGTH / 2 - 0.04, 0.12, BAR_DEPTH - 0.04)
        rounded_bar(lens, (centre, 0.1, 0), BAR_LENGTH / 2 - 0.03, 0.125, BAR_DEPTH - 0.03)
        dim = tuple(0.25 * c for c in lit)
        m.add(f"cover_{colour}", cover, m.material(f"cover_{colour}", dim, roughness=0.2))
        m.add(f"lens_{colour}", lens, m.material(f"lens_{colour}", lit, emissive=lit))


def wheel():
    """The kit's tyre (axle along x) and its hub, to the wheels' size."""
    r, w, sides = WHEEL_R, WHEEL_WIDTH, 28
    tyre = car_models.tyre_tread(r, w, 0.7, sides)
    hub = glb.Builder()
    hub.cylinder((0, 0, 0), r * 0.7, w * 0.9, axis="x", sides=sides)
    # five spokes' worth of dark holes on either face read as a rim when the wheel turns
    for side in (-1, 1):
        x = side * (w * 0.45 + 0.004)
        for k in range(5):
            a = 2 * math.pi * k / 5
            cy, cz = r * 0.42 * math.cos(a), r * 0.42 * math.sin(a)
            hub.colour = (0.25, 0.25, 0.27, 1)
            hub.quad((x, cy - 0.05, cz - 0.05), (x, cy + 0.05, cz - 0.05), (x, cy + 0.05, cz + 0.05),
                     (x, cy - 0.05, cz + 0.05), normal=(side, 0, 0))
            hub.colour = (1, 1, 1, 1)
    m = glb.Model()
    m.add("tyre", tyre, m.material("rubber", (0.06, 0.06, 0.06), roughness=0.9))
    m.add("hub", hub, m.material("rim", (0.62, 0.63, 0.66), metallic=0.8, roughness=0.3))
    return m


# ---------------------------------------------------------------- the helicopter

# The fuselage along z: (z, centre height, half width, half height), nose first.
FUSELAGE = [(2.75, 0.05, 0.06, 0.06), (2.55, 0.05, 0.55, 0.6), (2.1, 0.08, 0.92, 0.98), (1.2, 0.12, 1.1, 1.12),
            (0.0, 0.15, 1.1, 1.1), (-0.9, 0.25, 0.95, 0.95), (-1.5, 0.45, 0.55, 0.6), (-2.2, 0.6, 0.32, 0.36),
            (-5.0, 0.72, 0.2, 0.24), (-5.45, 0.74, 0.08, 0.12)]
ROTOR_AT = (0.0, 1.6, 0.0)   # the MainRotor object's place
ROTOR_RADIUS = 6.0
TAIL_ROTOR_AT = (0.28, 1.0, -5.05)


def _section(z):
    for (z0, *a), (z1, *b) in zip(FUSELAGE, FUSELAGE[1:]):
        if z1 <= z <= z0:
            t = (z0 - z) / (z0 - z1)
            t = t * t * (3 - 2 * t)
            return [p + (q - p) * t for p, q in zip(a, b)]
    return FUSELAGE[0][1:] if z > FUSELAGE[0][0] else FUSELAGE[-1][1:]


def fuselage():
    """The hull and its glazing: rings of points round the fuselage's sections; the nose's upper part and
    the cabin's sides above the floor are glass."""
    hull, glass = glb.Builder(), glb.Builder()
    stations = [FUSELAGE[0][0] - (FUSELAGE[0][0] - FUSELAGE[-1][0]) * k / 64 for k in range(65)]
    sides = 24
    rows = []
    for z in stations:
        cy, hw, hh = _section(z)
        row = []
        for k in range(sides + 1):
            a = 2 * math.pi * k / sides
            # a squarish ellipse: fuller at the corners than a plain one
            c, s = math.cos(a), math.sin(a)
            x = hw * math.copysign(abs(c) ** 0.8, c)
            y = cy + hh * math.copysign(abs(s) ** 0.8, s)
            row.append((x, y, z))
        rows.append(row)

    def is_glass(i, k):
        z = (stations[i] + stations[i + 1]) / 2
        a = 2 * math.pi * (k + 0.5) / sides
        up = math.sin(a)
        if z > 1.6:
            return up > -0.35               # the bubble of the nose
        if z > 0.2:
            return 0.05 < up < 0.8           # side windows of the cabin
        return False

    for part, builder in (("hull", hull), ("glass", glass)):
        index = {}

        def vid(i, k):
            if (i, k) not in index:
                p = rows[i][k]
                if part == "glass":
                    p = (p[0] * 1.003, p[1], p[2])
                index[(i, k)] = len(builder.v)
                builder.v.append(p)
                builder.uv.append((0.0, 0.0))
            return index[(i, k)]

        base = len(builder.v)
        tris = []
        for i in range(len(stations) - 1):
            for k in range(sides):
                if is_glass(i, k) == (part == "glass"):
                    q = [vid(i, k), vid(i, k + 1), vid(i + 1, k + 1), vid(i + 1, k)]
                    tris += [q[0], q[1], q[2], q[0], q[2], q[3]]

        def outward(p):
            cy = _section(p[2])[0]
            return (p[0], p[1] - cy, 0.0)

        builder.add_smooth(base, tris, outward)
    # the tail's end closed
    last = rows[-1]
    centre = (0.0, sum(p[1] for p in last) / len(last), stations[-1])
    for k in range(sides):
        hull.tri(centre, last[k], last[k + 1], normal=(0, 0, -1))
    # the fin and the tail plane
    fin = [(-4.7, 0.85), (-5.3, 0.85), (-5.55, 2.05), (-5.25, 2.05)]
    for x in (-0.03, 0.03):
        hull.quad(*[(x, y, z) for z, y in fin], normal=(math.copysign(1, x), 0, 0))
    hull.box((0.0, 0.72, -4.55), (1.6, 0.05, 0.42))
    return hull, glass


def helicopter():
    hull, glass = fuselage()
    trim = glb.Builder()
    # skids on two struts each
    for x in (-0.95, 0.95):
        trim.cylinder((x, -1.45, 0.1), 0.06, 3.6, axis="z", sides=10)
        trim.box((x, -1.45, 1.95), (0.12, 0.12, 0.25))
        for z in (-0.9, 1.1):
            trim.box((x * 0.8, -1.15, z), (0.08, 0.6, 0.08))
    # the rotor mast and the engine housing on the cabin's roof
    trim.cylinder((0, 1.35, 0), 0.12, 0.5, axis="y", sides=12)
    trim.box((0, 1.2, -0.5), (0.8, 0.28, 1.4))
    # the tail rotor: two blades across its hub, on the fin's right
    tx, ty, tz = TAIL_ROTOR_AT
    trim.cylinder((tx, ty, tz), 0.08, 0.12, axis="x", sides=10)
    for a in (20, 110):
        c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
        hw, hc = 0.75, 0.07
        corners = [(tx + 0.05, ty + c * hw - s * hc, tz + s * hw + c * hc),
                   (tx + 0.05, ty + c * hw + s * hc, tz + s * hw - c * hc),
                   (tx + 0.05, ty - c * hw + s * hc, tz - s * hw - c * hc),
                   (tx + 0.05, ty - c * hw - s * hc, tz - s * hw + c * hc)]
        trim.quad(*corners, normal=(1, 0, 0))
        trim.quad(*[(tx + 0.03, y, z) for _, y, z in corners], normal=(-1, 0, 0))
    rotor = glb.Builder()
    rotor.cylinder((0, 0.05, 0), 0.3, 0.16, axis="y", sides=14)
    for k in range(4):
        turn = 45 + 90 * k
        # a blade: thin, a little wider towards its root, pitched at its edges
        c, s = math.cos(math.radians(turn)), math.sin(math.radians(turn))
        root, tip, chord = 0.25, ROTOR_RADIUS, 0.34
        pts = []
        for along, half in ((root, chord * 0.6), (tip, chord * 0.5)):
            for side in (-1, 1):
                pts.append((along * s + side * half * c, along * c - side * half * s))
        (a0, a1), (b0, b1) = (pts[0], pts[1]), (pts[2], pts[3])
        y0, y1 = 0.08, 0.12
        for y, nrm in ((y1, (0, 1, 0)), (y0, (0, -1, 0))):
            rotor.quad((a0[0], y, a0[1]), (a1[0], y, a1[1]), (b1[0], y, b1[1]), (b0[0], y, b0[1]), normal=nrm)
        for (p, q), side in (((a0, b0), -1), ((a1, b1), 1)):
            rotor.quad((p[0], y0, p[1]), (q[0], y0, q[1]), (q[0], y1, q[1]), (p[0], y1, p[1]),
                       normal=(side * c, 0, -side * s))
        rotor.quad((b0[0], y0, b0[1]), (b1[0], y0, b1[1]), (b1[0], y1, b1[1]), (b0[0], y1, b0[1]), normal=(s, 0, c))
    m = glb.Model()
    m.add("hull", hull, m.material("hull", (0.1, 0.14, 0.3), metallic=0.3, roughness=0.45))
    m.add("glass", glass, m.material("glass", (0.06, 0.08, 0.1), metallic=0.2, roughness=0.05))
    m.add("trim", trim, m.material("trim", (0.12, 0.12, 0.13), metallic=0.5, roughness=0.5))
    m.add("rotor", rotor, m.material("rotor", (0.1, 0.1, 0.1), roughness=0.6))
    return m


def write_all(write_bytes):
    """Writes every model through `write_bytes(rel, data)`."""
    generator = "tools/gen_pursuit.py"
    for name in CARS:
        write_bytes(f"assets/meshes/pursuit/{name}.glb", car(name).to_bytes(generator))
    write_bytes("assets/meshes/pursuit/wheel.glb", wheel().to_bytes(generator))
    write_bytes("assets/meshes/pursuit/helicopter.glb", helicopter().to_bytes(generator))
