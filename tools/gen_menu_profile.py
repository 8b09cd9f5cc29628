#!/usr/bin/env python3
"""Writes assets/scenes/menu/profile.json (the menu's experience bar, profile panel and settings panel), the
level-up clip assets/anims/xp_levelup.json and the avatar pictures assets/sprites/avatar<N>.png.

Run from anywhere: python3 tools/gen_menu_profile.py. The output is committed; edit this script, not the
files (and the test scene tests/data/assets/scenes/ProfileStandIn.json). The components that sit on objects of the garage's file ("Canvas", "Main Camera1") come from
canvas_components() and camera_components(), which tools/gen_menu_garage.py appends to those objects.
"""
import math

import scenelib  # tools/: the folder of the running script

AVATARS = 6
AVATAR_PIXELS = 64
# Background and figure colours of the avatars, RGB 0..255.
AVATAR_COLOURS = [
    ((52, 101, 164), (238, 238, 236)),
    ((204, 0, 0), (252, 233, 79)),
    ((78, 154, 6), (238, 238, 236)),
    ((117, 80, 123), (252, 175, 62)),
    ((46, 52, 54), (114, 159, 207)),
    ((193, 125, 17), (46, 52, 54)),
]

XP = "XPBar"
PROFILE = "Profile"
SETTINGS = "Settings"
SETTING = f"{SETTINGS}/Panel#Setting"
PROFILE_SETTING = "Canvas#ProfileSetting"
WALLET = "CustmizeTool#CustomStore"
# The garage's main panel, whose absence (another panel in its place) raises the header cover.
MAIN_PANEL = "Canvas/MainPanel"
# The car the garage cameras circle: the point where the garage shows its car.
ORBIT_TARGET = "CarPlace"


def rect(anchor, position, size):
    return {"anchor": list(anchor), "position": list(position), "size": list(size)}


WHITE = [1, 1, 1, 1]
DARK_TEXT = [0.08, 0.08, 0.1, 1]
BUTTON = [0.22, 0.25, 0.32, 0.95]
PILL = [0.06, 0.07, 0.1, 0.78]  # the header's backgrounds
GOLD = [0.96, 0.72, 0.16, 1]
MUTED = [0.72, 0.74, 0.8, 1]
PANEL = [0.1, 0.11, 0.15, 1.0]  # opaque: a panel over another shows nothing of it


# A root that fills the screen: the header and the settings button keep their corners at any window shape.
SCALER = {"type": "CanvasScaler", "fields": {"referenceResolution": [1280, 720]}}


def text(name, value, position, size=(120, 30), font=16, anchor=(0.5, 0.5), colour=WHITE):
    return {"name": name, "rect": rect(anchor, position, size),
            "components": [{"type": "Text", "fields": {"text": value, "fontSize": font, "color": colour}}]}


