#!/usr/bin/env python3
"""Writes the garage of the menu scene and its content:

  assets/scenes/menu/garage.json       "Main Camera1" (CarSelect), "CustmizeTool" (CustomStore), the car's
                                       place, the three backdrops with the reflection object, and "Canvas"
                                       with the garage's header, main panel, customisation panels and dialogs
  assets/templates/cars/car<N>.json    the roster
  assets/templates/rims/, spoilers/    the catalogues
  assets/materials/cars/, paints/, garage/, assets/shaders/car_*.json, assets/textures/
  assets/anims/garage_popup.json       the amount pop-up of the wallet

Run from anywhere: python3 tools/gen_menu_garage.py. The output is committed; edit this script, not the
files. The orbit cameras on "Main Camera1" and the profile's components on "Canvas" come from
tools/gen_menu_profile.py (camera_components(), canvas_components()); the profile's only once
assets/scenes/menu/profile.json holds the profile's objects, so run this script again after that one.

Start-up order. The engine starts components in creation order, which is the order of the objects in the
scene files, and Menu.json includes menu/profile.json before menu/garage.json. So the experience bar
(XPLevelSystem, in profile.json) makes its first-run check of "firstlogin" before "Main Camera1" starts
CarSelect, whose first-run routine writes "logedin" as its last step. Inside this file "Main Camera1"
comes before "CustmizeTool": the car on show exists, and `CarIndex` is set, when the shop's start-up
checks the rims, spoilers and tuning of that car. "Canvas" comes last, so the profile shows the guest name
that the first run has just chosen.
"""
import json
import math
import pathlib
import struct
import sys
import zlib

ROOT_DIR = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT_DIR / "assets"

sys.path.insert(0, str(ROOT_DIR / "tools"))
try:
    import gen_menu_profile as profile  # the profile's and the orbit cameras' components
except ImportError:
    profile = None


def _profile_in_menu():
    """The profile's objects are in the menu only once profile.json holds them; before that the profile's
    components on "Canvas" would point at nothing."""
    try:
        data = json.loads((ASSETS / "scenes/menu/profile.json").read_text(encoding="utf-8"))
    except (OSError, ValueError):
        return False
    return bool(data.get("objects"))


PROFILE_IN_MENU = profile is not None and _profile_in_menu()

# Physics components go into the car templates and the floor once the engine has them.
HAS_PHYSICS = (ROOT_DIR / "src/platform/vehicle/VehicleController.h").exists() and \
    (ROOT_DIR / "src/platform/physics/Wheel.h").exists()

STORE = "CustmizeTool#CustomStore"
SELECT = "Main Camera1#CarSelect"
CAR_PLACE = "CarPlace"
CUSTOMIZE = "Canvas/CustomizePanel"
LEVEL_SCREEN = "LevelSelect"  # in menu/levels.json

# --------------------------------------------------------------------------- Persian texts

# Presentation forms (isolated, final, initial, medial) of the letters used; None: joins on one side only.
FORMS = {
    "ا": ("\uFE8D", "\uFE8E", None, None),
    "ب": ("\uFE8F", "\uFE90", "\uFE91", "\uFE92"),
    "ت": ("\uFE95", "\uFE96", "\uFE97", "\uFE98"),
    "خ": ("\uFEA5", "\uFEA6", "\uFEA7", "\uFEA8"),
    "د": ("\uFEA9", "\uFEAA", None, None),
    "ر": ("\uFEAD", "\uFEAE", None, None),
    "س": ("\uFEB1", "\uFEB2", "\uFEB3", "\uFEB4"),
    "ش": ("\uFEB5", "\uFEB6", "\uFEB7", "\uFEB8"),
    "ص": ("\uFEB9", "\uFEBA", "\uFEBB", "\uFEBC"),
    "ن": ("\uFEE5", "\uFEE6", "\uFEE7", "\uFEE8"),
    "ه": ("\uFEE9", "\uFEEA", "\uFEEB", "\uFEEC"),
    "ک": ("\uFB8E", "\uFB8F", "\uFB90", "\uFB91"),
    "ی": ("\uFBFC", "\uFBFD", "\uFBFE", "\uFBFF"),
}


def persian(text):
    """`text` in logical order, shaped and reversed the way the game stores its interface texts."""
    out = []
    for k, ch in enumerate(text):
        if ch not in FORMS:
            out.append(ch)
            continue
        prev = text[k - 1] if k > 0 else ""
        nxt = text[k + 1] if k + 1 < len(text) else ""
        joins_prev = prev in FORMS and FORMS[prev][2] is not None
        joins_next = nxt in FORMS and FORMS[ch][2] is not None
        iso, fin, ini, med = FORMS[ch]
        out.append(med if joins_prev and joins_next else fin if joins_prev else ini if joins_next else iso)
    return "".join(reversed(out))


INSTALLED = persian("نصب شد")
assert INSTALLED == "\uFEAA\uFEB7 \uFE90\uFEBC\uFEE7"
COIN_WORD = " " + persian("سکه") + " "
assert COIN_WORD == " \uFEEA\uFB91\uFEB3 "
FINISH_TEXTS = [persian("برنده شدی"), persian("باختی")]  # won, lost

# --------------------------------------------------------------------------- content tables

