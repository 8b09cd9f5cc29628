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
tools/gen_menu_profile.py (camera_components(), canvas_components()).

Start-up order. The engine starts components in creation order, which is the order of the objects in the
scene files, and Menu.json includes menu/profile.json before menu/garage.json. So the experience bar
(XPLevelSystem, in profile.json) makes its first-run check of "firstlogin" before "Main Camera1" starts
CarSelect, whose first-run routine writes "logedin" as its last step. Inside this file "Main Camera1"
comes before "CustmizeTool": the car on show exists, and `CarIndex` is set, when the shop's start-up
checks the rims, spoilers and tuning of that car. "Canvas" comes last, so the profile shows the guest name
that the first run has just chosen.
"""
import math

import car_models  # tools/: the folder of the running script
import gen_menu_profile as profile  # the profile's and the orbit cameras' components
import scenelib
import soundlib

STORE = "CustmizeTool#CustomStore"
SELECT = "Main Camera1#CarSelect"
CAR_PLACE = "CarPlace"
ORBIT_DISTANCE = 8  # m: the whole car on show between the header and the bottom row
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
# The body model of each car (assets/meshes/cars/<shape>.glb, written by tools/car_models.py).
CAR_SHAPES = ["saloon", "hatchback", "saloon", "coupe", "van", "pickup", "sports", "coupe", "hatchback", "sports"]
# The engine each car sounds with (tools/gen_sounds.py's classes).
ENGINE_CLASS = ["compact", "compact", "sport", "sport", "compact", "muscle", "sport", "muscle", "compact", "sport"]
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
TYRE_DIAMETER, TYRE_WIDTH = 0.7, 0.25  # m
TYRE_MESH = "mesh:cars/tyre"
DISC_X = "mesh:cars/disc_x"  # a unit cylinder along x
TYRE_NAMES = ["tire_fl11", "tire_rl11", "tire_fr11", "tire_rr11"]
TYRE_PLACES = [(-WHEEL_X, WHEEL_Y, WHEEL_Z), (-WHEEL_X, WHEEL_Y, -WHEEL_Z), (WHEEL_X, WHEEL_Y, WHEEL_Z),
               (WHEEL_X, WHEEL_Y, -WHEEL_Z)]
# The descriptor's wheels go front, front, rear, rear.
WHEEL_NAMES = [("WheelFL", 0), ("WheelFR", 2), ("WheelRL", 1), ("WheelRR", 3)]


def rgba(c, a=1.0):
    return [round(c[0], 3), round(c[1], 3), round(c[2], 3), a]


# --------------------------------------------------------------------------- pictures

def png(width, height, pixel):
    """A picture from a function giving the RGBA of each pixel."""
    return scenelib.png_of(width, height, pixel)


def sticker_pixel(kind):
    """RGBA of a 64 × 64 sticker pattern. Opaque: the body's colour tints the texture, so white shows the
    paint and the dark marks are the sticker (a transparent texel would make the body see-through)."""
    on, off = (28, 28, 32, 255), (255, 255, 255, 255)
    dark = (20, 20, 20, 255)

    def px(x, y):
        if kind == "stripes":
            return on if (x // 8) % 2 == 0 else off
        if kind == "checker":
            return dark if (x // 8 + y // 8) % 2 == 0 else off
        if kind == "dots":
            return on if (x % 16 - 8) ** 2 + (y % 16 - 8) ** 2 < 20 else off
        if kind == "racing_band":
            return on if 24 <= x < 30 or 34 <= x < 40 else off
        if kind == "diagonal":
            return on if (x + y) // 8 % 2 == 0 else off
        if kind == "flames":
            return (250, 150 + y, 40, 255) if y > 40 - 10 * math.sin(x / 5.0) else off
        if kind == "waves":
            return on if abs(y - 32 - 8 * math.sin(x / 6.0)) < 4 else off
        if kind == "zigzag":
            return on if abs(y - 32 - abs((x % 16) - 8)) < 3 else off
        if kind == "rings":
            return on if int(math.hypot(x - 32, y - 32)) // 5 % 2 == 0 else off
        if kind == "grid":
            return dark if x % 16 < 2 or y % 16 < 2 else off
        # a plate-like number panel
        return dark if 8 <= x < 56 and 20 <= y < 44 and not (12 <= x < 52 and 24 <= y < 40) else off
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
        out[f"garage/podium_{k + 1}"] = plain_material(tuple(min(1.0, c * 1.5) for c in floor), 0.6, 0.1)
    out["garage/light"] = plain_material((1, 1, 1), 0.9)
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


def at(x, y):
    """The offset from the centre of a full-screen (1280 x 720) parent of the screen point x, y counted from
    the top-left corner."""
    return (x - 640, 360 - y)


# The garage's side groups keep to the screen's left and right edges on a wider screen than 16:9: each is
# anchored to the middle of its edge, at the place the point x, y of the 1280 x 720 layout has from it.
LEFT_EDGE, RIGHT_EDGE = (0, 0.5), (1, 0.5)


def from_left(x, y):
    return (x, 360 - y)


def from_right(x, y):
    return (x - 1280, 360 - y)


# Interface colours, RGBA.
WHITE = [1, 1, 1, 1]
DARK_TEXT = [0.08, 0.08, 0.1, 1]
MUTED = [0.72, 0.74, 0.8, 1]
BUTTON = [0.22, 0.25, 0.32, 0.95]
BLUE = [0.2, 0.42, 0.8, 1]
GREEN = [0.16, 0.62, 0.3, 1]
GOLD = [0.96, 0.72, 0.16, 1]
PURPLE = [0.5, 0.3, 0.78, 1]
STRIP = [0.06, 0.07, 0.1, 0.82]


def text(name, value, position=(0, 0), size=(160, 30), font=16, anchor=(0.5, 0.5), colour=WHITE):
    return {"name": name, "rect": rect(anchor, position, size),
            "components": [{"type": "Text", "fields": {"text": value, "fontSize": font, "color": colour}}]}


def image(name, position, size, colour=WHITE, sprite=None, touch=False, anchor=(0.5, 0.5)):
    fields = {"color": colour, "raycastTarget": touch}
    if sprite:
        fields["sprite"] = sprite
    return {"name": name, "rect": rect(anchor, position, size), "components": [{"type": "Image", "fields": fields}]}


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, position, size, calls, label=None, children=None, anchor=(0.5, 0.5), active=True,
           interactable=True, colour=BUTTON, text_colour=WHITE, font=18):
    kids = []
    if label is not None:
        kids.append(text("Label", label, size=size, font=font, colour=text_colour))
    kids += children or []
    o = {"name": name, "rect": rect(anchor, position, size),
         "components": [{"type": "Image", "fields": {"color": colour}},
                        {"type": "Button", "fields": {"interactable": interactable, "onClick": calls}}]}
    if not active:
        o["active"] = False
    if kids:
        o["children"] = kids
    return o


def panel(name, children, active=False, size=(1280, 720), position=(0, 0), switch=True, extra=None,
          colour=(0.08, 0.08, 0.1, 0.92)):
    comps = [{"type": "Image", "fields": {"color": list(colour)}}]
    if switch:
        comps.append({"type": "ActiveSwitch", "fields": {}})
    comps += extra or []
    o = {"name": name, "rect": rect((0.5, 0.5), position, size), "components": comps, "children": children}
    if not active:
        o["active"] = False
    return o


def hint(size, calls):
    """The tap area over a buy button that takes the taps while the button is switched off; it draws
    nothing, so the button and its price show through."""
    o = button("Hint", (0, 0), size, calls, colour=[0, 0, 0, 0])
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
        # Scale 1 and no turn of its own: the rims scale the wheel-mesh object and the wheel physics sets its
        # rotation, so the tyre's size and its axle along x are in the mesh itself.
        tyres.append(mesh(tname, TYRE_MESH, "material:cars/tyre", place, children=[
                              mesh("Hub", DISC_X, "material:cars/hub", (0, 0, 0), (TYRE_WIDTH + 0.02, 0.42, 0.42)),
                              mesh("Disc", DISC_X, "material:cars/glass", (0, 0, 0), (TYRE_WIDTH + 0.04, 0.16, 0.16)),
                          ]))
    shape = CAR_SHAPES[i]
    facts = car_models.shape_facts(shape)
    model = f"mesh:cars/{shape}"
    # The number plates face out of the body's nose and tail (a quad is seen from its -z side).
    plates = [
        {"name": "PelakIrani", "position": [round(c, 4) for c in facts["plate_front"]], "rotation": [0, 180, 0], "scale": [0.52, 0.13, 1],
         "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:quad"}},
                        {"type": "MeshRenderer", "fields": {"materials": ["material:cars/plate"]}}],
         "children": [{"name": "PlakMashin", "components": [{"type": "Text", "fields": {"text": "", "fontSize": 12}}]}]},
        {"name": "PelakIrani2", "position": [round(c, 4) for c in facts["plate_rear"]], "scale": [0.52, 0.13, 1],
         "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:quad"}},
                        {"type": "MeshRenderer", "fields": {"materials": ["material:cars/plate"]}}],
         "children": [{"name": "PlakMashin2", "components": [{"type": "Text", "fields": {"text": "", "fontSize": 12}}]}]},
    ]
    # The painted body and roof take the car's body material (what the garage paints); glass, trim and
    # lamps keep the model file's own materials.
    def part(name, mesh_name, material=None):
        fields = {"materials": [material]} if material else {}
        return {"name": name, "components": [{"type": "MeshFilter", "fields": {"mesh": f"{model}/{mesh_name}"}},
                                             {"type": "MeshRenderer", "fields": fields}]}
    body = [
        part("Body", "body", f"material:cars/car{i}_body"),
        part("Cabin", "cabin", f"material:cars/car{i}_body"),
        part("Glass", "glass", "material:cars/glass"),
        part("Trim", "trim"),
        part("HeadLamps", "head_lamps"),
        part("TailLamps", "tail_lamps"),
        # One beam between the head lamps lights the road ahead at night.
        {"name": "HeadLights", "position": [0, round(facts["heads"][0][1], 4), round(facts["heads"][0][2] + 0.1, 4)], "rotation": [8, 0, 0],
         "components": [{"type": "Light", "fields": {"type": "Spot", "color": [1.0, 0.95, 0.85, 1], "intensity": 3,
                                                      "range": 38, "spotAngle": 62}}]},
    ]
    wheels_data = []
    for wname, t in WHEEL_NAMES:
        x, y, z = TYRE_PLACES[t]
        w = {"name": wname, "position": [x, y + 0.2, z]}
        here = f"WheelColliders/{wname}"
        w["components"] = [{"type": "Wheel", "fields": {
            "radius": 0.35, "mass": 20, "suspensionDistance": STOCK_SUSPENSION[0 if t in (0, 2) else 1],
            "antiRoll": car_models.ANTI_ROLL["front" if t in (0, 2) else "rear"],
            "model": f"{under}{TYRE_NAMES[t]}"}},
            {"type": "WheelSkid", "fields": {"Smoke": f"{here}/Smoke#ParticleSystem",
                                             "Dust": f"{here}/Dust#ParticleSystem"}}]
        w["children"] = [tyre_effect("Smoke", (0.82, 0.82, 0.84, 0.45)),
                         tyre_effect("Dust", (0.55, 0.46, 0.32, 0.5))]
        wheels_data.append(w)
    children = body
    if layout == "Chassis":
        children = children + [{"name": "Chassis", "children": tyres + plates}]
    else:
        children = children + tyres + plates
    children += [{"name": "SpoilerPoint", "position": [round(c, 4) for c in facts["spoiler"]]},
                 {"name": "WheelColliders", "children": wheels_data}]
    # The nitro flames at the exhausts, lit by the race's nitro button.
    children += [{"name": flame, "position": [x, 0.45, -2.2], "rotation": [0, 180, 0],
                  "components": [{"type": "ParticleSystem", "fields": {
                      "playOnAwake": False, "startLifetime": 0.3, "startSpeed": 4, "startSize": 0.4,
                      "emissionRate": 60, "startColor": [0.3, 0.6, 1.0, 1.0]}}]}
                 for flame, x in (("Nitro", -0.4), ("Nitro (1)", 0.4))]
    # Sparks where the body scrapes a wall, thrown from the contact.
    children.append({"name": "Sparks", "components": [{"type": "ParticleSystem", "fields": {
        "playOnAwake": False, "emissionRate": 0, "startLifetime": 0.35, "startSpeed": 7, "startSize": 0.1,
        "maxParticles": 120, "startColor": [1.0, 0.72, 0.25, 1.0], "worldSpace": True, "gravityModifier": 1.0,
        "spread": 0.9, "stretch": 0.025}}]})
    components = [
        {"type": "ScrapeSparks", "fields": {"Sparks": "Sparks#ParticleSystem"}},
        {"type": "Rigidbody", "fields": {"mass": 1200}},
        {"type": "BoxCollider", "fields": {"center": [0, 0.8, 0], "size": [1.8, 0.8, 4.2]}},
        {"type": "VehicleController", "fields": {"topSpeed": top, "engineTorque": torque, "steerHelper": steer,
                                                 "startEngineOnCreate": True}},
        {"type": "VehicleRecovery"},
    ]
    descriptor = {"CarNumber": i, "Body": f"material:cars/car{i}_body", "SpoilerPoint": "SpoilerPoint",
                  "CarTypeString": cls}
    descriptor["Wheels"] = [f"WheelColliders/{w}#Wheel" for w, _ in WHEEL_NAMES]
    components.append({"type": "WheelColliderSelector", "fields": descriptor})
    sound_components, sound_children = soundlib.car_sounds(ENGINE_CLASS[i])
    components += sound_components
    children += sound_children
    return {"name": f"Car{i}", "tag": "Player", "components": components, "children": children}


def tyre_effect(name, colour):
    """Smoke or dust at a wheel's contact with the ground, left behind in the world as the car drives on."""
    return {"name": name, "position": [0, -0.5, -0.2], "rotation": [-60, 180, 0],
            "components": [{"type": "ParticleSystem", "fields": {
                "playOnAwake": False, "startLifetime": 1.4, "startSpeed": 1.5, "startSize": 0.9,
                "emissionRate": 24, "maxParticles": 48, "startColor": list(colour), "worldSpace": True,
                "gravityModifier": -0.04, "spread": 0.8}}]}


