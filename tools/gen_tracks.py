#!/usr/bin/env python3
"""Writes the three race scenes and their content:

  assets/scenes/Track1.json, Track2.json, Track3.json   one closed circuit each (races and time trials)
  assets/templates/race/opponent_<NN>.json              the computer-driven cars of the grid, one per entry
  assets/meshes/race/, materials/race/, anims/race/, audio/race/, sprites/race/, textures/race/

Run from anywhere: python3 tools/gen_tracks.py. The output is committed; edit this script, not the files.

What a race scene holds, and why in this order. The engine starts components in the order of the objects
in the file. "Main Camera" (StartGame) and the canvases come before "GameManager" (AICarsSetting), so the
labels and the count-down exist when the player's car is built; the car is created inside AICarsSetting's
start-up, after the opponents, which therefore start before it.

Track layout. Every circuit starts with a straight along +x: the start and finish line ("W-P-C" child 0,
tagged "Pos", so that driving off the grid counts as the first checkpoint), with the grid behind it. The
time-trial intro camera is placed from "Waypoint 000" (on the line) and looks along +x. A lap crosses all
18 checkpoints: the player's 16th arms the line, so a race is one lap ending on the line.

Grid. Entry 8 of `AICars` is the player's slot, on pole; entries 5, 9, 10, 11 and 12 are the
opponents' slots behind it, in single file in the right-hand lane. The other entries wait further back and are removed by the class
filter before the first frame. The cars kept for a "Khareji" player (5, 6, 9, 11, 12) and for an "Irani"
one (11, 14, 15, 17, 18) are of that class; car 11 is kept for both.
"""
import math

import car_models  # tools/: the folder of the running script
import containment
import course_dressing
import race_info_hud
import scenelib
import soundlib
from uikit import PAUSE_MENU, mobile_only, pause_menu

ROAD_WIDTH = 16.0
KERB_WIDTH = 0.8
CHECKPOINTS = 18
WAYPOINT_SPACING = 10.0
GRID_ROW = 9.0          # m between grid rows
GRID_ENTRIES = 19

# The opponents kept for each class of the player's car.
KHAREJI_KEPT = (5, 6, 9, 11, 12)
IRANI_KEPT = (11, 14, 15, 17, 18)
# The opponents' computer drivers keep this far right of the route's line (m); the player's car, under the
# autopilot, drives on the line, so a faster car on either side can pass a slower one.
OPPONENT_LANE = 4.0

TRACKS = {
    # Control points of the centre line (x, z), m; a closed Catmull-Rom curve runs through them. Long
    # straights between wide bends: corners are taken at the grip's limit by every driver alike, so the
    # straights are where a tuned engine shows.
    "Track1": {  # the speedway: two 600 m straights
        "points": [(-300, 0), (-150, 0), (0, 0), (150, 0), (300, 0), (420, 40), (470, 160), (420, 280),
                   (300, 320), (150, 320), (0, 320), (-150, 320), (-300, 320), (-420, 280), (-470, 160),
                   (-420, 40)],
        "start": (0, 0),
        "ground": [0.32, 0.55, 0.25, 1],
    },
    "Track2": {  # the hook: a long back straight and a tightening left-hander
        "points": [(-250, 0), (-120, 0), (0, 0), (150, 0), (300, 0), (410, 50), (430, 170), (360, 240), (250, 250), (180, 320),
                   (180, 440), (120, 520), (0, 540), (-150, 500), (-260, 400), (-300, 250), (-300, 100)],
        "start": (0, 0),
        "ground": [0.62, 0.55, 0.36, 1],
    },
    "Track3": {  # the triangle: one long diagonal between two hairpins
        "points": [(-300, 0), (-150, 0), (0, 0), (175, 0), (350, 0), (480, 60), (480, 180), (300, 300), (100, 440), (-50, 500),
                   (-200, 470), (-300, 340), (-340, 160)],
        "start": (0, 0),
        "ground": [0.85, 0.87, 0.9, 1],
    },
}

# What the driver's camera sees: every layer but the map camera's own (the car's marker ball).
VIEW_LAYERS = ["Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Car", "Road", "Obstacle", "Wheel",
               "Terrain"]
# The place label (top left): anchor, position, size. Empty in a race, where the live place covers it.
PLACE_SPOT = ((0, 1), (130, -40), (220, 54))
# Captions of the steering pads and the resume button (the HUD font has the Latin-1 glyphs, no arrows).
STEER_LEFT, STEER_RIGHT, PLAY = "\u00ab", "\u00bb", ">"


# --------------------------------------------------------------------------- geometry