# name, class, coin price, gem price, granted, top speed km/h, engine torque N·m, steer helper, colour,
# metallic, smoothness, layout ("root" or "Chassis")
CARS = [
    ("Sedan Pars", "Irani", 0, 0, False, 140, 2500, 0.2, (0.85, 0.85, 0.82), 0.2, 0.55, "root"),
    ("Hatch Sepid", "Irani", 20000, 0, False, 170, 2650, 0.25, (0.9, 0.2, 0.15), 0.3, 0.6, "root"),
    ("Sedan Kavir", "Irani", 35000, 150, False, 220, 2800, 0.25, (0.2, 0.35, 0.7), 0.4, 0.65, "root"),
    ("Coupe Alborz", "Khareji", 60000, 300, False, 240, 3200, 0.3, (0.1, 0.1, 0.1), 0.6, 0.8, "Chassis"),
    ("Van Dasht", "Irani", 0, 0, True, 160, 2600, 0.2, (0.95, 0.75, 0.1), 0.1, 0.4, "root"),
    ("Pickup Zagros", "Irani", 45000, 0, False, 190, 3000, 0.25, (0.3, 0.45, 0.25), 0.2, 0.5, "root"),
    ("Roadster Caspian", "Khareji", 90000, 500, False, 260, 3600, 0.35, (0.75, 0.05, 0.1), 0.7, 0.85, "Chassis"),
    ("Grand Tourer Persepolis", "Khareji", 120000, 0, False, 280, 3900, 0.3, (0.55, 0.55, 0.6), 0.8, 0.9, "root"),
    ("Compact Sahel", "Irani", 30000, 100, False, 180, 2700, 0.25, (0.95, 0.95, 0.95), 0.25, 0.6, "Chassis"),
    ("Supercar Damavand", "Khareji", 150000, 800, False, 320, 4400, 0.4, (1.0, 0.45, 0.0), 0.75, 0.9, "root"),
]
RIMS_SIZE = [1.0, 1.05, 1.05, 1.1, 1.0, 1.1, 1.12, 1.1, 1.0, 1.15]
STOCK_SUSPENSION = (0.2, 0.2)  # front, rear, m

# name, price, colour
RIMS = [
    ("stock", 0, (0.6, 0.6, 0.6)),  # entry 0 stands for the car's own wheels and is never created
    ("sport_five", 1500, (0.8, 0.8, 0.82)),
    ("mesh_black", 2500, (0.08, 0.08, 0.08)),
    ("star_gold", 3500, (0.85, 0.65, 0.2)),
    ("split_spoke", 5000, (0.7, 0.72, 0.75)),
    ("deep_dish", 6500, (0.9, 0.9, 0.92)),
    ("turbine", 8000, (0.3, 0.3, 0.35)),
    ("forged_red", 12000, (0.7, 0.05, 0.05)),
]
SPOILERS = [
    ("lip", 0, (0.1, 0.1, 0.1), 0.08),
    ("ducktail", 800, (0.1, 0.1, 0.1), 0.15),
    ("low_wing", 1500, (0.15, 0.15, 0.15), 0.3),
    ("carbon_wing", 2500, (0.05, 0.05, 0.06), 0.4),
    ("gt_wing", 4000, (0.1, 0.1, 0.1), 0.55),
    ("swan_neck", 6000, (0.2, 0.2, 0.22), 0.6),
    ("rally_wing", 9000, (0.9, 0.9, 0.9), 0.5),
]
GLOSS = [(0.95, 0.95, 0.95), (0.05, 0.05, 0.05), (0.85, 0.1, 0.1), (0.1, 0.3, 0.8), (0.95, 0.8, 0.1),
         (0.1, 0.6, 0.2), (0.95, 0.45, 0.05), (0.5, 0.1, 0.6), (0.95, 0.5, 0.7), (0.3, 0.8, 0.85),
         (0.45, 0.25, 0.1)]
METAL = [(0.75, 0.75, 0.78), (0.2, 0.2, 0.22), (0.55, 0.05, 0.08), (0.05, 0.15, 0.45), (0.8, 0.65, 0.3),
         (0.1, 0.35, 0.2), (0.7, 0.35, 0.1), (0.3, 0.1, 0.4), (0.6, 0.45, 0.5), (0.2, 0.45, 0.5),
         (0.4, 0.3, 0.25)]
# base colour, flake colour
FARSEL = [((0.1, 0.1, 0.5), (0.6, 0.2, 0.8)), ((0.5, 0.05, 0.05), (0.9, 0.6, 0.1)),
          ((0.05, 0.3, 0.1), (0.3, 0.8, 0.9)), ((0.2, 0.2, 0.2), (0.9, 0.9, 0.9)),
          ((0.6, 0.4, 0.05), (0.95, 0.2, 0.2)), ((0.3, 0.05, 0.35), (0.2, 0.9, 0.4)),
          ((0.05, 0.2, 0.35), (0.95, 0.8, 0.2)), ((0.7, 0.7, 0.72), (0.3, 0.5, 0.95)),
          ((0.4, 0.1, 0.1), (0.2, 0.2, 0.9)), ((0.1, 0.1, 0.1), (0.9, 0.1, 0.5)),
          ((0.55, 0.55, 0.1), (0.1, 0.6, 0.6))]
STICKERS = ["stripes", "checker", "dots", "racing_band", "diagonal", "flames", "waves", "zigzag", "rings",
            "grid", "number_plate"]
GARAGES = [  # floor, walls
    ((0.35, 0.35, 0.37), (0.75, 0.75, 0.72)),
    ((0.12, 0.12, 0.14), (0.2, 0.22, 0.3)),
    ((0.55, 0.45, 0.35), (0.9, 0.88, 0.8)),
]

WHEEL_X, WHEEL_Y, WHEEL_Z = 0.8, 0.35, 1.3
TYRE_NAMES = ["tire_fl11", "tire_rl11", "tire_fr11", "tire_rr11"]
TYRE_PLACES = [(-WHEEL_X, WHEEL_Y, WHEEL_Z), (-WHEEL_X, WHEEL_Y, -WHEEL_Z), (WHEEL_X, WHEEL_Y, WHEEL_Z),
               (WHEEL_X, WHEEL_Y, -WHEEL_Z)]