def rim_template(k):
    """A whole wheel in the wheel-mesh object's frame (axle along x): its own tyre, the rim's lip and spokes
    on the -x face, which is the outer face of a left-hand wheel; the right-hand wheels turn it round."""
    name, _, _ = RIMS[k]
    material = f"material:cars/rim_{name}"
    face = -TYRE_WIDTH / 2 - 0.012
    spokes = [mesh(f"Spoke{s}", "primitive:cube", material, (face, 0, 0), (0.02, 0.07, 0.46),
                   rotation=(s * 36, 0, 0)) for s in range(5)]
    return {"name": f"Rim_{name}", "children": [
        mesh("Tyre", TYRE_MESH, "material:cars/tyre"),
        mesh("Lip", DISC_X, material, (0, 0, 0), (TYRE_WIDTH + 0.01, 0.5, 0.5)),
        mesh("Well", DISC_X, "material:cars/glass", (0, 0, 0), (TYRE_WIDTH + 0.015, 0.44, 0.44)),
        mesh("Cap", DISC_X, material, (face, 0, 0), (0.03, 0.12, 0.12)),
    ] + spokes}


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
            "children": [text("Amount", "", size=(120, 40), font=20, colour=GOLD)]}


# The balances in the top-right corner: coins, gems, fuel, each on a pill with its icon.
BALANCES = [("Coin", "coin", -150), ("Gem", "gem", 0), ("Gas", "fuel", 150)]