def catmull_rom(points, samples_per_segment=40):
    """Dense points of the closed centripetal Catmull-Rom curve through `points`."""
    n = len(points)
    out = []
    for i in range(n):
        p0, p1, p2, p3 = (points[(i + k - 1) % n] for k in range(4))

        def tj(ti, a, b):
            return ti + math.dist(a, b) ** 0.5

        t0 = 0.0
        t1 = tj(t0, p0, p1)
        t2 = tj(t1, p1, p2)
        t3 = tj(t2, p2, p3)
        for s in range(samples_per_segment):
            t = t1 + (t2 - t1) * s / samples_per_segment

            def mix(a, b, ta, tb):
                if tb == ta:
                    return a
                return tuple(((tb - t) * a[k] + (t - ta) * b[k]) / (tb - ta) for k in range(2))

            a1 = mix(p0, p1, t0, t1)
            a2 = mix(p1, p2, t1, t2)
            a3 = mix(p2, p3, t2, t3)
            b1 = mix(a1, a2, t0, t2)
            b2 = mix(a2, a3, t1, t3)
            out.append(mix(b1, b2, t1, t2))
    return out


def resample(dense, spacing):
    """Points every `spacing` m along the closed polyline, starting at its first point."""
    closed = dense + [dense[0]]
    lengths = [0.0]
    for a, b in zip(closed, closed[1:]):
        lengths.append(lengths[-1] + math.dist(a, b))
    total = lengths[-1]
    count = max(8, round(total / spacing))
    step = total / count
    out, j = [], 0
    for k in range(count):
        s = k * step
        while lengths[j + 1] < s:
            j += 1
        seg = lengths[j + 1] - lengths[j]
        f = 0 if seg == 0 else (s - lengths[j]) / seg
        a, b = closed[j], closed[j + 1]
        out.append((a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f))
    return out, total


class Centreline:
    """The circuit's centre line sampled every metre, measured from the start line."""

    def __init__(self, points, start):
        dense = catmull_rom(points)
        pts, self.length = resample(dense, 1.0)
        first = min(range(len(pts)), key=lambda i: math.dist(pts[i], start))
        self.pts = pts[first:] + pts[:first]
        self.n = len(self.pts)
        self.step = self.length / self.n

    def at(self, s):
        """Position (x, z) and unit heading (fx, fz) at route distance s (wraps)."""
        u = (s / self.step) % self.n
        i = int(u)
        f = u - i
        a, b = self.pts[i], self.pts[(i + 1) % self.n]
        p = (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f)
        c, d = self.pts[(i - 2) % self.n], self.pts[(i + 3) % self.n]
        dx, dz = d[0] - c[0], d[1] - c[1]
        l = math.hypot(dx, dz) or 1.0
        return p, (dx / l, dz / l)

    def min_radius(self):
        best = 1e9
        for i in range(self.n):
            a, b, c = self.pts[i - 4], self.pts[i], self.pts[(i + 4) % self.n]
            ab, bc, ca = math.dist(a, b), math.dist(b, c), math.dist(c, a)
            cross = abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]))
            if cross > 1e-9:
                best = min(best, ab * bc * ca / (2 * cross))
        return best


def yaw_of(f):
    """Yaw in degrees that turns +z onto the heading f (clockwise seen from above)."""
    return math.degrees(math.atan2(f[0], f[1]))


def right_of(f):
    return (f[1], -f[0])


def r3(v):
    return [round(x, 3) for x in v]


# --------------------------------------------------------------------------- asset files

def write(rel, data, compact=False):
    scenelib.write_json("assets/" + rel, data, compact)


def write_bytes(rel, data):
    scenelib.write_bytes("assets/" + rel, data)


def png(width, height, rgba):
    """An 8-bit RGBA picture as PNG bytes; `rgba` holds the rows top first."""
    return scenelib.png_flat(width, height, rgba)


def lamp_texture(cell=32):
    """The traffic light's lamps side by side: red, yellow, green, and the unlit lamp (light grey, so that
    the image's grey tint darkens it). Each a disc with a brighter centre and a soft edge."""
    colours = [(235, 40, 30), (250, 200, 30), (40, 220, 70), (200, 200, 200)]
    pixels = bytearray()
    for y in range(cell):
        for k, (r, g, b) in enumerate(colours):
            for x in range(cell):
                d = math.hypot(x + 0.5 - cell / 2, y + 0.5 - cell / 2) / (cell / 2)
                alpha = max(0.0, min(1.0, (0.95 - d) * cell / 2))
                glow = 1.0 + 0.35 * max(0.0, 0.6 - d)
                pixels += bytes([min(255, round(r * glow)), min(255, round(g * glow)), min(255, round(b * glow)),
                                 round(255 * alpha)])
    return png(cell * len(colours), cell, pixels)


