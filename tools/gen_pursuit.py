#!/usr/bin/env python3
"""Writes the pursuit kit's content: the scene "Pursuit", its car, helicopter and particle templates, the
materials, the car, wheel and helicopter models (tools/pursuit_models.py) and the sound clips.

    tools/gen_pursuit.py            # writes under assets/ (and the test scenes under tests/data/assets/)

The town: a flat grid of streets on a height-field terrain that rises into hills outside it, blocks of
buildings between the streets, three routes of 16 waypoints each (the ring road that traffic and the car
on the run lap, the police beat around the north square, and the user car's loop that runs through the
square and back south, out of police range), the user car, four traffic cars, the car on the run, two
police cars with light bars, the patrol helicopter, the follow and map cameras, the displays and a spawner.
"""
import math

import containment  # tools/: the folder of the running script
import pursuit_models
import scenelib
import soundlib
from uikit import pause_menu

# Tyre-grip base stiffness. The driving step divides it by the slip reducers and widens the sideways curve
# with the steering value, so on this engine's wheel (slip ratio forward, slip angle in radians sideways)
# it must be far above the default of 2 for the cars to hold the road.
STIFFNESS = 150

LAYERS = {"Default": 0, "Car": 9, "Road": 10, "Obstacle": 11, "Terrain": 13, "Minimap": 14}
# The kit cars' obstacle rays see cars and buildings, not the ground.
HIT_LAYER = (1 << LAYERS["Car"]) | (1 << LAYERS["Obstacle"])


def write(rel, data, compact=False):
    scenelib.write_json(rel, data, compact)


def r3(v):
    return [round(x, 4) for x in v]


# ---------------------------------------------------------------- meshes


def png(width, height, rgba):
    """An 8-bit RGBA picture as PNG bytes; `rgba` holds the rows top first."""
    return scenelib.png_flat(width, height, rgba)