def header():
    slots = [image(f"{kind}Slot", (x, 0), (136, 44), colour=[0.06, 0.07, 0.1, 0.78]) for kind, _, x in BALANCES]
    icons = [image(f"{kind}Icon", (x - 46, 0), (30, 30), sprite=f"sprite:icons/{icon}") for kind, icon, x in BALANCES]
    return {"name": "Header", "rect": rect((1, 1), (-330, -38), (440, 48)), "children": slots + icons + [
        text("CoinText", "0", (-138, 0), (100, 36), 20),
        text("GemText", "0", (12, 0), (100, 36), 20),
        text("GasText", "0", (162, 0), (100, 36), 20),
        popup("CoinPopup", (-150, -44)),
        popup("GemPopup", (0, -44)),
        popup("GasPopup", (150, -44)),
    ]}


def main_panel():
    """The garage screen: the car on show between its arrows; along the bottom the backdrop choice and
    the customise button on the left, the buy buttons in the middle, the plate and the start button on
    the right. The advert column (menu/levels.json) keeps to the left edge above the backdrop choice."""
    # "Hint" children take the taps on a buy button that is not interactable.
    lock = button("LockButton", at(640, 668), (280, 60), [call(SELECT, "ConfirmCar")], colour=GOLD, children=[
        text("Price", "", size=(260, 40), font=22, colour=DARK_TEXT),
        hint((280, 60), [call(STORE, "CarBuyCoinChecker")]),
    ])
    gem = button("GemBuyButtom", at(640, 598), (200, 44), [call(SELECT, "ConfirmCarGem")], colour=PURPLE,
                 children=[
                     text("Price", "", (16, 0), (150, 40), font=22),
                     hint((200, 44), [call(STORE, "CarBuyGemChecker")]),
                     image("Icon", (-66, 0), (28, 28), sprite="sprite:icons/gem"),
                 ])
    plate = {"name": "PlateInput", "rect": rect(RIGHT_EDGE, from_right(1150, 598), (220, 44)),
             "components": [{"type": "Image", "fields": {}},
                            {"type": "InputField", "fields": {"characterLimit": 7,
                                                              "textComponent": "Canvas/MainPanel/PlateInput/Text#Text"}}],
             "children": [text("Text", "", size=(200, 40), font=20, colour=DARK_TEXT)]}
    garages = {"name": "Garages", "rect": rect(LEFT_EDGE, from_left(250, 598), (220, 44)), "children": [
        button("G1", (-76, 0), (64, 44), [call(STORE, "ChangeG1")], label="1"),
        button("G2", (0, 0), (64, 44), [call(STORE, "ChangeG2")], label="2"),
        button("G3", (76, 0), (64, 44), [call(STORE, "ChangeG3")], label="3"),
    ]}
    # The car's name and figures at the right, above its arrow.
    facts_path = "Canvas/MainPanel/CarFacts"
    rows = []
    for k, (label, bar) in enumerate((("TOP SPEED", "TopSpeed"), ("ACCELERATION", "Acceleration"),
                                      ("HANDLING", "Handling"))):
        y = 22 - k * 36
        rows += [text(f"{bar}Label", label, (0, y), (200, 16), 12, colour=MUTED),
                 {"name": f"{bar}Bar", "rect": rect((0.5, 0.5), (0, y - 15), (200, 10)),
                  "components": [{"type": "ProgressBar", "fields": {"animationSpeed": 2}}]}]
    facts = {"name": "CarFacts", "rect": rect(RIGHT_EDGE, from_right(1160, 175), (220, 170)),
             "components": [{"type": "Image", "fields": {"color": [0.1, 0.11, 0.14, 0.55], "raycastTarget": False}},
                            {"type": "CarFacts", "fields": {
                                "Select": SELECT, "Names": [c[0] for c in CARS],
                                "NameText": f"{facts_path}/Name#Text",
                                "TopSpeedBar": f"{facts_path}/TopSpeedBar#ProgressBar",
                                "AccelerationBar": f"{facts_path}/AccelerationBar#ProgressBar",
                                "HandlingBar": f"{facts_path}/HandlingBar#ProgressBar"}}],
             "children": [text("Name", "", (0, 62), (210, 30), 17)] + rows}
    return {"name": "MainPanel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            "components": [{"type": "ActiveSwitch", "fields": {}}],
            "children": [
                # Light on any of the three backdrops.
                button("PrevCar", at(250, 330), (72, 96), [call(SELECT, "PrevCar")], label="<", font=40,
                       colour=[0.95, 0.95, 1, 0.85], text_colour=DARK_TEXT),
                button("NextCar", at(1030, 330), (72, 96), [call(SELECT, "NextCar")], label=">", font=40,
                       colour=[0.95, 0.95, 1, 0.85], text_colour=DARK_TEXT),
                # The final dressing of the car, then the level screen in place of this panel.
                button("StartButton", from_right(1150, 668), (220, 60),
                       [call(SELECT, "StartGame"), show(LEVEL_SCREEN), hide("Canvas/MainPanel")],
                       label="START", font=26, colour=GREEN, anchor=RIGHT_EDGE),
                button("CustumizeButton", from_left(250, 668), (220, 60),
                       [hide("Canvas/MainPanel"), show(CUSTOMIZE)], label="CUSTOMIZE", font=20, colour=BLUE,
                       anchor=LEFT_EDGE),
                lock, gem, plate, garages, facts,
                text("PlateLabel", "PLATE", from_right(1150, 566), (220, 20), 13, colour=MUTED, anchor=RIGHT_EDGE),
                text("GaragesLabel", "BACKDROP", from_left(250, 566), (220, 20), 13, colour=MUTED,
                     anchor=LEFT_EDGE),
            ]}