def materials():
    flat = {
        # The road, kerbs and dressing take their colours from their meshes' vertices.
        "road": [1, 1, 1, 1], "wall": [0.85, 0.85, 0.85, 1], "kerb": [1, 1, 1, 1], "dressing": [1, 1, 1, 1],
        "line": [0.95, 0.95, 0.95, 1], "barrel": [0.9, 0.45, 0.05, 1], "gantry": [0.15, 0.15, 0.6, 1],
        "marker": [1.0, 0.85, 0.1, 1], "nitro": [0.3, 0.6, 1.0, 1],
        "skidmarks": [0.05, 0.05, 0.05, 1],
    }
    for name, colour in flat.items():
        props = {"_Color": colour}
        if name == "skidmarks":
            props["_FadeSeconds"] = 40  # marks fade out this long after they were laid
        write(f"materials/race/{name}.json", {"properties": props})
    for t, layout in TRACKS.items():
        write(f"materials/race/{t.lower()}_ground.json", {"properties": {"_Color": layout["ground"]}})
    # One body per grid entry: the looks drawn for one opponent must not repaint another.
    for i in range(GRID_ENTRIES):
        hue = i / GRID_ENTRIES
        colour = [round(0.35 + 0.5 * abs(math.sin(math.pi * (hue + k / 3))), 3) for k in range(3)] + [1]
        write(f"materials/race/opponent_body_{i:02d}.json",
              {"shader": "shader:car_body",
               "properties": {"_Color": colour, "_Metallic": 0.3, "_Glossiness": 0.6}})


def small_assets():
    write_bytes("textures/race/lamps.png", lamp_texture())
    for k, name in enumerate(("lamp_red", "lamp_yellow", "lamp_green", "lamp_off")):
        write(f"sprites/race/{name}.json", {"texture": "texture:race/lamps", "rect": [32 * k, 0, 32, 32]})
    write("anims/race/finish_window.json", {
        "length": 0.5,
        "tracks": [{"property": "scale", "keys": [[0, 0, 0, 0], [0.5, 1, 1, 1]]}]})
    write("anims/race/finish_window_hidden.json", {
        "length": 0, "tracks": [{"property": "scale", "keys": [[0, 0, 0, 0]]}]})


def flyover_clip(track, line):
    """The race-mode intro: a sweep from above the far side of the grid down behind the start line; the
    camera component switches off at the end, which starts the count-down."""
    (sx, sz), f = line.at(0)
    r = right_of(f)
    keys_p, keys_r = [], []
    path = [  # (time, metres along, metres across, height, pitch, yaw offset)
        (0.0, 60, -40, 30, 30, -120),
        (1.5, 10, -30, 18, 25, -70),
        (3.0, -45, -4, 6, 12, 0),
    ]
    base_yaw = yaw_of(f)
    for t, along, across, h, pitch, dyaw in path:
        x = sx + f[0] * along + r[0] * across
        z = sz + f[1] * along + r[1] * across
        keys_p.append([t, round(x, 2), h, round(z, 2)])
        keys_r.append([t, pitch, round(base_yaw + dyaw, 2), 0])
    write(f"anims/race/{track.lower()}_flyover.json", {
        "length": 3.0,
        "tracks": [{"property": "position", "keys": keys_p},
                   {"property": "rotation", "keys": keys_r},
                   {"property": "Camera.enabled", "keys": [[0, True], [3.0, False]]}]})


# --------------------------------------------------------------------------- templates

WHEELS = (("WheelFL", -0.8, 1.35, "tire_fl11"), ("WheelFR", 0.8, 1.35, "tire_fr11"),
          ("WheelRL", -0.8, -1.35, "tire_rl11"), ("WheelRR", 0.8, -1.35, "tire_rr11"))


def mesh(name, mesh_ref, material, position, scale, rotation=None, children=None, tag=None, layer=None):
    o = {"name": name, "position": r3(position), "scale": r3(scale),
         "components": [{"type": "MeshFilter", "fields": {"mesh": mesh_ref}},
                        {"type": "MeshRenderer", "fields": {"materials": [material]}}]}
    if rotation:
        o["rotation"] = r3(rotation)
    if children:
        o["children"] = children
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    return o


def opponent_class(i):
    if i in KHAREJI_KEPT:
        return "Khareji"
    if i in IRANI_KEPT:
        return "Irani"
    return "Khareji" if i % 2 else "Irani"


# The opponents' body models, in turn along the grid.
OPPONENT_SHAPES = ("saloon", "hatchback", "coupe", "sports", "pickup", "van")