# The descriptor's wheels go front, front, rear, rear.
WHEEL_NAMES = [("WheelFL", 0), ("WheelFR", 2), ("WheelRL", 1), ("WheelRR", 3)]


def rgba(c, a=1.0):
    return [round(c[0], 3), round(c[1], 3), round(c[2], 3), a]


# --------------------------------------------------------------------------- pictures

def png(width, height, pixel):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(v for x in range(width) for v in pixel(x, y)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + \
        chunk(b"IEND", b"")


def sticker_pixel(kind):
    """RGBA of a 64 × 64 sticker pattern; transparent where the body's own paint shows."""
    on, off = (250, 250, 250, 255), (0, 0, 0, 0)
    dark = (20, 20, 20, 255)

    def px(x, y):
        if kind == "stripes":
            return on if (x // 8) % 2 == 0 else off
        if kind == "checker":
            return dark if (x // 8 + y // 8) % 2 == 0 else on
        if kind == "dots":
            return on if (x % 16 - 8) ** 2 + (y % 16 - 8) ** 2 < 20 else off
        if kind == "racing_band":
            return on if 24 <= x < 30 or 34 <= x < 40 else off
        if kind == "diagonal":
            return on if (x + y) // 8 % 2 == 0 else off
        if kind == "flames":
            return (240, 90 + y * 2, 10, 255) if y > 40 - 10 * math.sin(x / 5.0) else off
        if kind == "waves":
            return on if abs(y - 32 - 8 * math.sin(x / 6.0)) < 4 else off
        if kind == "zigzag":
            return on if abs(y - 32 - abs((x % 16) - 8)) < 3 else off
        if kind == "rings":
            return on if int(math.hypot(x - 32, y - 32)) // 5 % 2 == 0 else off
        if kind == "grid":
            return dark if x % 16 < 2 or y % 16 < 2 else off
        # a plate-like number panel
        return dark if 8 <= x < 56 and 20 <= y < 44 and not (12 <= x < 52 and 24 <= y < 40) else \
            on if 12 <= x < 52 and 24 <= y < 40 else off
    return px


# --------------------------------------------------------------------------- materials and shaders

def shaders():
    base = {"_Color": [1, 1, 1, 1], "_Metallic": 0, "_Glossiness": 0.5, "_MainTex": None}
    farsel = dict(base, _FlakeColor=[1, 1, 1, 1], _FlakeSize=0.02)
    return {"car_body": {"properties": base}, "car_farsel": {"properties": farsel}}


def body_material(colour, metallic, gloss, shader="car_body", extra=None):
    props = {"_Color": rgba(colour), "_Metallic": metallic, "_Glossiness": gloss, "_MainTex": "texture:cars/body_base"}
    props.update(extra or {})
    return {"shader": f"shader:{shader}", "properties": props}


def plain_material(colour, gloss=0.3, metallic=0.0):
    return {"properties": {"_Color": rgba(colour), "_Metallic": metallic, "_Glossiness": gloss}}


def materials():
    out = {}
    for i, car in enumerate(CARS):
        out[f"cars/car{i}_body"] = body_material(car[8], car[9], car[10])
    out["cars/tyre"] = plain_material((0.05, 0.05, 0.05), 0.2)
    out["cars/hub"] = plain_material((0.55, 0.55, 0.55), 0.6, 0.8)
    out["cars/glass"] = plain_material((0.1, 0.12, 0.15), 0.95, 0.1)
    out["cars/plate"] = plain_material((0.95, 0.95, 0.95), 0.4)
    for name, _, colour in RIMS:
        out[f"cars/rim_{name}"] = plain_material(colour, 0.8, 0.9)
    for name, _, colour, _ in SPOILERS:
        out[f"cars/spoiler_{name}"] = plain_material(colour, 0.6, 0.3)
    for k, c in enumerate(GLOSS):
        out[f"paints/gloss_{k:02}"] = body_material(c, 0.05, 0.9)
    for k, c in enumerate(METAL):
        out[f"paints/metal_{k:02}"] = body_material(c, 0.85, 0.7)
    for k, (c, flake) in enumerate(FARSEL):
        out[f"paints/farsel_{k:02}"] = body_material(c, 0.6, 0.9, "car_farsel",
                                                     {"_FlakeColor": rgba(flake), "_FlakeSize": 0.02})
    for k, (floor, wall) in enumerate(GARAGES):
        out[f"garage/floor_{k + 1}"] = plain_material(floor, 0.5)
        out[f"garage/wall_{k + 1}"] = plain_material(wall, 0.2)
    out["garage/reflection"] = plain_material((1, 1, 1), 1.0, 1.0)
    return out


# --------------------------------------------------------------------------- object helpers

def mesh(name, mesh_ref, material, position=(0, 0, 0), scale=(1, 1, 1), rotation=None, children=None):
    o = {"name": name, "position": list(position), "scale": list(scale),
         "components": [{"type": "MeshFilter", "fields": {"mesh": mesh_ref}},
                        {"type": "MeshRenderer", "fields": {"materials": [material]}}]}
    if rotation:
        o["rotation"] = list(rotation)
    if children:
        o["children"] = children
    return o


def rect(anchor, position, size):
    return {"anchor": list(anchor), "position": list(position), "size": list(size)}


def text(name, value, position=(0, 0), size=(160, 30), font=16, anchor=(0.5, 0.5)):
    return {"name": name, "rect": rect(anchor, position, size),
            "components": [{"type": "Text", "fields": {"text": value, "fontSize": font}}]}


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, position, size, calls, label=None, children=None, anchor=(0.5, 0.5), active=True,
           interactable=True):
    kids = []
    if label is not None:
        kids.append(text("Label", label, size=size))
    kids += children or []
    o = {"name": name, "rect": rect(anchor, position, size),
         "components": [{"type": "Image", "fields": {}},
                        {"type": "Button", "fields": {"interactable": interactable, "onClick": calls}}]}
    if not active:
        o["active"] = False
    if kids:
        o["children"] = kids
    return o


def panel(name, children, active=False, size=(1280, 720), position=(0, 0), switch=True, extra=None):
    comps = [{"type": "Image", "fields": {"color": [0.08, 0.08, 0.1, 0.85]}}]
    if switch:
        comps.append({"type": "ActiveSwitch", "fields": {}})
    comps += extra or []
    o = {"name": name, "rect": rect((0.5, 0.5), position, size), "components": comps, "children": children}
    if not active:
        o["active"] = False
    return o


def show(path):
    return call(f"{path}#ActiveSwitch", "Show")


def hide(path):
    return call(f"{path}#ActiveSwitch", "Hide")


def slider(name, position, minimum, maximum, value, calls=None, interactable=True, size=(300, 24)):
    fields = {"minValue": minimum, "maxValue": maximum, "value": value, "interactable": interactable}
    if calls:
        fields["onValueChanged"] = calls
    return {"name": name, "rect": rect((0.5, 0.5), position, size),
            "components": [{"type": "Slider", "fields": fields}]}


# --------------------------------------------------------------------------- templates

def car_template(i):
    name, cls, _, _, _, top, torque, steer, _, _, _, layout = CARS[i]
    under = "Chassis/" if layout == "Chassis" else ""
    tyres = []
    for t, (tname, place) in enumerate(zip(TYRE_NAMES, TYRE_PLACES)):
        # The own wheel: the tyre mesh with its hub and brake disc as children.
        tyres.append(mesh(tname, "primitive:cylinder", "material:cars/tyre", place, (0.7, 0.25, 0.7),
                          rotation=(0, 0, 90), children=[
                              mesh("Hub", "primitive:cylinder", "material:cars/hub", (0, 0.3, 0), (0.6, 0.2, 0.6)),
                              mesh("Disc", "primitive:cylinder", "material:cars/hub", (0, -0.3, 0), (0.5, 0.1, 0.5)),
                          ]))
    plates = [
        {"name": "PelakIrani", "position": [0, 0.45, 2.11],
         "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:quad"}},
                        {"type": "MeshRenderer", "fields": {"materials": ["material:cars/plate"]}}],
         "children": [{"name": "PlakMashin", "components": [{"type": "Text", "fields": {"text": "", "fontSize": 12}}]}]},
        {"name": "PelakIrani2", "position": [0, 0.55, -2.11], "rotation": [0, 180, 0],
         "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:quad"}},
                        {"type": "MeshRenderer", "fields": {"materials": ["material:cars/plate"]}}],
         "children": [{"name": "PlakMashin2", "components": [{"type": "Text", "fields": {"text": "", "fontSize": 12}}]}]},
    ]
    body = [
        mesh("Body", "primitive:cube", f"material:cars/car{i}_body", (0, 0.75, 0), (1.8, 0.6, 4.2)),
        mesh("Cabin", "primitive:cube", f"material:cars/car{i}_body", (0, 1.25, -0.2), (1.6, 0.5, 2.2)),
        mesh("Glass", "primitive:cube", "material:cars/glass", (0, 1.27, -0.2), (1.62, 0.4, 2.0)),
    ]
    wheels_data = []
    for wname, t in WHEEL_NAMES:
        x, y, z = TYRE_PLACES[t]
        w = {"name": wname, "position": [x, y + 0.2, z]}
        if HAS_PHYSICS:
            w["components"] = [{"type": "Wheel", "fields": {
                "radius": 0.35, "mass": 20, "suspensionDistance": STOCK_SUSPENSION[0 if t in (0, 2) else 1],
                "model": f"{under}{TYRE_NAMES[t]}"}}, {"type": "WheelSkid"}]
        wheels_data.append(w)
    children = body
    if layout == "Chassis":
        children = children + [{"name": "Chassis", "children": tyres + plates}]
    else:
        children = children + tyres + plates
    children += [{"name": "SpoilerPoint", "position": [0, 1.06, -1.9]},
                 {"name": "WheelColliders", "children": wheels_data}]
    # The nitro flames at the exhausts, lit by the race's nitro button.
    children += [{"name": flame, "position": [x, 0.45, -2.2], "rotation": [0, 180, 0],
                  "components": [{"type": "ParticleSystem", "fields": {
                      "playOnAwake": False, "startLifetime": 0.3, "startSpeed": 4, "startSize": 0.4,
                      "emissionRate": 60, "startColor": [0.3, 0.6, 1.0, 1.0]}}]}
                 for flame, x in (("Nitro", -0.4), ("Nitro (1)", 0.4))]
    components = []
    if HAS_PHYSICS:
        components += [
            {"type": "Rigidbody", "fields": {"mass": 1200}},
            {"type": "BoxCollider", "fields": {"center": [0, 0.8, 0], "size": [1.8, 0.8, 4.2]}},
            {"type": "VehicleController", "fields": {"topSpeed": top, "engineTorque": torque, "steerHelper": steer,
                                                     "startEngineOnCreate": True}},
        ]
    descriptor = {"CarNumber": i, "Body": f"material:cars/car{i}_body", "SpoilerPoint": "SpoilerPoint",
                  "CarTypeString": cls}
    if HAS_PHYSICS:
        descriptor["Wheels"] = [f"WheelColliders/{w}#Wheel" for w, _ in WHEEL_NAMES]
    components.append({"type": "WheelColliderSelector", "fields": descriptor})
    return {"name": f"Car{i}", "tag": "Player", "components": components, "children": children}