# The customisation screens keep the car in view: their controls sit on a strip along the bottom.
STRIP_TOP = 496
ROW_Y = 620  # screen y of a strip's catalogue row


def strip():
    return image("Strip", at(640, (STRIP_TOP + 720) / 2), (1280, 720 - STRIP_TOP), colour=STRIP, touch=True)


def back_button(calls):
    return button("Back", at(84, STRIP_TOP + 30), (128, 44), calls, label="< BACK", font=16)


def title(value):
    return text("Title", value, at(300, STRIP_TOP + 30), (240, 36), 22)


def catalogue_buttons(prefix, labels, method, colours=None, y=ROW_Y, size=(112, 64), spacing=124, centre=640):
    """A row of catalogue buttons centred on the screen x `centre` of a full-width parent."""
    first = centre - spacing * (len(labels) - 1) / 2
    return [button(f"{prefix}{k}", at(first + k * spacing, y), size, [call(STORE, method, k)], label=label,
                   font=14, colour=colours[k] if colours else BUTTON,
                   text_colour=DARK_TEXT if colours and sum(colours[k][:3]) > 1.6 else WHITE)
            for k, label in enumerate(labels)]


def price_row(price_name, icon_name, buy_name, buy_method, hint_method):
    y = STRIP_TOP + 30
    return [
        image(icon_name, at(760, y), (30, 30), sprite="sprite:icons/coin"),
        text(price_name, "", at(860, y), (160, 40), 24, colour=GOLD),
        button(buy_name, at(1030, y), (160, 48), [call(STORE, buy_method)], label="BUY", colour=GREEN,
               children=[hint((160, 48), [call(STORE, hint_method)])]),
    ]