def opponent_template(i):
    """Grid entry i: a computer-driven car with the player's cars' physical layout and a body material
    of its own, its driver switched off until the lights go green (AIStarter)."""
    cls = opponent_class(i)
    body = f"material:race/opponent_body_{i:02d}"
    wheels = []
    for name, x, z, model in WHEELS:
        wheels.append({"name": name, "position": [x, 0.55, z], "components": [{"type": "Wheel", "fields": {
            "radius": 0.35, "mass": 20, "suspensionDistance": 0.2, "model": model,
            "antiRoll": car_models.ANTI_ROLL["front" if z > 0 else "rear"],
            "suspensionSpring": {"spring": 35000, "damper": 4500, "targetPosition": 0.5}}}]})
    # The tyre mesh lies on its side already (axle along x); the wheel physics turns it.
    tyres = [mesh(model, "mesh:cars/tyre", "material:cars/tyre", (x, 0.35, z), (1, 1, 1)) for _, x, z, model in WHEELS]
    shape = OPPONENT_SHAPES[i % len(OPPONENT_SHAPES)]
    facts = car_models.shape_facts(shape)
    body_parts = [mesh(name, f"mesh:cars/{shape}/{part}", material, (0, 0, 0), (1, 1, 1))
                  for name, part, material in (("Body", "body", body), ("Cabin", "cabin", body),
                                               ("Glass", "glass", "material:cars/glass"))]
    # trim and lamps keep the model's own materials
    body_parts += [{"name": name, "components": [{"type": "MeshFilter", "fields": {"mesh": f"mesh:cars/{shape}/{part}"}},
                                                 {"type": "MeshRenderer", "fields": {}}]}
                   for name, part in (("Trim", "trim"), ("HeadLamps", "head_lamps"), ("TailLamps", "tail_lamps"))]
    body_parts.append({"name": "HeadLights", "position": r3((0, facts["heads"][0][1], facts["heads"][0][2] + 0.1)),
                       "rotation": [8, 0, 0], "components": [{"type": "Light", "fields": {
                           "type": "Spot", "color": [1.0, 0.95, 0.85, 1], "intensity": 3, "range": 38,
                           "spotAngle": 62}}]})
    top = 180 if cls == "Khareji" else 175
    # Each entry's engine is one of the sound tools' classes, in turn along the grid.
    sound_components, sound_children = soundlib.car_sounds(soundlib.ENGINE_CLASSES[i % len(soundlib.ENGINE_CLASSES)])
    return {
        "name": f"Opponent{i:02d}", "layer": "Car",
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 1200, "centerOfMass": [0, 0.45, 0], "angularDrag": 0.5}},
            {"type": "BoxCollider", "fields": {"center": [0, 0.8, 0], "size": [1.8, 0.8, 4.2], "friction": 0.3}},
            {"type": "VehicleController", "fields": {
                "topSpeed": top, "engineTorque": 3400, "steerHelper": 0.4, "startEngineOnCreate": True,
                "controlMode": "Computer",
                "frontWheels": ["WheelFL#Wheel", "WheelFR#Wheel"], "rearWheels": ["WheelRL#Wheel", "WheelRR#Wheel"]}},
            {"type": "AiDriver", "enabled": False, "fields": {"laneOffset": OPPONENT_LANE}},
            {"type": "VehicleRecovery"},
            {"type": "AIStarter"},
            {"type": "WheelColliderSelector", "fields": {
                "CarNumber": 100, "Body": body, "SpoilerPoint": "SpoilerPoint", "CarTypeString": cls,
                "Wheels": [f"{w[0]}#Wheel" for w in WHEELS]}},
        ] + sound_components,
        "children": body_parts + [
            {"name": "SpoilerPoint", "position": r3(facts["spoiler"])},
        ] + wheels + tyres + sound_children,
    }


# --------------------------------------------------------------------------- scene pieces

def rect(anchor, position, size):
    return {"anchor": list(anchor), "position": list(position), "size": list(size)}


def text(name, value, anchor=(0.5, 0.5), position=(0, 0), size=(200, 40), font=24, extra=None):
    o = {"name": name, "rect": rect(anchor, position, size),
         "components": [{"type": "Text", "fields": {"text": value, "fontSize": font, "color": [1, 1, 1, 1]}}]}
    if extra:
        o["components"] += extra
    return o


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


# HUD faces: dark and see-through, so that white captions read over sky, grass and asphalt alike.
FACE = [0.2, 0.24, 0.33, 0.72]
STEER_FACE = [0.32, 0.36, 0.46, 0.62]
PANEL = [0.03, 0.04, 0.08, 0.5]
GAS_FACE = [0.1, 0.45, 0.2, 0.62]
BRAKE_FACE = [0.55, 0.1, 0.1, 0.62]
NITRO_FACE = [0.12, 0.32, 0.75, 0.7]