def button(name, position, size, calls, children=None, extra=None, anchor=(0.5, 0.5), colour=BUTTON):
    obj = {"name": name, "rect": rect(anchor, position, size),
           "components": [{"type": "Image", "fields": {"color": colour}},
                          {"type": "Button", "fields": {"onClick": calls}}] + (extra or [])}
    if children:
        obj["children"] = children
    return obj


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def image(name, position, size, sprite=None, raycast=False):
    fields = {"raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprite
    return {"name": name, "rect": rect((0.5, 0.5), position, size),
            "components": [{"type": "Image", "fields": fields}]}


# --------------------------------------------------------------------------- experience bar

def xp_bar():
    # Between the profile header (left) and the balances (right) at the top of the screen.
    return {
        "name": XP,
        "rect": rect((0, 1), (511, -38), (390, 52)),
        "components": [
            {"type": "Image", "fields": {"color": PILL, "raycastTarget": False}},
            {"type": "XPLevelSystem", "fields": {
                "XProgress": f"{XP}/Bar#ProgressBar",
                "Leveltext": f"{XP}/Level#Text",
                "XPtext": f"{XP}/XPText#Text",
                "lvltxt2": f"{PROFILE}/Panel/Level#Text",
                "Anim": f"{XP}#Animator",
                "CustomStore": WALLET,
            }},
            {"type": "Animator", "fields": {
                "parameters": [{"name": "pplay", "type": "Trigger"}],
                "states": [{"name": "Idle"}, {"name": "LevelUp", "clip": "anim:xp_levelup"}],
                "defaultState": "Idle",
                "transitions": [
                    {"from": "Any", "to": "LevelUp", "conditions": [{"parameter": "pplay", "mode": "If"}],
                     "canTransitionToSelf": True},
                    {"from": "LevelUp", "to": "Idle", "hasExitTime": True, "exitTime": 1},
                ],
            }},
        ],
        "children": [
            {"name": "Level", "rect": rect((0.5, 0.5), (-167, 0), (44, 44)),
             "components": [{"type": "Image", "fields": {"color": GOLD, "raycastTarget": False}},
                            {"type": "Text", "fields": {"text": "0", "fontSize": 24, "color": DARK_TEXT}}]},
            {"name": "Bar", "rect": rect((0.5, 0.5), (14, 8), (300, 14)),
             "components": [{"type": "Image", "fields": {"type": "Filled", "fillAmount": 0}},
                            {"type": "ProgressBar", "fields": {"animationSpeed": 0.5}}]},
            {"name": "XPText", "rect": rect((0.5, 0.5), (-16, -13), (200, 18)),
             "components": [
                 {"type": "Text", "fields": {"text": "0/2000", "fontSize": 13, "color": WHITE}},
                 # The bar's value-text view: the animated figure, in its own label so that it never
                 # overwrites the gathered/needed text above it.
                 {"type": "ProgressBarText", "fields": {"bar": f"{XP}/Bar#ProgressBar",
                                                        "label": f"{XP}/XPText/Value#Text",
                                                        "maxValue": 2000}}],
             "children": [text("Value", "0", (140, 0), size=(60, 18), font=12, colour=GOLD)]},
        ],
    }


def levelup_clip():
    # A short pulse of the level number.
    return {"length": 0.6,
            "tracks": [{"path": "Level", "property": "scale",
                        "keys": [[0, 1, 1, 1], [0.3, 1.4, 1.4, 1], [0.6, 1, 1, 1]]}]}


# --------------------------------------------------------------------------- profile

def avatar_sprite(i):
    return f"sprite:avatar{i}"


def profile():
    pics = [button(str(i), (-200 + i * 80, 40), (70, 70), [call(PROFILE_SETTING, "PicChooser", i)])
            for i in range(AVATARS)]
    for i, pic in enumerate(pics):
        pic["components"][0]["fields"] = {"sprite": avatar_sprite(i)}
    panel = {
        "name": "Panel", "active": False, "rect": rect((0.5, 0.5), (0, 0), (600, 420)),
        "components": [{"type": "Image", "fields": {"color": PANEL}},
                       {"type": "ActiveSwitch", "fields": {}},
                       {"type": "Dialog", "fields": {"closeButton": f"{PROFILE}/Panel/Close#Button"}}],
        "children": [
            image("Avatar", (-220, 150), (90, 90), sprite=avatar_sprite(0)),
            text("Name", "", (-60, 165), size=(220, 30), font=20),
            text("Level", "0", (-60, 130), size=(220, 26), colour=GOLD),
            {"name": "Pics", "rect": rect((0.5, 0.5), (0, 0), (560, 90)), "children": pics},
            {"name": "NameEnter", "rect": rect((0.5, 0.5), (-50, -90), (300, 44)),
             "components": [{"type": "Image", "fields": {}},
                            {"type": "InputField", "fields": {"characterLimit": 16,
                                                              "textComponent": f"{PROFILE}/Panel/NameEnter/Text#Text"}}],
             "children": [text("Text", "", (0, 0), size=(280, 40), font=18, colour=DARK_TEXT)]},
            button("Confirm", (170, -90), (120, 44), [call(PROFILE_SETTING, "UserChooser")],
                   children=[text("Label", "OK", (0, 0))]),
            button("Close", (270, 180), (44, 44), [call(f"{PROFILE}/Panel#ActiveSwitch", "Hide")],
                   children=[text("Label", "X", (0, 0), size=(40, 40))]),
            text("LevelLabel", "LEVEL", (-150, 130), size=(60, 26), font=14, colour=MUTED),
            text("NameLabel", "Your name", (-120, -58), size=(200, 22), font=14, colour=MUTED),
        ],
    }
    header = button("Header", (156, -38), (280, 56), [call(f"{PROFILE}/Panel#ActiveSwitch", "Show")],
                    anchor=(0, 1), colour=PILL, children=[
                        image("Avatar", (-112, 0), (46, 46), sprite=avatar_sprite(0)),
                        text("Name", "", (26, 0), size=(210, 30), font=18),
                    ])
    blocker = {"name": "HeaderBlocker", "active": False, "rect": rect((0.5, 1), (0, -60), (1280, 120)),
               "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0], "raycastTarget": True}}]}
    return {"name": PROFILE, "rect": rect((0.5, 0.5), (0, 0), (1280, 720)), "components": [SCALER],
            "children": [header, blocker, panel]}


def canvas_components():
    """The profile component of the menu's "Canvas" (the garage's first run puts the guest name into its
    `Username`)."""
    return [{"type": "ProfileSetting", "fields": {
        "Pics": [f"{PROFILE}/Panel/Pics/{i}#Image" for i in range(AVATARS)],
        "ProfilePic": f"{PROFILE}/Header/Avatar#Image",
        "ProfilePic2": f"{PROFILE}/Panel/Avatar#Image",
        "Username": f"{PROFILE}/Header/Name#Text",
        "Username2": f"{PROFILE}/Panel/Name#Text",
        "UsernameEnter": f"{PROFILE}/Panel/NameEnter#InputField",
        "HeaderBlocker": f"{PROFILE}/HeaderBlocker",
        "MainPanel": MAIN_PANEL,
    }}]


# --------------------------------------------------------------------------- settings

QUALITY = [("Low", "Low", "G1"), ("Medium", "Med", "G2"), ("High", "High", "G3")]


def toggle(name, position, handler, label):
    """A switch with its caption inside it, beside its box: a click anywhere on it flips it."""
    return {"name": name, "rect": rect((0.5, 0.5), position, (190, 36)),
            "components": [{"type": "Toggle", "fields": {"onValueChanged": [call(SETTING, handler)]}}],
            "children": [text("Label", label, (10, 0), size=(130, 36), font=15)]}


def volume(name, position, handler, value=1):
    return {"name": name, "rect": rect((0.5, 0.5), position, (300, 28)),
            "components": [{"type": "Slider", "fields": {
                "minValue": 0, "maxValue": 1, "value": value, "onValueChanged": [call(SETTING, handler)]}}]}


# The drive's actions whose keys the controls panel shows and changes, in its two columns.
BOUND_ACTIONS = [("Throttle", "Throttle"), ("Brake", "Brake"), ("Steer Left", "Steer left"),
                 ("Steer Right", "Steer right"), ("Handbrake", "Handbrake"), ("Nitro", "Nitro"),
                 ("Camera", "Camera"), ("LookBack", "Look back"), ("Recover", "Recover"), ("Pause", "Pause")]


def controls_panel():
    """The keyboard's keys for the drive: a click on a key's button, then the new key (Escape keeps it)."""
    path = f"{SETTINGS}/Panel/Controls"
    rows = []
    for i, (action, caption) in enumerate(BOUND_ACTIONS):
        x = -150 if i < 5 else 150
        y = 130 - 60 * (i % 5)
        key = f"Key{action.replace(' ', '')}"
        rows.append(text(f"{key}Label", caption, (x - 60, y), size=(150, 30), font=15, colour=MUTED))
        rows.append(button(key, (x + 70, y), (110, 44), [call(f"{path}/{key}#BindingButton", "Capture")],
                           extra=[{"type": "BindingButton", "fields": {"action": action,
                                                                       "label": f"{path}/{key}/Label#Text"}}],
                           children=[text("Label", "", (0, 0), size=(110, 40), font=15)]))
    return {"name": "Controls", "active": False, "rect": rect((0.5, 0.5), (0, 0), (640, 480)),
            "components": [{"type": "Image", "fields": {"color": PANEL}},
                           {"type": "ActiveSwitch", "fields": {}},
                           {"type": "Dialog", "fields": {"closeButton": f"{path}/Back#Button"}}],
            "children": [text("Title", "CONTROLS", (0, 200), size=(300, 36), font=24)] + rows + [
                button("Back", (0, -190), (200, 52), [call(f"{path}#ActiveSwitch", "Hide")],
                       children=[text("Label", "BACK", (0, 0))])]}


def settings():
    choices = []
    for i, (name, handler, _) in enumerate(QUALITY):
        choices.append(button(name, (-160 + i * 160, 0), (140, 50), [call(SETTING, handler)],
                              extra=[{"type": "Toggle", "fields": {"group": f"{SETTINGS}/Panel/Quality#ToggleGroup"}}],
                              children=[text("Label", name, (0, 0))]))
    panel_path = f"{SETTINGS}/Panel"
    panel = {
        "name": "Panel", "active": False, "rect": rect((0.5, 0.5), (0, 0), (640, 620)),
        "components": [
            {"type": "Image", "fields": {"color": PANEL}},
            {"type": "Setting", "fields": {
                "Volume": f"{panel_path}/Volume#Slider",
                "Version": f"{panel_path}/Version#Text",
                **{g: f"{panel_path}/Quality/{name}#Toggle" for name, _, g in QUALITY},
                "MusicVolume": f"{panel_path}/Music#Slider",
                "EffectsVolume": f"{panel_path}/Effects#Slider",
                "Fullscreen": f"{panel_path}/Fullscreen#Toggle",
                "VSync": f"{panel_path}/VSync#Toggle",
                "Resolution": f"{panel_path}/Resolution/Size#Text",
            }},
            {"type": "ActiveSwitch", "fields": {}},
            {"type": "Dialog", "fields": {"closeButton": f"{panel_path}/Close#Button"}},
        ],
        "children": [
            {"name": "Quality", "rect": rect((0.5, 0.5), (0, 180), (520, 60)),
             "components": [{"type": "ToggleGroup", "fields": {"allowSwitchOff": False}}],
             "children": choices},
            volume("Volume", (60, 115), "AudioSetup"),
            volume("Music", (60, 70), "MusicSetup"),
            volume("Effects", (60, 25), "EffectsSetup"),
            {"name": "Resolution", "rect": rect((0.5, 0.5), (60, -30), (300, 44)), "children": [
                button("Prev", (-125, 0), (44, 44), [call(SETTING, "PrevResolution")],
                       children=[text("Label", "<", (0, 0), size=(40, 40))]),
                text("Size", "", (0, 0), size=(200, 40), font=17),
                button("Next", (125, 0), (44, 44), [call(SETTING, "NextResolution")],
                       children=[text("Label", ">", (0, 0), size=(40, 40))])]},
            toggle("Fullscreen", (-150, -90), "FullscreenSetup", "Fullscreen"),
            toggle("VSync", (150, -90), "VSyncSetup", "Vsync"),
            button("OpenControls", (0, -155), (240, 50), [call(f"{panel_path}/Controls#ActiveSwitch", "Show")],
                   children=[text("Label", "CONTROLS", (0, 0), size=(220, 40))]),
            text("Version", "", (220, -280), size=(160, 24), font=12),
            button("Close", (290, 280), (44, 44), [call(f"{panel_path}#ActiveSwitch", "Hide")],
                   children=[text("Label", "X", (0, 0), size=(40, 40))]),
            text("Title", "SETTINGS", (-190, 280), size=(200, 36), font=24),
            text("QualityLabel", "Graphics", (-190, 225), size=(200, 24), font=15, colour=MUTED),
            text("VolumeLabel", "Volume", (-200, 115), size=(140, 24), font=15, colour=MUTED),
            text("MusicLabel", "Music", (-200, 70), size=(140, 24), font=15, colour=MUTED),
            text("EffectsLabel", "Effects", (-200, 25), size=(140, 24), font=15, colour=MUTED),
            text("ResolutionLabel", "Window", (-200, -30), size=(140, 24), font=15, colour=MUTED),
            controls_panel(),
        ],
    }
    opener = button("Open", (-44, -38), (52, 52), [call(f"{SETTINGS}/Panel#ActiveSwitch", "Show")],
                    anchor=(1, 1), colour=PILL,
                    children=[image("Icon", (0, 0), (40, 40), sprite="sprite:icons/settings")])
    return {"name": SETTINGS, "rect": rect((0.5, 0.5), (0, 0), (1280, 720)), "components": [SCALER],
            "children": [opener, panel]}


# --------------------------------------------------------------------------- garage cameras

def camera_components(distance=6.5):
    """The orbit cameras of "Main Camera1" and the selector between them. The touch camera starts switched
    off: on a desktop the pointer camera runs, on Android the selector swaps them."""
    return [
        {"type": "CameraOrbit", "fields": {"target": ORBIT_TARGET, "distance": distance, "yMinLimit": 2,
                                            "yMaxLimit": 60}},
        {"type": "CameraTargetOrientationScript", "enabled": False, "fields": {"target": ORBIT_TARGET}},
        {"type": "OrbitEditorChecker", "fields": {"EditorCam": "Main Camera1#CameraOrbit",
                                                   "AndroidCam": "Main Camera1#CameraTargetOrientationScript"}},
    ]


# --------------------------------------------------------------------------- pictures

def png(width, height, rows, alpha=False):
    return scenelib.png(width, height, rows, alpha)


def avatar_png(i):
    n = AVATAR_PIXELS
    back, fore = AVATAR_COLOURS[i % len(AVATAR_COLOURS)]
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            # A head and shoulders: a circle above a half disc.
            hx, hy = x - n / 2, y - n * 0.38
            sx, sy = x - n / 2, y - n * 1.02
            inside = hx * hx + hy * hy < (n * 0.18) ** 2 or sx * sx + sy * sy < (n * 0.38) ** 2
            row.extend(fore if inside else back)
        rows.append(row)
    return png(n, n, rows)


def gear_png(n=48):
    """The settings button's gear: white, on transparent."""
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            u, v = x - (n - 1) / 2, y - (n - 1) / 2
            r, a = math.hypot(u, v), math.atan2(v, u)
            outer = n * (0.40 if math.cos(8 * a) > 0.3 else 0.31)
            row.extend((240, 240, 245, 255) if n * 0.13 < r < outer else (0, 0, 0, 0))
        rows.append(row)
    return png(n, n, rows, alpha=True)


def stand_in_scene():
    """A test scene of this file's objects with small stand-ins for the garage's "CustmizeTool", "Canvas"
    and "Main Camera1", so that the profile, settings, experience bar and cameras are tested on their own. The menu's objects
    are the same as in the menu's file."""
    return {"scene": "ProfileStandIn", "objects": [
        {"name": "CustmizeTool", "components": [{"type": "CustomStore", "fields": {}}]},
        {"name": "Canvas", "components": canvas_components(),
         "children": [{"name": "MainPanel", "rect": rect((0.5, 0.5), (0, 0), (1280, 720))}]},
        {"name": ORBIT_TARGET, "position": [0, 0, 0]},
        {"name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "audio:test_tone",
                                                                             "loop": True}}]},
        {"name": "Main Camera1", "tag": "MainCamera", "position": [0, 2, -6], "rotation": [15, 0, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 45}}] + camera_components()},
    ] + menu_objects()}


def menu_objects():
    # The profile after the settings, so that its header cover lies over the settings button too.
    return [xp_bar(), settings(), profile()]


def main():
    scenelib.write_json("assets/scenes/menu/profile.json", {"objects": menu_objects()})
    scenelib.write_json("tests/data/assets/scenes/ProfileStandIn.json", stand_in_scene())
    scenelib.write_json("assets/anims/xp_levelup.json", levelup_clip())
    scenelib.write_bytes("assets/sprites/icons/settings.png", gear_png())
    for i in range(AVATARS):
        scenelib.write_bytes(f"assets/sprites/avatar{i}.png", avatar_png(i))


if __name__ == "__main__":
    main()