def redressing(on):
    return call(f"{CUSTOMIZE}#ComponentSwitch", "Enable" if on else "Disable")


def short_name(name):
    return name.split("_")[0].upper()


def rims_panel():
    p = f"{CUSTOMIZE}/RimsPanel"
    colours = [rgba(c) for _, _, c in RIMS]
    return panel("RimsPanel", [strip(), title("RIMS")] +
                 catalogue_buttons("Rim", [short_name(n) for n, _, _ in RIMS], "RimsBuy", colours) +
                 price_row("RimsTxtPrice", "RimsCoinPrice", "RimBuy", "ConfirmRims", "RimBuyCoinChecker") + [
        back_button([call(STORE, "BackRims"), hide(p), show(f"{CUSTOMIZE}/Tabs"), redressing(True),
                     call(SELECT, "CameraReseting")]),
    ], colour=(0, 0, 0, 0))


def spoiler_panel():
    p = f"{CUSTOMIZE}/SpoilerPanel"
    return panel("SpoilerPanel", [strip(), title("SPOILER")] +
                 catalogue_buttons("Spoiler", [short_name(n) for n, _, _, _ in SPOILERS], "SpoilerBuy") +
                 price_row("SpoilerTxtPrice", "SpoilerCoinPrice", "SpoilrBuy", "ConfirmSpoiler",
                           "SpoilerBuyCoinChecker") + [
        back_button([call(STORE, "Backspoiler"), hide(p), show(f"{CUSTOMIZE}/Tabs"), redressing(True),
                     call(SELECT, "CameraReseting")]),
    ], colour=(0, 0, 0, 0))