def rim_template(k):
    name, _, _ = RIMS[k]
    material = f"material:cars/rim_{name}"
    spokes = [mesh(f"Spoke{s}", "primitive:cube", material, (0, 0, 0), (0.12, 0.1, 0.62), rotation=(0, s * 36, 0))
              for s in range(5)]
    # Built lying in the wheel's own frame (the tyre mesh is a cylinder turned onto its side).
    return mesh(f"Rim_{name}", "primitive:cylinder", material, (0, 0, 0), (0.8, 1.05, 0.8), children=spokes)


def spoiler_template(k):
    name, _, _, height = SPOILERS[k]
    material = f"material:cars/spoiler_{name}"
    return {"name": f"Spoiler_{name}", "children": [
        mesh("Wing", "primitive:cube", material, (0, height, 0), (1.6, 0.05, 0.35)),
        mesh("PostL", "primitive:cube", material, (-0.5, height / 2, 0), (0.06, height, 0.1)),
        mesh("PostR", "primitive:cube", material, (0.5, height / 2, 0), (0.06, height, 0.1)),
    ]}


def popup_clip():
    # The amount rises and fades in place of a particle burst.
    return {"length": 1.5,
            "tracks": [{"path": "Amount", "property": "position", "keys": [[0, 0, 0, 0], [1.5, 0, 40, 0]]}]}