def button(name, anchor, position, size, calls, label=None, extra=None, colour=FACE, font=20):
    o = {"name": name, "rect": rect(anchor, position, size),
         "components": [{"type": "Image", "fields": {"color": colour}},
                        {"type": "Button", "fields": {"onClick": calls}}] + (extra or [])}
    if label:
        o["children"] = [text("Label", label, size=size, font=font)]
    return o


def hold(name, anchor, position, size, axis, value, extra=None, label=None, colour=FACE, font=26):
    """A control that acts while a finger holds it (pedals, steering, nitro), with its caption."""
    o = {"name": name, "rect": rect(anchor, position, size),
         "components": [{"type": "Image", "fields": {"color": colour}},
                        {"type": "TouchHold", "fields": {"axis": axis, "axisValue": value}}] + (extra or [])}
    if label:
        o["children"] = [text("Label", label, size=size, font=font)]
    return o


def panel_text(name, value, anchor, position, size, font):
    """A label on a dark panel of its own size."""
    o = text(name, value, anchor, position, size, font)
    o["components"].insert(0, {"type": "Image", "fields": {"color": PANEL, "raycastTarget": False}})
    return o


def recover_button(path):
    """The on-screen button that puts the player's car back on the road (the key R on a keyboard)."""
    return button("RecoverBtn", (0, 0), (195, 228), (120, 44), [call(f"{path}#RecoverButton", "Press")], "RESET",
                  extra=[{"type": "RecoverButton"}], font=18)


def recovery_fade():
    """The screen's fade while the player's car is put back on the road: over everything, never touched."""
    return {"name": "RecoveryFade", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0], "raycastTarget": False}},
                           {"type": "ScreenFade"}]}