def paint_panel():
    p = f"{CUSTOMIZE}/PaintPanel"
    # Clear of the rating button in the bottom-left corner.
    palette_rect = (at(700, 640), (1120, 96))

    def palette(name, prefix, count, method, active, colours=None, sprites=None):
        buttons = catalogue_buttons(prefix, [str(k) for k in range(count)], method, colours, y=360,
                                    size=(84, 72), spacing=94)
        # y = 360: centred in the palette's own rectangle, whose place sets the row's.
        for k, b in enumerate(buttons if sprites else []):
            b["children"].append(image("Swatch", (0, 4), (56, 56), sprite=sprites[k]))
        return panel(name, buttons, active=active, switch=False, size=palette_rect[1], position=palette_rect[0],
                     colour=(0, 0, 0, 0))

    def tab(n, label, x):
        return button(f"Tab{n}", at(x, STRIP_TOP + 30), (124, 40), [call(f"{p}#ColorPanelControl", "Activator", n)],
                      label=label, font=14)

    y_sliders = STRIP_TOP + 72
    return panel("PaintPanel", [
        strip(),
        tab(1, "GLOSS", 290), tab(2, "METAL", 424), tab(3, "FARSEL", 558), tab(4, "STICKER", 692),
        palette("PanelGloss", "Gloss", len(GLOSS), "Glosscolor", True, [rgba(c) for c in GLOSS]),
        palette("PanelMetalic", "Metal", len(METAL), "Metalcolor", False, [rgba(c) for c in METAL]),
        palette("PanelDorang", "Farsel", len(FARSEL), "Farselcolor", False, [rgba(c) for c, _ in FARSEL]),
        palette("PanelSticker", "Sticker", len(STICKERS), "StickerApply", False,
                sprites=[f"sprite:stickers/{name}" for name in STICKERS]),
        text("MetallicLabel", "METAL", at(250, y_sliders), (90, 24), 14, colour=MUTED),
        slider("M", at(430, y_sliders), 0, 1, 0.5, [call(STORE, "ColorDetailSaver")], size=(260, 22)),
        text("SmoothnessLabel", "SHINE", at(650, y_sliders), (90, 24), 14, colour=MUTED),
        slider("B", at(830, y_sliders), 0, 1, 0.5, [call(STORE, "ColorDetailSaver")], size=(260, 22)),
        # The free colour picker sits on the paint screen; its colour does not paint the car.
        {"name": "ColorPicker", "rect": rect((0.5, 0.5), (500, 60), (200, 200)),
         "components": [{"type": "ColorPicker", "fields": {
             "onValueChanged": [call(STORE, "OnChangeColor")]}}]},
        panel("ColorLockPanel", [
            text("Title", "COLOUR PACK", (-300, 0), (300, 40), 22),
            image("Icon", (-60, 0), (30, 30), sprite="sprite:icons/gem"),
            text("Locked", "100", (10, 0), (100, 40), 24, colour=GOLD),
            button("ColorPackBuy", (200, 0), (200, 56), [call(STORE, "ColorPackBuy", 0)], label="BUY",
                   colour=GREEN),
        ], active=True, switch=False, size=palette_rect[1], position=palette_rect[0], colour=(0.1, 0.1, 0.13, 1)),
        back_button([hide(p), show(f"{CUSTOMIZE}/Tabs")]),
    ], colour=(0, 0, 0, 0), extra=[{"type": "ColorPanelControl", "fields": {
        "P1": f"{p}/PanelGloss", "P2": f"{p}/PanelMetalic", "P3": f"{p}/PanelDorang", "P4": f"{p}/PanelSticker"}}])


def tune_panel():
    p = f"{CUSTOMIZE}/TunePanel"
    rows = [("Speed", "SPEED", "EngineConfirm", 150, 400, 150), ("Acc", "ACCELERATION", "GearBoxConfirm", 2500, 5000, 2500),
            ("Grip", "GRIP", "SteerComfirm", 0, 0.5, 0)]
    children = [strip(), title("TUNE")]
    for k, (name, label, method, lo, hi, value) in enumerate(rows):
        y = STRIP_TOP + 80 + k * 56
        children += [text(f"{name}Label", label, at(250, y), (160, 30), 15, colour=MUTED),
                     slider(f"{name}Tune", at(500, y), lo, hi, value, interactable=False),
                     text(f"{name}TuneT", "", at(720, y), (120, 30), 20),
                     button(f"{name}Upgrade", at(900, y), (170, 46), [call(STORE, method)], label="+ 1000",
                            colour=GOLD, text_colour=DARK_TEXT)]
    children.append(back_button([hide(p), show(f"{CUSTOMIZE}/Tabs")]))
    return panel("TunePanel", children, colour=(0, 0, 0, 0))