# --------------------------------------------------------------------------- scene

def popup(name, position):
    return {"name": name, "active": False, "rect": rect((0.5, 0.5), position, (120, 40)),
            "components": [{"type": "Animator", "fields": {
                "parameters": [{"name": "st", "type": "Bool"}],
                "states": [{"name": "Idle"}, {"name": "Show", "clip": "anim:garage_popup"}],
                "defaultState": "Idle",
                "transitions": [
                    {"from": "Idle", "to": "Show", "conditions": [{"parameter": "st", "mode": "If"}]},
                    {"from": "Show", "to": "Idle", "conditions": [{"parameter": "st", "mode": "IfNot"}]},
                ]}}],
            "children": [text("Amount", "", size=(120, 40), font=20)]}


def header():
    return {"name": "Header", "rect": rect((1, 1), (-260, -40), (520, 60)), "children": [
        text("CoinText", "0", (-170, 0), (140, 40), 22),
        text("GemText", "0", (0, 0), (140, 40), 22),
        text("GasText", "0", (170, 0), (140, 40), 22),
        popup("CoinPopup", (-170, -50)),
        popup("GemPopup", (0, -50)),
        popup("GasPopup", (170, -50)),
    ]}


def main_panel():
    # "Hint" children take the taps on a buy button that is not interactable.
    lock = button("LockButton", (0, -250), (260, 64), [call(SELECT, "ConfirmCar")], children=[
        text("Price", "", size=(240, 40), font=20),
        button("Hint", (0, 0), (260, 64), [call(STORE, "CarBuyCoinChecker")]),
    ])
    gem = button("GemBuyButtom", (0, -320), (200, 56), [call(SELECT, "ConfirmCarGem")], children=[
        text("Price", "", size=(180, 40), font=20),
        button("Hint", (0, 0), (200, 56), [call(STORE, "CarBuyGemChecker")]),
    ])
    plate = {"name": "PlateInput", "rect": rect((0.5, 0.5), (420, -250), (220, 50)),
             "components": [{"type": "Image", "fields": {}},
                            {"type": "InputField", "fields": {"characterLimit": 7,
                                                              "textComponent": "Canvas/MainPanel/PlateInput/Text#Text"}}],
             "children": [text("Text", "", size=(200, 40), font=20)]}
    garages = {"name": "Garages", "rect": rect((0, 0.5), (80, 0), (120, 300)), "children": [
        button("G1", (0, 100), (100, 80), [call(STORE, "ChangeG1")], label="1"),
        button("G2", (0, 0), (100, 80), [call(STORE, "ChangeG2")], label="2"),
        button("G3", (0, -100), (100, 80), [call(STORE, "ChangeG3")], label="3"),
    ]}
    return {"name": "MainPanel", "rect": rect((0.5, 0.5), (0, 0), (1280, 720)),
            "components": [{"type": "ActiveSwitch", "fields": {}}],
            "children": [
                button("PrevCar", (-560, 0), (100, 100), [call(SELECT, "PrevCar")], label="<"),
                button("NextCar", (560, 0), (100, 100), [call(SELECT, "NextCar")], label=">"),
                # The final dressing of the car, then the level screen in place of this panel.
                button("StartButton", (420, -320), (220, 64),
                       [call(SELECT, "StartGame"), show(LEVEL_SCREEN), hide("Canvas/MainPanel")], label="START"),
                button("CustumizeButton", (-420, -320), (220, 64),
                       [hide("Canvas/MainPanel"), show(CUSTOMIZE)], label="GARAGE"),
                lock, gem, plate, garages,
            ]}