def star_sprite(size=64, samples=4):
    """A white five-pointed star with soft edges, tinted by the image that shows it."""
    outer, inner = 0.48 * size, 0.2 * size
    corners = []
    for k in range(10):
        a = math.pi / 2 + k * math.pi / 5
        r = outer if k % 2 == 0 else inner
        corners.append((size / 2 + r * math.cos(a), size / 2 - r * math.sin(a) + 0.04 * size))

    def inside(x, y):
        hit = False
        for (x0, y0), (x1, y1) in zip(corners, corners[1:] + corners[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit

    pixels = bytearray()
    for y in range(size):
        for x in range(size):
            cover = sum(inside(x + (i + 0.5) / samples, y + (j + 0.5) / samples)
                        for i in range(samples) for j in range(samples))
            pixels += bytes([255, 255, 255, round(255 * cover / samples ** 2)])
    scenelib.write_bytes("assets/sprites/pursuit/star.png", png(size, size, pixels))


def terrain_mesh(res, heights):
    """The terrain's height field as a drawn mesh, in the terrain object's frame, split along the same
    diagonals as its collider."""
    cell = SIZE / (res - 1)

    def h(xi, zi):
        return heights[min(max(zi, 0), res - 1) * res + min(max(xi, 0), res - 1)] * TERRAIN_HEIGHT

    verts, normals, tris = [], [], []
    for zi in range(res):
        for xi in range(res):
            verts.append(r3([xi * cell, h(xi, zi), zi * cell]))
            nx, nz = h(xi - 1, zi) - h(xi + 1, zi), h(xi, zi - 1) - h(xi, zi + 1)
            length = math.sqrt(nx * nx + 4 * cell * cell + nz * nz)
            normals.append(r3([nx / length, 2 * cell / length, nz / length]))
    for zi in range(res - 1):
        for xi in range(res - 1):
            a = zi * res + xi
            b, c, d = a + 1, a + res, a + res + 1
            tris.extend([a, b, c, b, d, c])
    write("assets/meshes/pursuit/terrain.json", {"vertices": verts, "normals": normals, "triangles": tris}, True)


def ribbon_mesh(rel, pts, width, y):
    """A flat band of `width` m along the closed line `pts`, at height `y`."""
    verts, tris = [], []
    n = len(pts)
    for i in range(n):
        (px, pz), (qx, qz) = pts[i - 1], pts[(i + 1) % n]
        dx, dz = qx - px, qz - pz
        length = math.hypot(dx, dz) or 1.0
        rx, rz = dz / length * width / 2, -dx / length * width / 2
        x, z = pts[i]
        verts.append(r3([x - rx, y, z - rz]))
        verts.append(r3([x + rx, y, z + rz]))
    for i in range(n):
        a, b = 2 * i, 2 * ((i + 1) % n)
        tris.extend([a, a + 1, b, a + 1, b + 1, b])
    write(rel, {"vertices": verts, "normals": [[0, 1, 0]] * len(verts), "triangles": tris}, True)


def meshes():
    pursuit_models.write_all(scenelib.write_bytes)


# ---------------------------------------------------------------- materials and sounds


def materials():
    colours = {
        "user_paint": [0.1, 0.45, 0.9], "traffic_paint": [0.55, 0.62, 0.45], "van_paint": [0.9, 0.6, 0.1],
        "escape_paint": [0.85, 0.1, 0.1], "police_paint": [0.92, 0.93, 0.97], "pickup_paint": [0.16, 0.3, 0.34],
        "saloon_paint": [0.68, 0.7, 0.73], "tyre": [0.05, 0.05, 0.05], "building": [0.55, 0.52, 0.5],
        "building_warm": [0.68, 0.55, 0.42], "building_cool": [0.45, 0.52, 0.6], "helicopter": [0.1, 0.14, 0.3],
    }
    for name, c in colours.items():
        write(f"assets/materials/pursuit/{name}.json",
              {"properties": {"_Color": c + [1], "_Metallic": 0.2, "_Glossiness": 0.5}})
    write("assets/materials/pursuit/glass.json",
          {"properties": {"_Color": [0.06, 0.08, 0.1, 1], "_Metallic": 0.2, "_Glossiness": 0.9}})
    for name, c in {"grass": [0.33, 0.5, 0.25], "asphalt": [0.17, 0.17, 0.19], "kerb": [0.62, 0.62, 0.6]}.items():
        write(f"assets/materials/pursuit/{name}.json", {"properties": {"_Color": c + [1], "_Glossiness": 0.1}})
    # The light bar's lenses and the map markers glow whatever the sun does.
    for name, c in {"lamp_red": [1, 0.05, 0.05], "lamp_blue": [0.1, 0.35, 1], "icon_user": [0.1, 0.95, 0.2],
                    "icon_other": [1, 0.15, 0.1]}.items():
        write(f"assets/materials/pursuit/{name}.json", {"properties": {"_Color": c + [1], "_Unlit": 1}})
    write("assets/materials/pursuit/arrow.json",
          {"properties": {"_Color": [1, 1, 0.2, 1], "_MainTex": None}})


# The kit's clip names and the sound files (tools/gen_sounds.py) they play. The engine loop was recorded at
# 2500 rpm; the cars pitch it from half to one and a half times.
PURSUIT_CLIPS = {"engine": "engine/sport_2500_on.ogg", "start": "sfx/engine_start.ogg", "horn": "sfx/horn.ogg",
                 "crash": "sfx/impact_heavy.ogg", "nitro": "sfx/nitro.ogg", "gear": "sfx/gear_change.ogg",
                 "skid": "sfx/tyre_squeal.ogg", "roll": "sfx/tyre_roll.ogg", "siren": "sfx/siren.ogg"}


def sounds():
    for name, file in PURSUIT_CLIPS.items():
        write(f"assets/audio/pursuit/{name}.json", {"file": file})


# ---------------------------------------------------------------- templates


def source(name, clip, loop=False, play=False, volume=1.0, mute=True):
    return {"name": name, "components": [{"type": "AudioSource", "fields": {
        "clip": f"audio:pursuit/{clip}", "loop": loop, "playOnAwake": play, "volume": volume, "mute": mute,
        "spatialBlend": 1}}]}


def lamp(name, pos, colour, kind="Point"):
    return {"name": name, "position": pos,
            "components": [{"type": "Light", "fields": {"type": kind, "color": colour, "intensity": 2, "range": 6}}]}


def drawn(name, mesh, material=None, pos=None, children=()):
    """An object that shows `mesh`, in `material` or else in the model's own."""
    fields = {"materials": [material]} if material else {}
    o = {"name": name, "components": [{"type": "MeshFilter", "fields": {"mesh": mesh}},
                                      {"type": "MeshRenderer", "fields": fields}]}
    if pos:
        o["position"] = pos
    if children:
        o["children"] = list(children)
    return o


def wheel_model(name, pos):
    return {"name": name, "position": pos, "children": [
        drawn("Tyre", "mesh:pursuit/wheel/tyre", "material:pursuit/tyre"), drawn("Hub", "mesh:pursuit/wheel/hub")]}


def particles(name, pos, rate=0.0, size=0.5, extra=None):
    fields = {"playOnAwake": True, "looping": True, "startLifetime": 0.6, "startSize": size, "emissionRate": rate,
              "maxParticles": 200}
    if extra:
        fields.update(extra)
    return {"name": name, "position": pos, "components": [{"type": "ParticleSystem", "fields": fields}]}


# Screen fractions (x, y, width, height from the bottom left) of the rear-view mirror and the map.
MIRROR_VIEWPORT = [0.36, 0.84, 0.28, 0.14]
MAP_VIEWPORT = [0.79, 0.66, 0.2, 0.32]
# What the driver's cameras see: everything but the map markers.
WORLD_LAYERS = [name for name in LAYERS if name != "Minimap"]


def car_template(name, paint, control, kind, model, power=120, limit=220, extra_children=(),
                 police=None, start_timer=0.0):
    """A kit car drawn as `model` (meshes/pursuit/<model>.glb); the collider and the wheels are the same for
    every model."""
    # what a crash dents: the painted surfaces and the glass, so that they keep fitting each other
    dented = [f"{n}#MeshFilter" for n in ("Body", "Cabin", "Glass") + (("Livery",) if police else ())]
    half_w, wheel_y, front_z, back_z = 0.85, 0.5, 1.4, -1.35
    wheels = {"frontRight": "tire_fr", "frontLeft": "tire_fl", "backRight": "tire_rr", "backLeft": "tire_rl"}
    isp = {
        "controlMode": control, "type": kind, "Mobile": False,
        "Wheels": {
            "brakeParticlePerfab": "template:pursuit/wheel_particle",
            "wheels": dict(wheels, frontWheelDrive=False, backWheelDrive=True),
            "setting": {"Radius": 0.4, "Weight": 20, "Distance": 0.2},
            "hitGround": [
                {"tag": "street", "grounded": False, "brakeSound": "audio:pursuit/skid",
                 "groundSound": "audio:pursuit/roll", "brakeColor": [0.6, 0.6, 0.6, 1]},
                {"tag": "grass", "grounded": True, "brakeSound": "audio:pursuit/skid",
                 "groundSound": "audio:pursuit/roll", "brakeColor": [0.4, 0.3, 0.15, 1]},
            ],
        },
        "Lights": {"brakeLights": "BrakeLights", "reverseLights": "ReverseLights"},
        "Sounds": {"StartSound": "Sounds/Start#AudioSource", "Horn": "Sounds/Horn#AudioSource",
                   "crashSound": "Sounds/Crash#AudioSource", "nitro": "Sounds/Nitro#AudioSource",
                   "switchGear": "Sounds/Gear#AudioSource", "IdleEngine": "Sounds/Engine#AudioSource"},
        "Nitro": {"shiftParticle1": "Boost1#ParticleSystem", "shiftParticle2": "Boost2#ParticleSystem",
                  "wheelParticle1": "Dust1", "wheelParticle2": "Dust2"},
        "Setting": {"StartTimer": start_timer, "carSteer": "Cabin/SteeringWheel", "RayCenter": "RayCenter",
                    "springs": 30000, "dampers": 3000, "stiffness": STIFFNESS, "shiftCentre": [0, -0.1, 0], "carPowerF": power,
                    "LimitForwardSpeed": limit, "HitLayer": HIT_LAYER},
        "damage": {"optionalMeshList": dented, "demolutionRange": 0.8,
                   "maxMoveDelta": 0.3, "maxCollisionStrength": 20},
        "UI": {"MirrorCamera": "MirrorCamera", "icon": "Icon"},
    }
    if police:
        isp["Police"] = police
    mesh = f"mesh:pursuit/{model}"
    facts = pursuit_models.facts(model)
    heads, tails = [r3(p) for p in facts["heads"]], [r3(p) for p in facts["tails"]]
    reverse = [r3((p[0] * 0.7, p[1], p[2])) for p in facts["tails"]]
    children = [
        drawn("Body", f"{mesh}/body", f"material:pursuit/{paint}"),
        drawn("Cabin", f"{mesh}/cabin", f"material:pursuit/{paint}",
              children=[{"name": "SteeringWheel", "position": [-0.4, 1.2, 0.3]}]),
        drawn("Glass", f"{mesh}/glass", "material:pursuit/glass"),
        drawn("Trim", f"{mesh}/trim"), drawn("HeadLamps", f"{mesh}/head_lamps"),
        drawn("TailLamps", f"{mesh}/tail_lamps"),
    ] + ([drawn("Livery", f"{mesh}/livery")] if police else []) + [
        wheel_model("tire_fr", [half_w, wheel_y, front_z]),
        wheel_model("tire_fl", [-half_w, wheel_y, front_z]),
        wheel_model("tire_rr", [half_w, wheel_y, back_z]),
        wheel_model("tire_rl", [-half_w, wheel_y, back_z]),
        {"name": "BrakeLights", "active": False, "children": [
            lamp("L", tails[0], [1, 0, 0, 1]), lamp("R", tails[1], [1, 0, 0, 1])]},
        {"name": "ReverseLights", "active": False, "children": [
            lamp("L", reverse[0], [1, 1, 1, 1]), lamp("R", reverse[1], [1, 1, 1, 1])]},
        {"name": "HeadLights", "children": [
            lamp("L", heads[0], [1, 1, 0.9, 1], "Spot"), lamp("R", heads[1], [1, 1, 0.9, 1], "Spot")]},
        {"name": "Sounds", "children": [
            source("Engine", "engine", loop=True, play=True, volume=0.3),
            source("Start", "start"), source("Horn", "horn", loop=True, play=True, volume=0.6),
            source("Crash", "crash"), source("Nitro", "nitro", loop=True, volume=0.0),
            source("Gear", "gear", volume=0.5)]},
        particles("Boost1", [-0.4, 0.45, -2.3], extra={"startColor": [1, 0.5, 0.1, 1]}),
        particles("Boost2", [0.4, 0.45, -2.3], extra={"startColor": [1, 0.5, 0.1, 1]}),
        particles("Dust1", [-0.85, 0.1, -1.35], rate=20, size=0),
        particles("Dust2", [0.85, 0.1, -1.35], rate=20, size=0),
        # The map marker: its sprite takes the role colour when the car starts; the flat tile under it is what
        # the map camera draws, in the same colour (green for the user-driven car, red for the others).
        {"name": "Icon", "position": [0, 4, 0], "rotation": [90, 0, 0], "scale": [9, 9, 0.2], "layer": "Minimap",
         "active": False, "components": [
             {"type": "SpriteRenderer", "fields": {"color": [1, 1, 1, 1]}},
             {"type": "MeshFilter", "fields": {"mesh": "primitive:cube"}},
             {"type": "MeshRenderer", "fields": {"materials": [
                 "material:pursuit/icon_user" if control == "PC" else "material:pursuit/icon_other"]}}]},
        # The rear-view mirror: a strip at the top of the screen, seen from just behind the boot so that the
        # car's own body stays out of the picture.
        {"name": "MirrorCamera", "position": [0, 1.6, -2.35], "rotation": [4, 180, 0], "active": False,
         "components": [{"type": "Camera", "fields": {"fieldOfView": 35, "depth": 2, "nearClipPlane": 0.1,
                                                      "farClipPlane": 400, "viewport": MIRROR_VIEWPORT,
                                                      "cullingLayers": WORLD_LAYERS}}]},
        {"name": "RayCenter", "position": [0, 0.7, 1.2]},
    ] + list(extra_children)
    return {"name": name, "layer": "Car", "children": children, "components": [
        {"type": "Rigidbody", "fields": {"mass": 1200, "angularDrag": 0.5, "drag": 0.02}},
        {"type": "BoxCollider", "fields": {"size": [1.9, 1.25, 4.4], "center": [0, 0.95, 0]}},
        {"type": "ISpeed", "fields": isp}]}


def light_bar():
    return {"name": "LightBar", "position": list(pursuit_models.BAR_AT), "active": False,
            "components": [
                {"type": "PoliceLights", "fields": {"RedLights": ["LightBar/Red1#Light", "LightBar/Red2#Light"],
                                                     "BlueLights": ["LightBar/Blue1#Light", "LightBar/Blue2#Light"]}},
                {"type": "AudioSource", "fields": {"clip": "audio:pursuit/siren", "loop": True, "playOnAwake": True,
                                                   "spatialBlend": 1}},
                {"type": "ArrowSwap", "fields": {"RedLights": ["LightBar/RedLens"], "BlueLights": ["LightBar/BlueLens"]}}],
            "children": [
                lamp("Red1", [-0.5, 0, 0], [1, 0, 0, 1]), lamp("Red2", [-0.25, 0, 0], [1, 0, 0, 1]),
                lamp("Blue1", [0.25, 0, 0], [0, 0.2, 1, 1]), lamp("Blue2", [0.5, 0, 0], [0, 0.2, 1, 1]),
                # the housing and the unlit covers always show; the flasher lights one lens at a time
                drawn("Base", "mesh:pursuit/police/light_bar"),
                drawn("RedCover", "mesh:pursuit/police/cover_red"),
                drawn("BlueCover", "mesh:pursuit/police/cover_blue"),
                drawn("RedLens", "mesh:pursuit/police/lens_red", "material:pursuit/lamp_red"),
                drawn("BlueLens", "mesh:pursuit/police/lens_blue", "material:pursuit/lamp_blue")]}


# The traffic cars: template, object name, paint, model.
TRAFFIC = [("traffic_car", "TrafficCar", "traffic_paint", "hatchback"),
           ("traffic_saloon", "TrafficSaloon", "saloon_paint", "saloon"),
           ("traffic_pickup", "TrafficPickup", "pickup_paint", "pickup")]


def templates():
    write("assets/templates/pursuit/wheel_particle.json",
          {"name": "WheelParticle", "components": [{"type": "ParticleSystem", "fields": {
              "playOnAwake": True, "looping": True, "startLifetime": 0.8, "startSize": 0.6, "emissionRate": 30,
              "emissionEnabled": False, "maxParticles": 100}}]})
    write("assets/templates/pursuit/user_car.json",
          car_template("UserCar", "user_paint", "PC", "User", "sports", power=160, start_timer=1.0))
    # Traffic: the same car in other bodies and colours.
    for template, name, paint, model in TRAFFIC:
        write(f"assets/templates/pursuit/{template}.json",
              car_template(name, paint, "AI", "Traffic", model, power=90, limit=70))
    write("assets/templates/pursuit/traffic_van.json", car_template("TrafficVan", "van_paint", "AI", "Traffic",
                                                                   "van", power=80, limit=60))
    write("assets/templates/pursuit/escape_car.json", car_template("EscapeCar", "escape_paint", "AI", "Escape",
                                                                  "coupe", power=130, limit=100))
    write("assets/templates/pursuit/police_car.json",
          car_template("PoliceCar", "police_paint", "AI", "Police", "police", power=110, limit=50,
                       extra_children=[light_bar()], police={"PoliceLights": "LightBar", "RangeChase": 150}))
    write("assets/templates/pursuit/helicopter.json", {
        "name": "Helicopter", "components": [
            {"type": "Rigidbody", "fields": {"mass": 30, "useGravity": False, "angularDrag": 2}},
            {"type": "BoxCollider", "fields": {"size": [2.5, 2.5, 8], "center": [0, 0, 0]}},
            {"type": "FlightHelicopter", "fields": {
                "TargetTag": ["Player"], "MainRotor": "MainRotor", "Spot": "Spot", "TimeToLock": 8,
                "Speed": 8, "SpeedMax": 12, "heightMin": 40, "DistanceAttack": 1500, "RotationSpeed": 20}}],
        "children": [
            drawn("Hull", "mesh:pursuit/helicopter/hull", "material:pursuit/helicopter"),
            drawn("Glass", "mesh:pursuit/helicopter/glass", "material:pursuit/glass"),
            drawn("Trim", "mesh:pursuit/helicopter/trim"),
            # the flight turns this object about its mast
            {"name": "MainRotor", "position": list(pursuit_models.ROTOR_AT), "children": [
                drawn("Blades", "mesh:pursuit/helicopter/rotor")]},
            {"name": "Spot", "position": [0, -1.4, 2], "active": False,
             "components": [{"type": "Light", "fields": {"type": "Spot", "spotAngle": 25, "range": 120,
                                                         "intensity": 4}}]},
            {"name": "Rotor", "components": [{"type": "AudioSource", "fields": {
                "clip": soundlib.sfx("helicopter"), "loop": True, "playOnAwake": True, "spatialBlend": 1,
                "minDistance": 8, "maxDistance": 400}}]}]})


# ---------------------------------------------------------------- the scene

RING = 250    # half-side of the ring road
USER = 220    # the user's loop: x and z from -USER to 0 and USER (a street inside the ring)
CORNER = 40   # corners are cut this far from the corner point
SIZE = 900    # terrain side
TOWN = 300    # flat half-width of the town
TERRAIN_HEIGHT = 60  # m, the height of a terrain height of 1
STREET = 14   # m, width of the drawn streets


POINTS = 96   # waypoints per route: every route has as many, so that any "Way" object's index is a route index


def rounded_loop(x0, z0, x1, z1, radius, count=POINTS):
    """`count` points evenly spaced round a rectangle with rounded corners, clockwise seen from above: north
    up the west side, east along the north side, south, then west."""
    fine = []
    corners = [((x0 + radius, z1 - radius), 180), ((x1 - radius, z1 - radius), 90),
               ((x1 - radius, z0 + radius), 0), ((x0 + radius, z0 + radius), -90)]
    for (cx, cz), a0 in corners:
        # the side that leads into the corner, then its quarter arc
        for k in range(0, 91, 3):
            a = math.radians(a0 - k)
            fine.append((cx + radius * math.cos(a), cz + radius * math.sin(a)))
    fine.append(fine[0])
    lengths = [0.0]
    for a, b in zip(fine, fine[1:]):
        lengths.append(lengths[-1] + math.dist(a, b))
    total = lengths[-1]
    pts, j = [], 0
    for k in range(count):
        d = total * k / count
        while lengths[j + 1] < d:
            j += 1
        t = (d - lengths[j]) / max(lengths[j + 1] - lengths[j], 1e-9)
        a, b = fine[j], fine[j + 1]
        pts.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    return pts


def route(name, pts):
    return {"name": name, "components": [{"type": "WayRoad"}],
            "children": [{"name": str(i), "tag": "Way", "position": r3([x, 0.5, z])} for i, (x, z) in enumerate(pts)]}


def heading(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def on_route(pts, i, t=0.5):
    a, b = pts[i], pts[(i + 1) % len(pts)]
    return [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t], heading(a, b)


def car(name, template, pts, i, route_name, t=0.7, fields=None, tag=None):
    (x, z), yaw = on_route(pts, i, t)
    o = {"name": name, "template": f"template:pursuit/{template}", "position": r3([x, 0.2, z]),
         "rotation": [0, round(yaw, 3), 0]}
    isp = {"waypoints": {"Waypoints": f"{route_name}#WayRoad", "currentWaypoint": (i + 1) % len(pts)}}
    if fields:
        for k, v in fields.items():
            isp.setdefault(k, {}).update(v) if isinstance(v, dict) else isp.__setitem__(k, v)
    o["components"] = [{"type": "ISpeed", "fields": isp}]
    if tag:
        o["tag"] = tag
    return o


def terrain():
    res = 46
    heights = []
    for zi in range(res):
        for xi in range(res):
            x = -SIZE / 2 + SIZE * xi / (res - 1)
            z = -SIZE / 2 + SIZE * zi / (res - 1)
            edge = max(abs(x), abs(z)) - TOWN
            h = 0.0 if edge <= 0 else min(1.0, (edge / (SIZE / 2 - TOWN)) ** 1.5 *
                                          (0.7 + 0.3 * math.sin(x / 37.0) * math.cos(z / 29.0)))
            heights.append(round(h, 4))
    terrain_mesh(res, heights)
    return {"name": "Terrain", "tag": "street", "layer": "Terrain", "position": [-SIZE / 2, 0, -SIZE / 2],
            "components": [{"type": "TerrainCollider", "fields": {
                "resolutionX": res, "resolutionZ": res, "heights": heights, "size": [SIZE, TERRAIN_HEIGHT, SIZE]}},
                {"type": "MeshFilter", "fields": {"mesh": "mesh:pursuit/terrain"}},
                {"type": "MeshRenderer", "fields": {"materials": ["material:pursuit/grass"]}}]}


def streets(loops):
    """The drawn streets under the routes: asphalt on a slightly wider pavement. Drawing only: the cars drive
    on the terrain's collider."""
    out = []
    for name, (x0, z0, x1, z1, radius) in loops.items():
        line = rounded_loop(x0, z0, x1, z1, radius, count=480)
        lower = name.lower()
        ribbon_mesh(f"assets/meshes/pursuit/{lower}_kerb.json", line, STREET + 3, 0.05)
        ribbon_mesh(f"assets/meshes/pursuit/{lower}_street.json", line, STREET, 0.08)
        for part, material in (("kerb", "kerb"), ("street", "asphalt")):
            out.append({"name": f"{name}{part.capitalize()}", "components": [
                {"type": "MeshFilter", "fields": {"mesh": f"mesh:pursuit/{lower}_{part}"}},
                {"type": "MeshRenderer", "fields": {"materials": [f"material:pursuit/{material}"]}}]})
    return {"name": "Streets", "children": out}


def buildings():
    out = []
    n = 0
    # Blocks between the streets, kept clear of the routes, of the police beat and of the band between the
    # beat and the user's loop where the police chase.
    spots = [(x, -125, 60, 40) for x in (-55, 55)]
    spots += [(x, 150, 60, 40) for x in (-165, 165)]
    spots += [(x, z, 30, 40) for x in (-285, 285) for z in (-150, 0, 150)]
    for bx, bz, sx, sz in spots:
        h = 12 + (n * 7) % 20
        paint = ("building", "building_warm", "building_cool")[n % 3]
        out.append({"name": f"Block{n}", "layer": "Obstacle", "position": [bx, h / 2, bz], "scale": [sx, h, sz],
                    "components": [{"type": "BoxCollider"},
                                   {"type": "MeshFilter", "fields": {"mesh": "primitive:cube"}},
                                   {"type": "MeshRenderer", "fields": {"materials": [f"material:pursuit/{paint}"]}}]})
        n += 1
    return {"name": "Town", "children": out}


def text(name, anchor, pos, value="", size=(160, 40), font=24):
    return {"name": name, "rect": {"anchor": anchor, "position": pos, "size": list(size)},
            "components": [{"type": "Text", "fields": {"text": value, "fontSize": font}}]}


def image(name, anchor, pos, size, active=True):
    return {"name": name, "active": active, "rect": {"anchor": anchor, "position": pos, "size": list(size)}}


WHITE = [1, 1, 1, 1]
PANEL = [0.03, 0.04, 0.07, 0.6]
CAPTION = [0.75, 0.8, 0.9, 1]


def label(name, anchor, pos, value, size, font, colour=WHITE, components=()):
    """A HUD text in white (the scene's texts default to black, which the town swallows)."""
    return {"name": name, "rect": {"anchor": anchor, "position": pos, "size": list(size)},
            "components": list(components) + [
                {"type": "Text", "fields": {"text": value, "fontSize": font, "color": colour}}]}


def panel(name, anchor, pos, size, colour=PANEL, sprite=None, active=True, children=(), components=()):
    fields = {"color": colour, "raycastTarget": False}
    if sprite:
        fields["sprite"] = sprite
    o = {"name": name, "rect": {"anchor": anchor, "position": pos, "size": list(size)},
         "components": [{"type": "Image", "fields": fields}] + list(components)}
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    return o


# Faces of the touch pads: see-through, light enough to stand out on asphalt, the pedals in their colours.
PAD_FACE = [0.32, 0.36, 0.46, 0.62]
GAS_FACE = [0.1, 0.45, 0.2, 0.62]
BRAKE_FACE = [0.55, 0.1, 0.1, 0.62]


def pad(name, anchor, pos, size, caption, axis, value, colour=PAD_FACE, font=30):
    """An on-screen pedal or steering pad: held, it sets the input axis the user's car reads."""
    return {"name": name, "rect": {"anchor": anchor, "position": pos, "size": list(size)},
            "components": [{"type": "Image", "fields": {"color": colour}},
                           {"type": "TouchHold", "fields": {"axis": axis, "axisValue": value}}],
            "children": [label("Label", [0.5, 0.5], [0, 0], caption, size, font)]}


def pad_button(name, anchor, pos, caption, target, method):
    return {"name": name, "rect": {"anchor": anchor, "position": pos, "size": [100, 80]},
            "components": [{"type": "Image", "fields": {"color": PAD_FACE}},
                           {"type": "Button", "fields": {"onClick": [{"target": target, "method": method}]}}],
            "children": [label("Label", [0.5, 0.5], [0, 0], caption, (100, 80), 22)]}


def frame(name, viewport, thickness=4, colour=(0.05, 0.06, 0.09, 0.9)):
    """Four bars just outside a camera's viewport (screen fractions), so that the picture-in-picture reads
    as a mirror or a map screen at any window size; a filled panel would cover the camera's picture."""
    x, y, w, h = viewport
    t = thickness
    bars = {"Top": ([x, y + h], [x + w, y + h], [2 * t, t], [0, t / 2]),
            "Bottom": ([x, y], [x + w, y], [2 * t, t], [0, -t / 2]),
            "Left": ([x, y], [x, y + h], [t, 0], [-t / 2, 0]),
            "Right": ([x + w, y], [x + w, y + h], [t, 0], [t / 2, 0])}
    return {"name": name, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, "children": [
        {"name": side, "rect": {"anchorMin": lo, "anchorMax": hi, "size": size, "position": pos},
         "components": [{"type": "Image", "fields": {"color": list(colour), "raycastTarget": False}}]}
        for side, (lo, hi, size, pos) in bars.items()]}


STAR = "sprite:pursuit/star"
AMBER = [1, 0.78, 0.15, 1]


def canvas():
    """The pursuit HUD. Top left the place among the racing cars and the wanted level, top centre the rear-view
    mirror's strip (a camera viewport, kept clear), top right the map; bottom right speed and gear; the start
    countdown in the middle; the touch pads along the bottom when they are on."""
    digit = {"C1": "3", "C2": "2", "C3": "1"}
    countdown = [label(n, [0.5, 0.5], [0, 0], d, (200, 200), 120, components=[
        {"type": "Image", "fields": {"color": [0.03, 0.04, 0.07, 0.55], "raycastTarget": False}}])
        for n, d in digit.items()]
    countdown.append(label("GO", [0.5, 0.5], [0, 0], "GO!", (300, 200), 120, colour=[0.35, 1, 0.4, 1], components=[
        {"type": "Image", "fields": {"color": [0.03, 0.04, 0.07, 0.55], "raycastTarget": False}}]))
    # The wanted level: three stars lit from the left as the nearest police car closes in, over unlit ones.
    star_x = (-25, 30, 85)
    wanted = [label("Caption", [0.5, 0.5], [-95, 0], "WANTED", (100, 40), 18, colour=CAPTION)]
    wanted += [panel(f"Slot{k + 1}", [0.5, 0.5], [x, 0], (44, 44), [1, 1, 1, 0.18], STAR) for k, x in enumerate(star_x)]
    wanted += [panel(f"Level{k + 1}", [0.5, 0.5], [x, 0], (44, 44), AMBER, STAR, active=False)
               for k, x in enumerate(star_x)]
    return {"name": "Canvas", "children": [
        frame("MirrorFrame", MIRROR_VIEWPORT), frame("MapFrame", MAP_VIEWPORT),
        panel("PosPanel", [0, 1], [110, -50], (190, 64)),
        label("PosCaption", [0, 1], [45, -50], "POS", (60, 40), 18, colour=CAPTION),
        label("Pos", [0, 1], [100, -50], "1", (60, 56), 40),
        label("PosSlash", [0, 1], [135, -50], "/", (20, 56), 28, colour=CAPTION),
        label("TotalPos", [0, 1], [165, -50], "1", (40, 56), 28),
        {"name": "Wanted", "rect": {"anchor": [0, 1], "position": [160, -125], "size": [290, 60]},
         "components": [{"type": "Image", "fields": {"color": PANEL, "raycastTarget": False}}], "children": wanted},
        # The speed comes as a float of up to seven significant digits ("87.34521"): the label is wide for it.
        panel("SpeedPanel", [0.5, 0], [0, 80], (300, 120)),
        label("Speed", [0.5, 0], [-30, 95], "0", (230, 60), 32),
        label("SpeedUnit", [0.5, 0], [-30, 50], "KM/H", (170, 30), 16, colour=CAPTION),
        label("Gear", [0.5, 0], [115, 95], "0", (60, 60), 36),
        label("GearCaption", [0.5, 0], [115, 50], "GEAR", (70, 30), 16, colour=CAPTION),
        # The rev counter beside the speed: its needle turns about its foot with the engine speed.
        panel("Tachometer", [0.5, 0], [230, 80], (120, 120), children=[
            label("RpmCaption", [0.5, 0], [0, 14], "RPM", (70, 24), 14, colour=CAPTION),
            {"name": "Needle", "rect": {"anchor": [0.5, 0.5], "pivot": [0.5, 0.1], "position": [0, 0],
                                        "size": [6, 50]},
             "components": [{"type": "Image", "fields": {"color": [1, 0.45, 0.1, 1], "raycastTarget": False}}]}]),
        {"name": "Countdown", "rect": {"anchor": [0.5, 0.5], "size": [300, 300]}, "children": countdown},
        {"name": "CarInterface", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
        {"name": "MobilePads", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.3], "size": [0, 0]}, "children": [
            pad("Left", [0, 0], [120, 120], [160, 160], "\u00ab", "Horizontal", -1, font=64),
            pad("Right", [0, 0], [320, 120], [160, 160], "\u00bb", "Horizontal", 1, font=64),
            pad("Gas", [1, 0], [-120, 120], [160, 200], "GAS", "Vertical", 1, GAS_FACE),
            pad("Brake", [1, 0], [-320, 120], [160, 160], "BRAKE", "Vertical", -1, BRAKE_FACE),
            pad_button("ShiftUp", [1, 0], [-120, 290], "GEAR +", "UserCar#ISpeed", "ShiftUp"),
            pad_button("ShiftDown", [1, 0], [-320, 270], "GEAR -", "UserCar#ISpeed", "ShiftDown"),
            pad_button("Lights", [0, 0], [120, 270], "SIREN", "Police1/LightBar#PoliceLights", "Active")]},
    ]}


def scene():
    loops = {"Ring": (-RING, -RING, RING, RING, CORNER), "Beat": (-90, 60, 90, 200, 40),
             "Loop": (-USER, -USER, USER, 0, CORNER)}
    ring, beat, user = (rounded_loop(*loops[k]) for k in ("Ring", "Beat", "Loop"))
    objects = [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
        terrain(), streets(loops), buildings(),
        # A wall round the town where the hills begin: no car drives off the edge of the world.
        containment.boundary("TownWalls", (0, 0), TOWN + 30, TOWN + 30, 12.0, 2.0, "material:pursuit/building"),
        route("RingRoad", ring), route("PoliceBeat", beat), route("UserLoop", user),
        car("UserCar", "user_car", user, 66, "UserLoop"),
        car("EscapeCar", "escape_car", ring, 4, "RingRoad"),
        car("Traffic1", "traffic_car", ring, 12, "RingRoad"),
        car("Traffic2", "traffic_van", ring, 20, "RingRoad"),
        car("Traffic3", "traffic_pickup", ring, 30, "RingRoad"),
        car("Traffic4", "traffic_saloon", ring, 90, "RingRoad"),
        car("Police1", "police_car", beat, 10, "PoliceBeat"),
        car("Police2", "police_car", beat, 58, "PoliceBeat"),
        {"name": "Helicopter", "template": "template:pursuit/helicopter", "position": [-300, 70, 250],
         "rotation": [0, 0, 0]},
        {"name": "Main Camera", "position": [0, 8, -20], "components": [
            {"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 2000, "cullingLayers": WORLD_LAYERS}},
            {"type": "AudioListener"},
            {"type": "CameraFollow", "fields": {"distance": 9, "height": 3.5}}]},
        {"name": "MinimapCamera", "position": [0, 300, 0], "rotation": [90, 0, 0], "components": [
            {"type": "Camera", "fields": {"orthographic": True, "orthographicSize": 120, "depth": 1,
                                          "viewport": MAP_VIEWPORT}},
            {"type": "minimap", "fields": {"target": "UserCar"}}]},
        {"name": "ArrowSign", "position": [0, 4, -215], "scale": [6, 1.5, 0.2], "components": [
            {"type": "MeshFilter", "fields": {"mesh": "primitive:cube"}},
            {"type": "MeshRenderer", "fields": {"materials": ["material:pursuit/arrow"]}},
            {"type": "Arrow", "fields": {"rend": "ArrowSign#MeshRenderer", "scrollSpeed": 0.5}}]},
        canvas(),
        {"name": "Displays", "components": [
            {"type": "UI", "fields": {"Speed": "Canvas/Speed#Text", "Gear": "Canvas/Gear#Text",
                                      "tachometerNeedle": "Canvas/Tachometer/Needle"}},
            {"type": "CarPosition", "fields": {"Player": "UserCar", "AI1": "EscapeCar", "AI2": "Traffic1",
                                               "Pos": "Canvas/Pos#Text", "TotalPos": "Canvas/TotalPos#Text"}},
            {"type": "Count", "fields": {"MobilePads": "Canvas/MobilePads", "C1": "Canvas/Countdown/C1",
                                         "C2": "Canvas/Countdown/C2", "C3": "Canvas/Countdown/C3",
                                         "GO": "Canvas/Countdown/GO", "UI_CAR": "Canvas/CarInterface"}},
            {"type": "Manager", "fields": {"level1": "Canvas/Wanted/Level1", "level2": "Canvas/Wanted/Level2",
                                           "level3": "Canvas/Wanted/Level3"}}]},
        {"name": "Spawner", "components": [{"type": "Spawner", "fields": {
            "Templates": [f"template:pursuit/{t[0]}" for t in TRAFFIC] + ["template:pursuit/traffic_van"],
            "Range": 25, "Time": 10,
            "CountMax": 5}}]},
        pause_menu(charges_fuel=False),  # the pursuit is reached without spending fuel
    ]
    write("assets/scenes/Pursuit.json", {"scene": "Pursuit", "objects": objects})


# ---------------------------------------------------------------- test scenes (tests/data/assets)


def plain(name, pos=(0, 0, 0), tag=None, active=True, children=(), components=()):
    o = {"name": name, "position": list(pos)}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    if components:
        o["components"] = list(components)
    return o


def test_scenes():
    write("tests/data/assets/templates/pursuit_marker.json", {"name": "PursuitMarker"})
    objects = [
        plain("Player", tag="Player"),
        plain("PoliceA", (200, 0, 0), tag="Police"),
        plain("PoliceB", (0, 0, 400), tag="Police"),
        plain("Canvas", children=[
            plain("Level1", active=False), plain("Level2", active=False), plain("Level3", active=False),
            plain("C1"), plain("C2"), plain("C3"), plain("GO"), plain("CarUI"), plain("Pads", active=False)]),
        plain("Displays", components=[
            {"type": "Count", "fields": {"MobilePads": "Canvas/Pads", "C1": "Canvas/C1", "C2": "Canvas/C2",
                                         "C3": "Canvas/C3", "GO": "Canvas/GO", "UI_CAR": "Canvas/CarUI"}},
            {"type": "Manager", "fields": {"level1": "Canvas/Level1", "level2": "Canvas/Level2",
                                           "level3": "Canvas/Level3"}}]),
        plain("Spawner", components=[{"type": "Spawner", "fields": {
            "Templates": ["template:pursuit_marker"], "Range": 25, "Time": 10, "CountMax": 5}}]),
        plain("EmptySpawner", components=[{"type": "Spawner", "fields": {"Templates": [], "Time": 1}}]),
        plain("LightBar", children=[
            plain(n, components=[{"type": "Light", "fields": {"type": "Point"}}]) for n in ("Red1", "Red2", "Blue1")
        ] + [plain("RedLens"), plain("BlueLens")], components=[
            {"type": "PoliceLights", "fields": {"RedLights": ["LightBar/Red1#Light", "LightBar/Red2#Light"],
                                                 "BlueLights": ["LightBar/Blue1#Light", ""]}},
            {"type": "ArrowSwap", "fields": {"RedLights": ["LightBar/RedLens"], "BlueLights": ["LightBar/BlueLens"]}}]),
        plain("MapCamera", (0, 120, 0), components=[{"type": "minimap", "fields": {"target": "Player"}}]),
        plain("FollowCamera", (0, 20, -30), components=[{"type": "CameraFollow"}]),
    ]
    write("tests/data/assets/scenes/PursuitDisplays.json", {"scene": "PursuitDisplays", "objects": objects})
    kit_test_scenes()


def ground(size=5000):
    return {"name": "Ground", "tag": "street", "layer": "Road", "position": [0, -0.5, 0], "scale": [size, 1, size],
            "components": [{"type": "BoxCollider"}]}


def wall(name, pos, scale):
    return {"name": name, "layer": "Obstacle", "position": pos, "scale": scale, "components": [{"type": "BoxCollider"}]}


def kit_car(name, template, pos, yaw=0, fields=None, tag=None, active=True):
    o = {"name": name, "template": f"template:pursuit/{template}", "position": r3(pos), "rotation": [0, yaw, 0]}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if fields:
        o["components"] = [{"type": "ISpeed", "fields": fields}]
    return o


def circle(cx, cz, radius, count):
    # clockwise seen from above, starting north of the centre
    return [(cx + radius * math.sin(2 * math.pi * k / count), cz + radius * math.cos(2 * math.pi * k / count))
            for k in range(count)]


PARKED = {"Setting": {"StartTimer": 100000}}


def kit_test_scenes():
    # Set-up and driving: cars far apart on flat ground, no routes.
    setup = [
        ground(),
        kit_car("UserCar", "user_car", (0, 0.2, 0), fields={"Mobile": False, "Setting": {"StartTimer": 1}}),
        kit_car("EscapeCar", "escape_car", (-100, 0.2, 0), fields={"Mobile": True, **PARKED}),
        kit_car("TrafficCar", "traffic_car", (-200, 0.2, 0), tag="Enemy", fields=PARKED),
        kit_car("PoliceCar", "police_car", (-300, 0.2, 0), fields=PARKED),
        kit_car("NoDrive", "traffic_car", (100, 0.2, 0), fields={
            "controlMode": "PC", "Wheels": {"wheels": {"frontWheelDrive": False, "backWheelDrive": False}}}),
        kit_car("NoGears", "traffic_car", (200, 0.2, 0), fields={"controlMode": "PC", "Setting": {"gears": []}}),
        kit_car("NoWheel", "traffic_car", (300, 0.2, 0), fields={
            "controlMode": "PC", "Wheels": {"wheels": {"frontRight": ""}}, "efficiencyTable": []}),
        {"name": "Canvas", "children": [text("Speed", [1, 0], [0, 0]), text("Gear", [1, 0], [0, 0]),
                                        text("Pos", [0, 1], [0, 0]), text("TotalPos", [0, 1], [0, 0]),
                                        image("Needle", [1, 0], [0, 0], [8, 90])]},
        {"name": "Displays", "components": [
            {"type": "UI", "fields": {"Speed": "Canvas/Speed#Text", "Gear": "Canvas/Gear#Text",
                                      "tachometerNeedle": "Canvas/Needle"}},
            {"type": "CarPosition", "fields": {"Player": "UserCar", "AI1": "EscapeCar",
                                               "Pos": "Canvas/Pos#Text", "TotalPos": "Canvas/TotalPos#Text"}}]},
    ]
    write("tests/data/assets/scenes/PursuitSetup.json", {"scene": "PursuitSetup", "objects": setup})

    # Routes, rays and police: a loop of 24 points, a route of 3 points, a wall, a police car and its target.
    loop = circle(0, 0, 60, 24)
    short = [(400, 0), (400, 40), (440, 20)]
    straight = [(1000, 40 * k) for k in range(60)]
    through = [(-600, 80), (-600, 120)]
    routes = [
        ground(),
        route("Loop", loop), route("Short", short), route("Straight", straight), route("Through", through),
        wall("Wall2", [-600, 2, 30], [40, 4, 2]),
        kit_car("Backer", "traffic_car", (-600, 0.2, 22), fields={"waypoints": {"Waypoints": "Through#WayRoad"}}),
        kit_car("Runner", "escape_car", (1000, 0.2, -10), fields={"waypoints": {"Waypoints": "Straight#WayRoad"},
                                                                 "Setting": {"LimitForwardSpeed": 220}}),
        kit_car("Looper", "traffic_car", (loop[0][0] - 8, 0.2, loop[0][1] - 1), yaw=90,
                fields={"waypoints": {"Waypoints": "Loop#WayRoad"}}),
        kit_car("ShortCar", "traffic_car", (395, 0.2, -15), fields={"waypoints": {"Waypoints": "Short#WayRoad"}}),
        wall("Wall", [-300, 2, 30], [40, 4, 2]),
        kit_car("Blocked", "traffic_car", (-300, 0.2, 22), fields={"waypoints": {"FindWaypoint": False}}),
        kit_car("Lost", "traffic_car", (-500, 0.2, 0), fields={"waypoints": {"FindWaypoint": False}}),
        kit_car("Cop", "police_car", (0, 0.2, -400), fields={**PARKED, "waypoints": {"Waypoints": "Loop#WayRoad"}}),
        kit_car("Suspect", "user_car", (0, 0.2, -300), fields=PARKED),
    ]
    write("tests/data/assets/scenes/PursuitRoutes.json", {"scene": "PursuitRoutes", "objects": routes})

    # Crashes: two user-driven cars, one towards a wall, one towards a parked car.
    crash = [
        ground(),
        wall("Wall", [0, 2, 60], [20, 4, 2]),
        kit_car("WallCar", "user_car", (0, 0.2, 0), fields={"Setting": {"StartTimer": 0}}),
        kit_car("Rammer", "user_car", (200, 0.2, 0), fields={"Setting": {"StartTimer": 0}}),
        kit_car("Parked", "traffic_car", (200, 0.2, 60), yaw=90, fields=PARKED),
    ]
    write("tests/data/assets/scenes/PursuitCrash.json", {"scene": "PursuitCrash", "objects": crash})

    # The helicopter over flat ground, with a target ahead of it.
    heli = [
        ground(),
        {"name": "Helicopter", "template": "template:pursuit/helicopter", "position": [0, 60, 0]},
        plain("Target", (0, 0, 200), tag="Player"),
    ]
    write("tests/data/assets/scenes/PursuitHeli.json", {"scene": "PursuitHeli", "objects": heli})


def lineup_scene():
    """The kit's models side by side for a picture: every car template parked in a row on flat ground, the
    helicopter held in the air behind them (its flight off)."""
    row = ["user_car", "escape_car", "police_car"] + [t[0] for t in TRAFFIC] + ["traffic_van"]
    objects = [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
        dict(ground(400), components=[{"type": "BoxCollider"}, {"type": "MeshFilter", "fields": {"mesh": "primitive:cube"}},
                                      {"type": "MeshRenderer", "fields": {"materials": ["material:pursuit/asphalt"]}}]),
    ]
    for k, template in enumerate(row):
        # driven by the computer, so that the user car's mirror camera stays off
        objects.append(kit_car(template, template, (3.3 * (k - (len(row) - 1) / 2), 0.2, 0), yaw=-150,
                               fields={"controlMode": "AI", **PARKED}))
    objects.append({"name": "Helicopter", "template": "template:pursuit/helicopter", "position": [2, 5.5, 12],
                    "rotation": [4, -130, 0], "components": [
                        {"type": "Rigidbody", "fields": {"isKinematic": True}},
                        {"type": "FlightHelicopter", "enabled": False}]})
    # someone for the parked police car to be after, so that its light bar flashes
    objects.append(plain("Suspect", (0, 0, 90), tag="Player"))
    objects.append({"name": "Camera", "position": [0, 3.4, -14.5], "rotation": [8, 0, 0], "components": [
        {"type": "Camera", "fields": {"fieldOfView": 55, "farClipPlane": 600, "cullingLayers": WORLD_LAYERS}}]})
    write("tests/data/assets/scenes/PursuitLineup.json", {"scene": "PursuitLineup", "objects": objects})


def main():
    test_scenes()
    lineup_scene()
    meshes()
    star_sprite()
    materials()
    sounds()
    templates()
    scene()


if __name__ == "__main__":
    main()