def suspension_panel():
    p = f"{CUSTOMIZE}/SuspensionPanel"
    return panel("SuspensionPanel", [
        strip(), title("HEIGHT"),
        text("FrontLabel", "FRONT", at(250, 580), (120, 30), 15, colour=MUTED),
        slider("FrontTires", at(500, 580), 0.05, 0.4, STOCK_SUSPENSION[0], [call(SELECT, "FrontSuspention")]),
        text("BackLabel", "REAR", at(250, 650), (120, 30), 15, colour=MUTED),
        slider("BackTires", at(500, 650), 0.05, 0.4, STOCK_SUSPENSION[1], [call(SELECT, "FrontSuspention")]),
        button("SusBuy", at(860, 615), (180, 56), [call(STORE, "SuspensionLevel")], label="3000", colour=GOLD,
               text_colour=DARK_TEXT, font=22),
        back_button([call(STORE, "SuspensionReset"), hide(p), show(f"{CUSTOMIZE}/Tabs"), redressing(True)]),
    ], colour=(0, 0, 0, 0))


def customize_panel():
    def tab(name, x, calls, label):
        return button(name, (x - 640, 0), (150, 56), calls, label=label, font=17, colour=BLUE)

    tabs = {"name": "Tabs", "rect": rect((0.5, 0.5), at(640, 668), (1280, 72)),
            "components": [{"type": "ActiveSwitch", "fields": {}}],
            "children": [
                tab("Rims", 430,
                    [redressing(False), hide(f"{CUSTOMIZE}/Tabs"), show(f"{CUSTOMIZE}/RimsPanel"),
                     call(SELECT, "CameraMoving", "Garage/CameraSpots/Wheels")], "RIMS"),
                tab("Spoiler", 590,
                    [redressing(False), hide(f"{CUSTOMIZE}/Tabs"), show(f"{CUSTOMIZE}/SpoilerPanel"),
                     call(SELECT, "CameraMoving", "Garage/CameraSpots/Rear")], "SPOILER"),
                tab("Paint", 750, [hide(f"{CUSTOMIZE}/Tabs"), show(f"{CUSTOMIZE}/PaintPanel")], "PAINT"),
                tab("Tune", 910, [hide(f"{CUSTOMIZE}/Tabs"), show(f"{CUSTOMIZE}/TunePanel")], "TUNE"),
                tab("Suspension", 1070,
                    [redressing(False), call(SELECT, "TanzimUIbaCar"), hide(f"{CUSTOMIZE}/Tabs"),
                     show(f"{CUSTOMIZE}/SuspensionPanel")], "HEIGHT"),
                # Back to the garage screen; hidden with the tabs while one of their panels is open.
                button("Back", (250 - 640, 0), (180, 56), [hide(CUSTOMIZE), show("Canvas/MainPanel")],
                       label="< GARAGE", font=17),
            ]}
    children = [tabs, rims_panel(), spoiler_panel(), paint_panel(), tune_panel(), suspension_panel()]
    for child in children:
        back_on_escape(child, f"{CUSTOMIZE}/{child['name']}")
    return {"name": "CustomizePanel", "active": False, "rect": rect((0.5, 0.5), (0, 0), (1280, 720)),
            "components": [{"type": "ActiveSwitch", "fields": {}},
                           {"type": "ComponentSwitch", "fields": {"target": SELECT}}],
            "children": children}


def back_on_escape(obj, path):
    """Escape (or the pad's B) presses the panel's own Back button; the garage behind still takes input."""
    obj["components"].append({"type": "Dialog", "fields": {"modal": False, "closeButton": f"{path}/Back#Button"}})


def dialog(name, message):
    """A message that holds everything behind it until OK (or Escape) closes it."""
    return panel(name, [text("Message", message, (0, 40), (540, 60), 22),
                        button("Close", (0, -70), (180, 56), [hide(f"Canvas/{name}")], label="OK", colour=BLUE)],
                 size=(600, 300), colour=(0.1, 0.11, 0.15, 0.97),
                 extra=[{"type": "Dialog", "fields": {"closeButton": f"Canvas/{name}/Close#Button"}}])


def canvas():
    comps = profile.canvas_components()
    # The canvas fills the screen: what is anchored to a corner stays in it at any window shape.
    comps = comps + [{"type": "CanvasScaler", "fields": {"referenceResolution": [1280, 720]}}]
    return {"name": "Canvas", "rect": rect((0.5, 0.5), (0, 0), (1280, 720)), "components": comps,
            "children": [header(), main_panel(), customize_panel(),
                         dialog("FirstDialog", "Welcome: 3000 coins and 15 fuel to start"),
                         dialog("LowCoin", "Not enough coins"),
                         dialog("LowGem", "Not enough gems"),
                         dialog("UpgradeFull", "This upgrade is at its maximum")]}


def icon_pixel(kind):
    """RGBA of a 48 x 48 interface icon."""
    def px(x, y):
        u, v = x - 23.5, y - 23.5
        r = math.hypot(u, v)
        if kind == "coin":
            if r > 22:
                return (0, 0, 0, 0)
            if r > 18:
                return (196, 136, 20, 255)
            return (250, 200, 50, 255) if abs(u) > 4 or abs(v) > 11 else (196, 136, 20, 255)
        if kind == "gem":
            d = abs(u) + abs(v) * 0.8
            if d > 21:
                return (0, 0, 0, 0)
            return (120, 230, 255, 255) if u < 0 < -v or d < 9 else (40, 170, 230, 255)
        if kind == "fuel":
            body = -16 < u < 16 and -14 < v < 21
            neck = 6 < u < 14 and -21 < v <= -14
            if not (body or neck):
                return (0, 0, 0, 0)
            return (255, 240, 220, 255) if body and abs(u + v * 0.9) < 3 and -8 < v < 15 else (225, 60, 40, 255)
        return (0, 0, 0, 0)
    return px