def catalogue_buttons(prefix, count, method, y, per_row=11, spacing=100):
    return [button(f"{prefix}{k}", (-500 + (k % per_row) * spacing, y - (k // per_row) * 90), (90, 80),
                   [call(STORE, method, k)], label=str(k)) for k in range(count)]


def redressing(on):
    return call(f"{CUSTOMIZE}#ComponentSwitch", "Enable" if on else "Disable")


def rims_panel():
    p = f"{CUSTOMIZE}/RimsPanel"
    return panel("RimsPanel", catalogue_buttons("Rim", len(RIMS), "RimsBuy", -220) + [
        text("RimsTxtPrice", "", (0, -120), (240, 40), 22),
        {"name": "RimsCoinPrice", "rect": rect((0.5, 0.5), (-140, -120), (40, 40)),
         "components": [{"type": "Image", "fields": {"color": [1, 0.8, 0.1, 1]}}]},
        button("RimBuy", (200, -120), (160, 60), [call(STORE, "ConfirmRims")], label="BUY",
               children=[button("Hint", (0, 0), (160, 60), [call(STORE, "RimBuyCoinChecker")])]),
        button("Back", (-560, 300), (100, 60),
               [call(STORE, "BackRims"), hide(p), show(f"{CUSTOMIZE}/Tabs"), redressing(True),
                call(SELECT, "CameraReseting")], label="<"),
    ])


def spoiler_panel():
    p = f"{CUSTOMIZE}/SpoilerPanel"
    return panel("SpoilerPanel", catalogue_buttons("Spoiler", len(SPOILERS), "SpoilerBuy", -220) + [
        text("SpoilerTxtPrice", "", (0, -120), (240, 40), 22),
        {"name": "SpoilerCoinPrice", "rect": rect((0.5, 0.5), (-140, -120), (40, 40)),
         "components": [{"type": "Image", "fields": {"color": [1, 0.8, 0.1, 1]}}]},
        button("SpoilrBuy", (200, -120), (160, 60), [call(STORE, "ConfirmSpoiler")], label="BUY",
               children=[button("Hint", (0, 0), (160, 60), [call(STORE, "SpoilerBuyCoinChecker")])]),
        button("Back", (-560, 300), (100, 60),
               [call(STORE, "Backspoiler"), hide(p), show(f"{CUSTOMIZE}/Tabs"), redressing(True),
                call(SELECT, "CameraReseting")], label="<"),
    ])


def paint_panel():
    p = f"{CUSTOMIZE}/PaintPanel"
    def palette(name, prefix, count, method, active):
        return panel(name, catalogue_buttons(prefix, count, method, -200), active=active, switch=False,
                     size=(1200, 300), position=(0, -180))
    return panel("PaintPanel", [
        button("Tab1", (-300, 120), (140, 50), [call(f"{p}#ColorPanelControl", "Activator", 1)], label="GLOSS"),
        button("Tab2", (-150, 120), (140, 50), [call(f"{p}#ColorPanelControl", "Activator", 2)], label="METAL"),
        button("Tab3", (0, 120), (140, 50), [call(f"{p}#ColorPanelControl", "Activator", 3)], label="FARSEL"),
        button("Tab4", (150, 120), (140, 50), [call(f"{p}#ColorPanelControl", "Activator", 4)], label="STICKER"),
        palette("PanelGloss", "Gloss", len(GLOSS), "Glosscolor", True),
        palette("PanelMetalic", "Metal", len(METAL), "Metalcolor", False),
        palette("PanelDorang", "Farsel", len(FARSEL), "Farselcolor", False),
        palette("PanelSticker", "Sticker", len(STICKERS), "StickerApply", False),
        text("MetallicLabel", "M", (-420, 60), (40, 30)),
        slider("M", (-250, 60), 0, 1, 0.5, [call(STORE, "ColorDetailSaver")]),
        text("SmoothnessLabel", "B", (80, 60), (40, 30)),
        slider("B", (250, 60), 0, 1, 0.5, [call(STORE, "ColorDetailSaver")]),
        # The free colour picker sits on the paint screen; its colour does not paint the car.
        {"name": "ColorPicker", "rect": rect((0.5, 0.5), (480, 200), (200, 200)),
         "components": [{"type": "Image", "fields": {}}]},
        panel("ColorLockPanel", [
            text("Locked", "100", (0, 40), (200, 40), 24),
            button("ColorPackBuy", (0, -40), (200, 60), [call(STORE, "ColorPackBuy", 0)], label="BUY"),
        ], active=True, switch=False, size=(1200, 420), position=(0, -120)),
        button("Back", (-560, 300), (100, 60), [hide(p), show(f"{CUSTOMIZE}/Tabs")], label="<"),
    ], extra=[{"type": "ColorPanelControl", "fields": {
        "P1": f"{p}/PanelGloss", "P2": f"{p}/PanelMetalic", "P3": f"{p}/PanelDorang", "P4": f"{p}/PanelSticker"}}])


def tune_panel():
    p = f"{CUSTOMIZE}/TunePanel"
    rows = [("Speed", "EngineConfirm", 150, 400, 150), ("Acc", "GearBoxConfirm", 2500, 5000, 2500),
            ("Grip", "SteerComfirm", 0, 0.5, 0)]
    children = []
    for k, (name, method, lo, hi, value) in enumerate(rows):
        y = 120 - k * 110
        children += [slider(f"{name}Tune", (-100, y), lo, hi, value, interactable=False),
                     text(f"{name}TuneT", "", (120, y), (120, 30), 20),
                     button(f"{name}Upgrade", (320, y), (160, 56), [call(STORE, method)], label="+ 1000")]
    children.append(button("Back", (-560, 300), (100, 60), [hide(p), show(f"{CUSTOMIZE}/Tabs")], label="<"))
    return panel("TunePanel", children)


def suspension_panel():
    p = f"{CUSTOMIZE}/SuspensionPanel"
    return panel("SuspensionPanel", [
        text("FrontLabel", "F", (-330, 80), (40, 30)),
        slider("FrontTires", (-100, 80), 0.05, 0.4, STOCK_SUSPENSION[0], [call(SELECT, "FrontSuspention")]),
        text("BackLabel", "R", (-330, 0), (40, 30)),
        slider("BackTires", (-100, 0), 0.05, 0.4, STOCK_SUSPENSION[1], [call(SELECT, "FrontSuspention")]),
        button("SusBuy", (250, 40), (180, 60), [call(STORE, "SuspensionLevel")], label="3000"),
        button("Back", (-560, 300), (100, 60),
               [call(STORE, "SuspensionReset"), hide(p), show(f"{CUSTOMIZE}/Tabs"), redressing(True)], label="<"),
    ])


def customize_panel():
    tabs = {"name": "Tabs", "rect": rect((0.5, 0), (0, 80), (1100, 100)),
            "components": [{"type": "ActiveSwitch", "fields": {}}],
            "children": [
                button("Rims", (-440, 0), (200, 70),
                       [redressing(False), hide(f"{CUSTOMIZE}/Tabs"), show(f"{CUSTOMIZE}/RimsPanel"),
                        call(SELECT, "CameraMoving", "Garage/CameraSpots/Wheels")], label="RIMS"),
                button("Spoiler", (-220, 0), (200, 70),
                       [redressing(False), hide(f"{CUSTOMIZE}/Tabs"), show(f"{CUSTOMIZE}/SpoilerPanel"),
                        call(SELECT, "CameraMoving", "Garage/CameraSpots/Rear")], label="SPOILER"),
                button("Paint", (0, 0), (200, 70),
                       [hide(f"{CUSTOMIZE}/Tabs"), show(f"{CUSTOMIZE}/PaintPanel")], label="PAINT"),
                button("Tune", (220, 0), (200, 70),
                       [hide(f"{CUSTOMIZE}/Tabs"), show(f"{CUSTOMIZE}/TunePanel")], label="TUNE"),
                button("Suspension", (440, 0), (200, 70),
                       [redressing(False), call(SELECT, "TanzimUIbaCar"), hide(f"{CUSTOMIZE}/Tabs"),
                        show(f"{CUSTOMIZE}/SuspensionPanel")], label="HEIGHT"),
            ]}
    back = button("Back", (-560, 300), (100, 60), [hide(CUSTOMIZE), show("Canvas/MainPanel")], label="<")
    return {"name": "CustomizePanel", "active": False, "rect": rect((0.5, 0.5), (0, 0), (1280, 720)),
            "components": [{"type": "ActiveSwitch", "fields": {}},
                           {"type": "ComponentSwitch", "fields": {"target": SELECT}}],
            "children": [tabs, rims_panel(), spoiler_panel(), paint_panel(), tune_panel(), suspension_panel(),
                         back]}


def dialog(name, message):
    return panel(name, [text("Message", message, (0, 30), (500, 60), 22),
                        button("Close", (0, -60), (160, 56), [hide(f"Canvas/{name}")], label="OK")],
                 size=(600, 300))


def canvas():
    comps = profile.canvas_components() if PROFILE_IN_MENU else []
    return {"name": "Canvas", "rect": rect((0.5, 0.5), (0, 0), (1280, 720)), "components": comps,
            "children": [header(), main_panel(), customize_panel(),
                         dialog("FirstDialog", "Welcome: 3000 coins and 15 fuel to start"),
                         dialog("LowCoin", "Not enough coins"),
                         dialog("LowGem", "Not enough gems"),
                         dialog("UpgradeFull", "This upgrade is at its maximum")]}


def garage_environment():
    backdrops = []
    for k, _ in enumerate(GARAGES):
        n = k + 1
        backdrops.append({"name": f"Garage{n}", "active": k == 0, "children": [
            mesh("Floor", "primitive:plane", f"material:garage/floor_{n}", (0, 0, 0), (3, 1, 3)),
            mesh("BackWall", "primitive:cube", f"material:garage/wall_{n}", (0, 4, 15), (30, 8, 0.3)),
            mesh("LeftWall", "primitive:cube", f"material:garage/wall_{n}", (-15, 4, 0), (0.3, 8, 30)),
            mesh("RightWall", "primitive:cube", f"material:garage/wall_{n}", (15, 4, 0), (0.3, 8, 30)),
        ]})
    ground = {"name": "Ground", "position": [0, -0.5, 0]}
    if HAS_PHYSICS:
        ground["components"] = [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]
    return {"name": "Garage", "children": backdrops + [
        mesh("ReflectionProbe", "primitive:sphere", "material:garage/reflection", (0, 6, 0), (0.5, 0.5, 0.5)),
        ground,
        {"name": "Sun", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1.1}}]},
        {"name": "CameraSpots", "children": [
            {"name": "Wheels", "position": [-3.2, 0.8, 2.0]},
            {"name": "Rear", "position": [0, 2.0, -6.0]},
        ]},
    ]}