def drive_canvas():
    """The driving HUD: clock, place and speed labels, the lamps, the on-screen controls and nitro, and the
    camera, pause and exit buttons. CameraChanger sits on it."""
    lamps = [{"name": f"Lamp{k + 1}", "rect": rect((0.5, 0.5), (-70 + 70 * k, 0), (60, 60)),
              "components": [{"type": "Image", "fields": {"sprite": "sprite:race/lamp_off",
                                                          "color": [0.3, 0.3, 0.3, 1]}}]} for k in range(3)]
    nitro = hold("NitroBtn", (1, 0), (-290, 250), (130, 90), "", 0, label="NITRO", colour=NITRO_FACE, font=22, extra=[
        {"type": "Button", "fields": {}},
        {"type": "BoosterSystem", "fields": {
            "NitroLevel": "DriveCanvas/Controls/NitroLevel#Slider", "BoostBtn": "DriveCanvas/Controls/NitroBtn#Button",
            "RedLevel": "DriveCanvas/Controls/NitroLevel/Fill#Image"}},
        {"type": "AutoGas", "fields": {"onClick": [call("DriveCanvas/Controls/Gas#TouchHold", "Press")]}},
    ])
    nitro["components"][1]["fields"]["onPress"] = [call("DriveCanvas/Controls/NitroBtn#BoosterSystem", "ClickDown")]
    nitro["components"][1]["fields"]["onRelease"] = [call("DriveCanvas/Controls/NitroBtn#BoosterSystem", "ClickUp")]
    controls = {
        "name": "Controls", "active": False, "rect": rect((0.5, 0.5), (0, 0), (1280, 720)),
        "children": [
            mobile_only(hold("Gas", (1, 0), (-115, 125), (140, 190), "Vertical", 1, label="GAS", colour=GAS_FACE)),
            mobile_only(hold("Brake", (1, 0), (-290, 95), (130, 130), "Vertical", -1, label="BRAKE",
                             colour=BRAKE_FACE)),
            mobile_only(hold("Left", (0, 0), (110, 110), (140, 140), "Horizontal", -1, label=STEER_LEFT,
                             colour=STEER_FACE, font=64)),
            mobile_only(hold("Right", (0, 0), (280, 110), (140, 140), "Horizontal", 1, label=STEER_RIGHT,
                             colour=STEER_FACE, font=64)),
            nitro,
            mobile_only(recover_button("DriveCanvas/Controls/RecoverBtn")),
            {"name": "NitroLevel", "rect": rect((1, 0), (-290, 315), (130, 16)),
             "components": [{"type": "Slider", "fields": {"minValue": 0, "maxValue": 10, "value": 10,
                                                          "interactable": False}}],
             "children": [{"name": "Fill", "rect": rect((0.5, 0.5), (0, 0), (130, 16)),
                           "components": [{"type": "Image", "fields": {"color": [0.3, 0.6, 1, 1]}}]}]},
        ]}
    cam = "DriveCanvas#CameraChanger"
    stop = "StopGame#StopGame"
    return {
        "name": "DriveCanvas", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        "components": [{"type": "CameraChanger"}],
        "children": [
            panel_text("TimerTxt", "00:00", (0.5, 1), (0, -40), (200, 54), 36),
            panel_text("PlaceTxt", "", PLACE_SPOT[0], PLACE_SPOT[1], PLACE_SPOT[2], 28),
            panel_text("SpeedTxt", "0 KM", (1, 1), (-130, -40), (220, 54), 30),
            {"name": "TrafficLight", "active": False, "rect": rect((0.5, 0.7), (0, 0), (240, 80)),
             "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.7]}}], "children": lamps},
            controls,
            button("CameraBtn", (1, 1), (-65, -108), (90, 50), [call(cam, "ChangeCamera")], "CAM"),
            button("BackBtn", (1, 1), (-165, -108), (90, 50), [call(cam, "BackCamera")], "BACK"),
        ] + game_buttons(stop, "exit", -108)}


def game_buttons(stop, exit_method, top):
    """Pause, resume and leave in a row under the top labels, the steering choice under them; `top` is the
    first row's centre, from the top of the screen."""
    return [
        button("Pause", (0, 1), (52, top), (64, 50), [call(PAUSE_MENU, "Open")], "II", font=24),
        button("Resume", (0, 1), (124, top), (64, 50), [call(stop, "StopGameF", 1.0)], PLAY, font=24),
        button("Exit", (0, 1), (196, top), (64, 50), [call(stop, exit_method)], "X", font=24),
        mobile_only(button("TiltBtn", (0, 1), (66, top - 60), (92, 44), [call(stop, "ControlChangerSensor")], "TILT",
                           font=18)),
        mobile_only(button("TouchBtn", (0, 1), (166, top - 60), (92, 44), [call(stop, "ControlChangerHand")], "TOUCH",
                           font=18)),
    ]


def finish_window():
    """Shown by its "Finishwindow" state at the finish; it plays in unscaled time, since the finish slows the
    game to 0.02."""
    return {
        "name": "FinishWindow", "rect": rect((0.5, 0.5), (0, 0), (640, 420)), "scale": [0, 0, 0],
        "components": [
            {"type": "Image", "fields": {"color": [0.05, 0.05, 0.1, 1]}},
            {"type": "Animator", "fields": {
                "updateMode": "UnscaledTime",
                "states": [{"name": "Hidden", "clip": "anim:race/finish_window_hidden"},
                           {"name": "Finishwindow", "clip": "anim:race/finish_window"}],
                "defaultState": "Hidden"}},
        ],
        "children": [
            text("Place", "1", (0.5, 0.5), (0, 145), (200, 70), 60),
            race_info_hud.place_words(),
            text("WinText", "", (0.5, 0.5), (0, 45), (500, 50), 32),
            text("FinishTime", "00:00", (0.5, 0.5), (0, 10), (200, 40), 26),
            text("Coin", "0", (0.5, 0.5), (-120, -50), (160, 40), 28),
            text("CoinCaption", "COINS", (0.5, 0.5), (-120, -82), (160, 30), 16),
            text("XP", "0", (0.5, 0.5), (120, -50), (160, 40), 28),
            text("XPCaption", "XP", (0.5, 0.5), (120, -82), (160, 30), 16),
            button("ExitBtn", (0.5, 0.5), (0, -150), (220, 60), [call("StopGame#StopGame", "exit")], "OK",
                   colour=[0.15, 0.5, 0.25, 0.95], font=24),
        ]}


def track_scene(name, layout):
    line = Centreline(layout["points"], layout["start"])
    length = line.length
    print(f"{name}: lap {length:.0f} m, tightest bend radius {line.min_radius():.0f} m")
    lower = name.lower()
    samples = [line.at(s) for s in frange(0, length, 4.0)]

    # The road with its lines and the striped kerbs as model files (tools/course_dressing.py); the barriers
    # and run-off that hold the cars beside them (tools/containment.py).
    half = ROAD_WIDTH / 2
    wall = half + containment.RUNOFF
    course_dressing.write_track_surfaces(lower, samples, half)
    course = course_bounds(name, line, layout)

    # Checkpoints: child 0 is the start and finish line.
    checkpoints = []
    for k in range(CHECKPOINTS):
        p, f = line.at(k * length / CHECKPOINTS)
        checkpoints.append({
            "name": "StartLine" if k == 0 else f"Pos {k:02d}", "tag": "Pos", "layer": "Ignore Raycast",
            "position": r3((p[0], 2.5, p[1])), "rotation": r3((0, yaw_of(f), 0)),
            "components": [{"type": "BoxCollider", "fields": {
                "isTrigger": True, "size": [ROAD_WIDTH + 2 * containment.RUNOFF + 2, 5, 2]}}]})

    waypoints = []
    count = max(16, round(length / WAYPOINT_SPACING))
    for k in range(count):
        p, _ = line.at(k * length / count)
        waypoints.append({"name": f"Waypoint {k:03d}", "position": r3((p[0], 0.5, p[1]))})

    # The grid: the player's slot (entry 8) on pole in the middle of the road; the five opponent slots in
    # single file in the right-hand lane behind it, so that the opponents never cross the player's line;
    # the entries the class filter removes wait further back.
    slots = {8: (0, 0.0)}
    for row, i in enumerate((5, 9, 10, 11, 12)):
        slots[i] = (row + 1, OPPONENT_LANE)
    others = [i for i in range(GRID_ENTRIES) if i not in slots]
    for k, i in enumerate(others):
        slots[i] = (6 + k // 2, -OPPONENT_LANE if k % 2 == 0 else OPPONENT_LANE)
    grid = {}
    for i, (row, lateral) in slots.items():
        p, f = line.at(-(row + 1) * GRID_ROW)
        r = right_of(f)
        grid[i] = ((p[0] + r[0] * lateral, 0.05, p[1] + r[1] * lateral), yaw_of(f))
    opponents = []
    for i in range(GRID_ENTRIES):
        pos, yaw = grid[i]
        opponents.append({"name": f"AI {i:02d}", "template": f"template:race/opponent_{i:02d}",
                          "position": r3(pos), "rotation": r3((0, yaw, 0))})

    (sx, sz), sf = line.at(0)
    spawn_p, spawn_f = line.at(12)
    obstacles = []
    for k in range(6):
        p, f = line.at(length * (k + 0.5) / 6)
        r = right_of(f)
        side = 1 if k % 2 else -1
        off = side * (half + containment.RUNOFF + containment.BARRIER_THICKNESS + 4)
        obstacles.append(mesh(f"Barrel {k + 1}", "primitive:cylinder", "material:race/barrel",
                              (p[0] + r[0] * off, 0.6, p[1] + r[1] * off), (1.2, 0.6, 1.2), tag="Obstacle",
                              layer="Obstacle"))
        obstacles[-1]["components"].append({"type": "BoxCollider", "fields": {"size": [1, 2, 1]}})

    flyover_clip(name, line)
    objects = [
        {"name": "Directional Light", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "fields": {}}]},
        {"name": "Ground", "layer": "Road", "position": [0, -0.5, 0], "scale": [6000, 1, 6000],
         "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:cube"}},
                        {"type": "MeshRenderer", "fields": {"materials": [f"material:race/{lower}_ground"]}},
                        {"type": "BoxCollider", "fields": {"friction": 0.8}}]},
        {"name": "Road", "layer": "Road", "components": [
            {"type": "MeshFilter", "fields": {"mesh": f"mesh:race/{lower}_road"}},
            {"type": "MeshRenderer", "fields": {"materials": ["material:race/road"]}}],
         "children": [{"name": "Kerbs", "components": [
             {"type": "MeshFilter", "fields": {"mesh": f"mesh:race/{lower}_kerbs"}},
             {"type": "MeshRenderer", "fields": {"materials": ["material:race/kerb"]}}]}]},
        course,
    ] + course_dressing.track_dressing(lower, samples, half, wall, containment.BARRIER_HEIGHT, layout["ground"]) + [
        {"name": "W-P-C", "children": checkpoints},
        {"name": "Waypoints", "components": [{"type": "WaypointRoute"}], "children": waypoints},
        {"name": "SpawnPoint", "position": r3((spawn_p[0], 0.05, spawn_p[1])),
         "rotation": r3((0, yaw_of(spawn_f) - 90, 0))},
        {"name": "StartGantry", "position": r3((sx, 0, sz)), "rotation": r3((0, yaw_of(sf), 0)),
         "components": [{"type": "TimeTrailCanvasDestroyer"}],
         "children": [mesh("Beam", "primitive:cube", "material:race/gantry", (0, 6, 0), (ROAD_WIDTH + 4, 1, 1)),
                      mesh("PostL", "primitive:cube", "material:race/gantry", (-(half + 2), 3, 0), (0.6, 6, 0.6)),
                      mesh("PostR", "primitive:cube", "material:race/gantry", (half + 2, 3, 0), (0.6, 6, 0.6)),
                      mesh("Line", "primitive:cube", "material:race/line", (0, 0.02, 0), (ROAD_WIDTH, 0.01, 0.6))]},
        {"name": "Obstacles", "components": [{"type": "ObstaclesMainCs"}], "children": obstacles},
        {"name": "EyeCam", "position": r3((sx, 40, sz)), "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "fields": {"cullingLayers": ["EyeCamLayer"], "depth": 2,
                                                      "clearFlags": "Depth", "viewport": [0.78, 0.02, 0.2, 0.2],
                                                      "fieldOfView": 80}}]},
        {"name": "AICars", "children": opponents},
        {"name": "IntroCamera", "position": r3((sx, 30, sz)),
         "components": [
             {"type": "Camera", "fields": {"depth": 1, "fieldOfView": 60}},
             {"type": "Animation", "fields": {"clip": f"anim:race/{lower}_flyover", "playAutomatically": True}},
             {"type": "StartModeAnim", "fields": {"CamSpeed": 1}}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": r3((sx - 20, 4, sz)),
         "components": [
             {"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 2000, "cullingLayers": VIEW_LAYERS}},
             {"type": "AudioListener"},
             {"type": "FollowCamera", "fields": {"distance": 6.5, "height": 2.2, "heightOffset": 0.8}},
             {"type": "StartGame", "fields": {
                 "Cam": "IntroCamera#Camera", "Tlight": "DriveCanvas/TrafficLight",
                 "Trafficlight": [f"DriveCanvas/TrafficLight/Lamp{k + 1}#Image" for k in range(3)],
                 "Lights": ["sprite:race/lamp_red", "sprite:race/lamp_yellow", "sprite:race/lamp_green"],
                 "ControlUI": "DriveCanvas/Controls", "FinishTimerTxt": "FinishWindow/FinishTime#Text"}},
             soundlib.race_sounds()]},
        drive_canvas(),
        race_info_hud.race_info([p for p, _ in samples], PLACE_SPOT),
        finish_window(),
        {"name": "CarHud", "components": [{"type": "HudFollow"}],
         "children": [mesh("Marker", "primitive:sphere", "material:race/marker", (0, 2.4, 0), (0.4, 0.4, 0.4),
                           layer="EyeCamLayer")]},
        {"name": "StopGame", "components": [
            soundlib.music_source(),
            {"type": "StopGame", "fields": {"Music": soundlib.RACE_MUSIC, "PlayerSound": "StopGame#AudioSource"}},
            soundlib.ui_clicks()]},
        {"name": "SkidMarkManger", "components": [
            {"type": "SkidmarksJadid", "fields": {"skidmarksMaterial": "material:race/skidmarks"}}]},
        # The opponents' strength for the level, from the one table all race scenes share.
        {"name": "Difficulty", "template": "template:race_difficulty",
         "components": [{"type": "RaceDifficulty", "fields": {"Opponents": "AICars",
                                                               "Race": "GameManager#AICarsSetting"}}]},
        {"name": "GameManager", "components": [{"type": "AICarsSetting", "fields": {
            "AICars": [f"AICars/AI {i:02d}" for i in range(GRID_ENTRIES)],
            "SpawnPoint": "SpawnPoint", "CarCam": "Main Camera#FollowCamera"}}]},
        recovery_fade(),
        # Last, so that it is drawn over everything else.
        pause_menu(booster="DriveCanvas/Controls/NitroBtn#BoosterSystem", camera="DriveCanvas#CameraChanger"),
    ]
    return {"scene": name, "objects": objects}


def course_bounds(name, line, layout):
    """What holds the cars on the circuit (tools/course_dressing.py draws it): a barrier on either side
    beyond the run-off, the run-off's gravel that slows a car, and a boundary wall round the whole scene."""
    lower = name.lower()
    half = ROAD_WIDTH / 2
    length = line.length
    children = []
    for side, bname in ((-1, "BarrierLeft"), (1, "BarrierRight")):
        children.append(containment.barrier(bname, line, length, side * (half + containment.RUNOFF), side))
    for side, rname in ((-1, "RunoffLeft"), (1, "RunoffRight")):
        obj, mesh_data = containment.surface_strip(
            rname, line, length, side * (half + KERB_WIDTH), side * (half + containment.RUNOFF), 0.012,
            f"mesh:race/{lower}_{rname.lower()}", containment.GRAVEL)
        write(f"meshes/race/{lower}_{rname.lower()}.json", mesh_data, compact=True)
        children.append(obj)
    xs = [p[0] for p in line.pts]
    zs = [p[1] for p in line.pts]
    margin = 80.0
    centre = ((min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2)
    children.append(containment.boundary("Boundary", centre, (max(xs) - min(xs)) / 2 + margin,
                                         (max(zs) - min(zs)) / 2 + margin, 4.0, 2.0, "material:race/wall"))
    return {"name": "Course", "children": children}


def frange(a, b, step):
    x = a
    while x < b - 1e-9:
        yield x
        x += step


def main():
    materials()
    small_assets()
    for i in range(GRID_ENTRIES):
        write(f"templates/race/opponent_{i:02d}.json", opponent_template(i))
    for name, layout in TRACKS.items():
        write(f"scenes/{name}.json", track_scene(name, layout))


if __name__ == "__main__":
    main()
