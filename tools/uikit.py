"""Widgets the drive scenes' generators share: the pause menu with its settings panel, and the markers that
hide the touch-only controls on the desktop. Scene data as the other generators write it (rects in the
1280 x 720 reference, references as paths)."""

WHITE = [1, 1, 1, 1]
MUTED = [0.75, 0.78, 0.85, 1]
DIM = [0, 0, 0, 0.55]
BOX = [0.08, 0.09, 0.13, 0.96]
FACE = [0.2, 0.24, 0.33, 1]
BLUE = [0.16, 0.43, 0.8, 1]
RED = [0.62, 0.16, 0.16, 1]

PAUSE = "PauseMenu"
PAUSE_MENU = f"{PAUSE}#PauseMenu"
PANEL = f"{PAUSE}/Panel"
SETTINGS = f"{PANEL}/Settings"


def rect(anchor, position, size):
    return {"anchor": list(anchor), "position": list(position), "size": list(size)}


def stretch():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def text(name, value, position, size=(300, 36), font=20, colour=WHITE):
    return {"name": name, "rect": rect((0.5, 0.5), position, size),
            "components": [{"type": "Text", "fields": {"text": value, "fontSize": font, "color": colour}}]}


def button(name, position, size, calls, label, colour=FACE, font=22):
    return {"name": name, "rect": rect((0.5, 0.5), position, size),
            "components": [{"type": "Image", "fields": {"color": colour}},
                           {"type": "Button", "fields": {"onClick": calls}}],
            "children": [text("Label", label, (0, 0), size, font)]}


def slider(name, position, handler):
    return {"name": name, "rect": rect((0.5, 0.5), position, (300, 28)),
            "components": [{"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 1,
                                                         "onValueChanged": [call(f"{SETTINGS}#Setting", handler)]}}]}


def toggle(name, position, handler, label):
    """A toggle with its caption inside: a click anywhere on it switches it."""
    return {"name": name, "rect": rect((0.5, 0.5), position, (300, 36)),
            "components": [{"type": "Toggle", "fields": {"onValueChanged": [call(f"{SETTINGS}#Setting", handler)]}}],
            "children": [text("Label", label, (20, 0), (260, 36), 18)]}


def settings_panel():
    """Music and effects volumes, fullscreen and vsync, over the pause menu; Back (or Escape) returns."""
    setting = {"type": "Setting", "fields": {
        "MusicVolume": f"{SETTINGS}/Music#Slider", "EffectsVolume": f"{SETTINGS}/Effects#Slider",
        "Fullscreen": f"{SETTINGS}/Fullscreen#Toggle", "VSync": f"{SETTINGS}/VSync#Toggle"}}
    return {"name": "Settings", "active": False, "rect": rect((0.5, 0.5), (0, 0), (520, 420)),
            "components": [{"type": "Image", "fields": {"color": BOX}}, setting,
                           {"type": "Dialog", "fields": {"closeButton": f"{SETTINGS}/Back#Button"}},
                           {"type": "ActiveSwitch", "fields": {}}],
            "children": [
                text("Title", "SETTINGS", (0, 170), font=28),
                text("MusicLabel", "Music", (-160, 110), (140, 30), 18, MUTED),
                slider("Music", (70, 110), "MusicSetup"),
                text("EffectsLabel", "Effects", (-160, 55), (140, 30), 18, MUTED),
                slider("Effects", (70, 55), "EffectsSetup"),
                toggle("Fullscreen", (0, -10), "FullscreenSetup", "Fullscreen"),
                toggle("VSync", (0, -60), "VSyncSetup", "Wait for the display (vsync)"),
                button("Back", (0, -160), (200, 56), [call(f"{SETTINGS}#ActiveSwitch", "Hide")], "BACK"),
            ]}


def pause_menu(booster=None, camera=None, charges_fuel=True):
    """The pause menu of a drive scene, its Escape action and the drive's keyboard and pad buttons. `booster`
    and `camera` are the scene's BoosterSystem and CameraChanger, when it has them."""
    box = {"name": "Box", "rect": rect((0.5, 0.5), (0, 0), (440, 460)),
           "components": [{"type": "Image", "fields": {"color": BOX}}],
           "children": [
               text("Title", "PAUSED", (0, 180), font=32),
               button("Resume", (0, 100), (300, 60), [call(PAUSE_MENU, "Resume")], "RESUME", BLUE),
               button("Restart", (0, 25), (300, 60), [call(PAUSE_MENU, "Restart")], "RESTART"),
               button("Settings", (0, -50), (300, 60), [call(PAUSE_MENU, "Settings")], "SETTINGS"),
               button("Quit", (0, -125), (300, 60), [call(PAUSE_MENU, "Quit")], "QUIT TO MENU", RED),
               text("Message", "", (0, -185), (400, 30), 18, [1, 0.8, 0.3, 1]),
           ]}
    panel = {"name": "Panel", "active": False, "rect": stretch(),
             "components": [{"type": "Image", "fields": {"color": DIM}},
                            {"type": "Dialog", "fields": {"closeButton": f"{PANEL}/Box/Resume#Button"}}],
             "children": [box, settings_panel()]}
    controls = {"Pause": PAUSE_MENU}
    if booster:
        controls["Booster"] = booster
    if camera:
        controls["Camera"] = camera
    return {"name": PAUSE, "components": [
        {"type": "PauseMenu", "fields": {"Panel": PANEL, "SettingsPanel": f"{PANEL}/Settings",
                                         "Message": f"{PANEL}/Box/Message#Text", "ChargesFuel": charges_fuel}},
        {"type": "EscapeAction", "fields": {"onEscape": [call(PAUSE_MENU, "Open")]}},
        {"type": "DriveControls", "fields": controls}],
        "children": [panel]}


def mobile_only(obj):
    """Marks a touch-only control (pedals, steering pads, the tilt and touch switches) to hide on the desktop."""
    obj.setdefault("components", []).append({"type": "MobileOnly"})
    return obj