def garage_environment():
    backdrops = []
    for k, _ in enumerate(GARAGES):
        n = k + 1
        backdrops.append({"name": f"Garage{n}", "active": k == 0, "children": [
            mesh("Floor", "primitive:plane", f"material:garage/floor_{n}", (0, 0, 0), (30, 1, 30)),
            mesh("BackWall", "primitive:cube", f"material:garage/wall_{n}", (0, 4, 15), (30, 8, 0.3)),
            mesh("FrontWall", "primitive:cube", f"material:garage/wall_{n}", (0, 4, -15), (30, 8, 0.3)),
            mesh("LeftWall", "primitive:cube", f"material:garage/wall_{n}", (-15, 4, 0), (0.3, 8, 30)),
            mesh("RightWall", "primitive:cube", f"material:garage/wall_{n}", (15, 4, 0), (0.3, 8, 30)),
            # The turntable the car stands on, and a light band along the walls at eye height.
            mesh("Podium", "mesh:garage/disc_y", f"material:garage/podium_{n}", (0, 0.01, 0), (6.5, 0.02, 6.5)),
            mesh("PodiumRing", "mesh:garage/disc_y", "material:garage/light", (0, 0.005, 0), (6.9, 0.01, 6.9)),
        ] + [mesh(f"LightBand{k}", "primitive:cube", "material:garage/light", pos, size)
             for k, (pos, size) in enumerate([((0, 2.6, 14.8), (29.5, 0.12, 0.1)), ((0, 2.6, -14.8), (29.5, 0.12, 0.1)),
                                              ((-14.8, 2.6, 0), (0.1, 0.12, 29.5)), ((14.8, 2.6, 0), (0.1, 0.12, 29.5))])]})
    ground = {"name": "Ground", "position": [0, -0.5, 0],
              "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]}
    return {"name": "Garage", "children": backdrops + [
        mesh("ReflectionProbe", "primitive:sphere", "material:garage/reflection", (0, 6, 0), (0.5, 0.5, 0.5)),
        ground,
        # From behind the camera's first view (the car's front left), so the faces on show are lit.
        {"name": "Sun", "rotation": [45, 150, 0],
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
    camera_components = profile.camera_components(ORBIT_DISTANCE)
    env = garage_environment()
    # The reflection object belongs to garages 2 and 3; garage 1 shows first.
    env["children"][len(GARAGES)]["active"] = False
    return {"objects": [
        # The car's front left from the orbit's distance, looking at the car's place.
        {"name": "Main Camera1", "tag": "MainCamera", "position": [-4.99, 1.99, 5.94], "rotation": [14, 140, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 45}}] + camera_components +
                       [{"type": "CarSelect", "fields": select}]},
        {"name": "CustmizeTool", "components": [{"type": "CustomStore", "fields": store}]},
        {"name": CAR_PLACE, "position": [0, 0.05, 0]},
        env,
        canvas(),
    ]}


# --------------------------------------------------------------------------- writing

def main():
    for name, data in shaders().items():
        scenelib.write_json(f"assets/shaders/{name}.json", data)
    for name, data in materials().items():
        scenelib.write_json(f"assets/materials/{name}.json", data)
    scenelib.write_bytes("assets/textures/cars/body_base.png", png(4, 4, lambda x, y: (255, 255, 255, 255)))
    for name in STICKERS:
        picture = png(64, 64, sticker_pixel(name))
        scenelib.write_bytes(f"assets/textures/stickers/{name}.png", picture)
        scenelib.write_bytes(f"assets/sprites/stickers/{name}.png", picture)  # on the sticker buttons
    for name in ("coin", "gem", "fuel"):
        scenelib.write_bytes(f"assets/sprites/icons/{name}.png", png(48, 48, icon_pixel(name)))
    for i in range(len(CARS)):
        scenelib.write_json(f"assets/templates/cars/car{i}.json", car_template(i))
    for k, (name, _, _) in enumerate(RIMS):
        scenelib.write_json(f"assets/templates/rims/{name}.json", rim_template(k))
    for k, (name, _, _, _) in enumerate(SPOILERS):
        scenelib.write_json(f"assets/templates/spoilers/{name}.json", spoiler_template(k))
    # The body models, the tyre and the unit cylinders for the hubs, the rims' parts and the turntable.
    car_models.write_all()
    scenelib.write_json("assets/anims/garage_popup.json", popup_clip())
    scenelib.write_json("assets/scenes/menu/garage.json", garage_scene())


if __name__ == "__main__":
    main()