def garage_scene():
    n = len(CARS)
    select = {
        "Cars": [f"template:cars/car{i}" for i in range(n)],
        "CarsLock": [i == 0 for i in range(n)],
        "CarsPrice": [c[2] for c in CARS],
        "CarPriceGem": [c[3] for c in CARS],
        "CarsGranted": [c[4] for c in CARS],
        "CarsCanPlay": [False] * n,
        "SpawnPoint": CAR_PLACE,
        "SelButton": ["Canvas/MainPanel/PrevCar", "Canvas/MainPanel/NextCar"],
        "FrontTires": f"{CUSTOMIZE}/SuspensionPanel/FrontTires#Slider",
        "BackTires": f"{CUSTOMIZE}/SuspensionPanel/BackTires#Slider",
        "FrontHight": STOCK_SUSPENSION[0],
        "BackHight": STOCK_SUSPENSION[1],
        "CustomStore": STORE,
        "PelakMatn": "Canvas/MainPanel/PlateInput#InputField",
        "StartButton": "Canvas/MainPanel/StartButton#Button",
        "CustumizeButton": "Canvas/MainPanel/CustumizeButton#Button",
        "LockButton": "Canvas/MainPanel/LockButton#Button",
        "GemBuyButtom": "Canvas/MainPanel/GemBuyButtom#Button",
        "PriceText": "Canvas/MainPanel/LockButton/Price#Text",
        "FirstDialog": "Canvas/FirstDialog",
    }
    rims_panel_path = f"{CUSTOMIZE}/RimsPanel"
    spoiler_panel_path = f"{CUSTOMIZE}/SpoilerPanel"
    paint = f"{CUSTOMIZE}/PaintPanel"
    tune = f"{CUSTOMIZE}/TunePanel"
    store = {
        "CoinText": "Canvas/Header/CoinText#Text",
        "GemText": "Canvas/Header/GemText#Text",
        "GasText": "Canvas/Header/GasText#Text",
        "Rims": [f"template:rims/{name}" for name, _, _ in RIMS],
        "RimsPrice": [price for _, price, _ in RIMS],
        "RimsTxtPrice": f"{rims_panel_path}/RimsTxtPrice#Text",
        "RimsCoinPrice": f"{rims_panel_path}/RimsCoinPrice",
        "RimsSize": RIMS_SIZE,
        "Spoiler": [f"template:spoilers/{name}" for name, _, _, _ in SPOILERS],
        "SpoilerPrice": [price for _, price, _, _ in SPOILERS],
        "SpoilerTxtPrice": f"{spoiler_panel_path}/SpoilerTxtPrice#Text",
        "SpoilerCoinPrice": f"{spoiler_panel_path}/SpoilerCoinPrice",
        "M": f"{paint}/M#Slider",
        "B": f"{paint}/B#Slider",
        "Mats": [f"material:paints/farsel_{k:02}" for k in range(len(FARSEL))],
        "Mats2": [f"material:paints/gloss_{k:02}" for k in range(len(GLOSS))],
        "Mats3": [f"material:paints/metal_{k:02}" for k in range(len(METAL))],
        "ProCar": "shader:car_body",
        "FarlesShader": "shader:car_farsel",
        "ColorLockPanel": f"{paint}/ColorLockPanel",
        "PanelGloss": f"{paint}/PanelGloss",
        "PanelMetalic": f"{paint}/PanelMetalic",
        "PanelDorang": f"{paint}/PanelDorang",
        "Stickers": [f"texture:stickers/{name}" for name in STICKERS],
        "RimBuy": f"{rims_panel_path}/RimBuy#Button",
        "SpoilrBuy": f"{spoiler_panel_path}/SpoilrBuy#Button",
        "SusBuy": f"{CUSTOMIZE}/SuspensionPanel/SusBuy#Button",
        "CarSelect": SELECT,
        "CoinParticle": "Canvas/Header/CoinPopup#Animator",
        "GemParticle": "Canvas/Header/GemPopup#Animator",
        "GasParticle": "Canvas/Header/GasPopup#Animator",
        "Finishtext": FINISH_TEXTS,
        "G": ["Garage/Garage1", "Garage/Garage2", "Garage/Garage3"],
        "ReflexProb2": "Garage/ReflectionProbe",
        "LowCoin": "Canvas/LowCoin",
        "LowGem": "Canvas/LowGem",
        "SpeedTune": f"{tune}/SpeedTune#Slider",
        "AccTune": f"{tune}/AccTune#Slider",
        "GripTune": f"{tune}/GripTune#Slider",
        "UpgradeFull": "Canvas/UpgradeFull",
        "SpeedTuneT": f"{tune}/SpeedTuneT#Text",
        "AccTuneT": f"{tune}/AccTuneT#Text",
        "GripTuneT": f"{tune}/GripTuneT#Text",
    }
    camera_components = profile.camera_components() if profile else []
    env = garage_environment()
    # The reflection object belongs to garages 2 and 3; garage 1 shows first.
    env["children"][len(GARAGES)]["active"] = False
    return {"objects": [
        {"name": "Main Camera1", "tag": "MainCamera", "position": [0, 2.2, -6.5], "rotation": [12, 0, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 45}}] + camera_components +
                       [{"type": "CarSelect", "fields": select}]},
        {"name": "CustmizeTool", "components": [{"type": "CustomStore", "fields": store}]},
        {"name": CAR_PLACE, "position": [0, 0.05, 0]},
        env,
        canvas(),
    ]}


# --------------------------------------------------------------------------- writing

def write_json(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")


def main():
    for name, data in shaders().items():
        write_json(ASSETS / f"shaders/{name}.json", data)
    for name, data in materials().items():
        write_json(ASSETS / f"materials/{name}.json", data)
    (ASSETS / "textures/cars").mkdir(parents=True, exist_ok=True)
    (ASSETS / "textures/cars/body_base.png").write_bytes(png(4, 4, lambda x, y: (255, 255, 255, 255)))
    (ASSETS / "textures/stickers").mkdir(parents=True, exist_ok=True)
    for name in STICKERS:
        (ASSETS / f"textures/stickers/{name}.png").write_bytes(png(64, 64, sticker_pixel(name)))
    for i in range(len(CARS)):
        write_json(ASSETS / f"templates/cars/car{i}.json", car_template(i))
    for k, (name, _, _) in enumerate(RIMS):
        write_json(ASSETS / f"templates/rims/{name}.json", rim_template(k))
    for k, (name, _, _, _) in enumerate(SPOILERS):
        write_json(ASSETS / f"templates/spoilers/{name}.json", spoiler_template(k))
    write_json(ASSETS / "anims/garage_popup.json", popup_clip())
    write_json(ASSETS / "scenes/menu/garage.json", garage_scene())


if __name__ == "__main__":
    main()
