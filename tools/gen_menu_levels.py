#!/usr/bin/env python3
"""Writes assets/scenes/menu/levels.json: the menu's level lists, city buttons, adverts and fortune wheel.

Run from anywhere: python3 tools/gen_menu_levels.py. The output is committed; edit this script, not the file.
"""
import json
import math

import scenelib  # tools/: the folder of the running script
import wheel_face

LEVELS = 60
TRACKS = ["Track1", "Track2", "Track3"]
# Time limit in seconds of the first level on each track; later rounds on the same track get 1 s less each.
TRACK_TIME = {"Track1": 120.0, "Track2": 130.0, "Track3": 140.0}
COLUMNS = 10
ROWS = LEVELS // COLUMNS
# The level screen at 1280 x 720: the two lists side by side, each a 10 x 6 grid; the header (balances,
# experience, profile) stays visible above the screen's backdrop.
CELL_W, CELL_H = 60, 74  # pixels between button centres
BUTTON_W, BUTTON_H = 54, 68
LIST_X = {"RaceLevels": -320, "TimeLevels": 320}  # list centres from the screen's centre
LIST_Y = -22
TITLE_Y = 234
CITY_Y = -302
HEADER_HEIGHT = 92  # the strip at the top that the screen leaves to the header
COIN_COLOUR = [1, 0.82, 0.2, 1]
XP_COLOUR = [0.55, 0.85, 1, 1]
WHITE = [1, 1, 1, 1]

ROOT = "LevelSelect"
LOADER = "LevelLoader#LoadingScreenLoader"
OUT_GAS = ROOT + "/OutGas"


def rect(anchor, position, size):
    return {"anchor": anchor, "position": position, "size": size}


def text(name, value, position, size=(90, 24), font=16, active=True, colour=None):
    fields = {"text": value, "fontSize": font}
    if colour:
        fields["color"] = colour
    obj = {"name": name, "rect": rect([0.5, 0.5], list(position), list(size)),
           "components": [{"type": "Text", "fields": fields}]}
    if not active:
        obj["active"] = False
    return obj


def level_time(n):
    track = TRACKS[(n - 1) % len(TRACKS)]
    return TRACK_TIME[track] - (n - 1) // len(TRACKS)


def level_button(list_name, mode, n):
    path = f"{ROOT}/{list_name}/{n}"
    first = n == 1
    column, row = (n - 1) % COLUMNS, (n - 1) // COLUMNS
    button = {
        "name": str(n),
        "rect": rect([0, 1], [CELL_W // 2 + column * CELL_W, -CELL_H // 2 - row * CELL_H], [BUTTON_W, BUTTON_H]),
        "components": [
            image([0.2, 0.42, 0.8, 1] if mode == "Race" else [0.55, 0.3, 0.75, 1]),
            {"type": "Button", "fields": {"interactable": first}},
            {"type": "LevelsLockControl", "fields": {
                "Lock": path + "/Lock",
                "Win": path + "/Win",
                "OutGas": OUT_GAS,
                "lvlname": TRACKS[(n - 1) % len(TRACKS)],
                "GameMode": mode,
                "time": level_time(n),
                "lsm": LOADER,
            }},
        ],
        # Children 3 and 4 are the reward labels (coins, experience) that the button's set-up fills in.
        "children": [
            {"name": "Lock", "active": not first, "rect": rect([0.5, 0.5], [0, 0], [BUTTON_W, BUTTON_H]),
             "components": [image([0.02, 0.02, 0.05, 0.55], False)]},
            {"name": "Win", "active": False, "rect": rect([1, 1], [-9, -9], [14, 14]),
             "components": [image([1, 0.8, 0.1, 1], False)]},
            text("Number", str(n), (0, 14), (50, 26), font=22, colour=WHITE),
            text("Coins", "", (0, -9), (50, 14), font=12, colour=COIN_COLOUR),
            text("Xp", "", (0, -23), (50, 14), font=12, colour=XP_COLOUR),
        ],
    }
    if mode == "Time":
        button["tag"] = "TimeTrail"
    return button


def level_list(name, mode):
    return {"name": name, "rect": rect([0.5, 0.5], [LIST_X[name], LIST_Y], [COLUMNS * CELL_W, ROWS * CELL_H]),
            "children": [level_button(name, mode, n) for n in range(1, LEVELS + 1)]}


def button(name, position, size=(220, 80), interactable=True, on_click=None, children=None, active=True,
           colour=None, anchor=(0.5, 0.5)):
    fields = {"interactable": interactable}
    if on_click:
        fields["onClick"] = on_click
    obj = {"name": name, "rect": rect(list(anchor), list(position), list(size)),
           "components": ([image(colour)] if colour else []) + [{"type": "Button", "fields": fields}]}
    if children:
        obj["children"] = children
    if not active:
        obj["active"] = False
    return obj


def level_select():
    """The level screen: hidden at start, opened by the garage's start button (after the car's final
    dressing) in place of the garage's main panel, closed again by its back button."""
    manager = ROOT + "/LevelSelectManager#LevelSelectManager"
    race_x, time_x = LIST_X["RaceLevels"], LIST_X["TimeLevels"]
    return {
        "name": ROOT,
        "active": False,
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        # Escape (or the pad's B) goes back to the garage as the back button does.
        "components": [{"type": "ActiveSwitch"},
                       {"type": "Dialog", "fields": {"modal": False, "closeButton": ROOT + "/Back#Button"}}],
        "children": [
            # Takes the taps meant for the garage underneath, across the whole width (on a screen wider than
            # 16:9 the advert column beside the lists is covered too).
            {"name": "Backdrop", "rect": {"anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
                                          "position": [0, -HEADER_HEIGHT / 2], "size": [0, 720 - HEADER_HEIGHT]},
             "components": [image([0.05, 0.06, 0.09, 0.97])]},
            button("Back", (-565, TITLE_Y), (110, 44), colour=[0.3, 0.32, 0.38, 1],
                   on_click=[{"target": ROOT + "#ActiveSwitch", "method": "Hide"},
                             {"target": "Canvas/MainPanel#ActiveSwitch", "method": "Show"}],
                   children=[text("Label", "< BACK", (0, 0), (100, 36), 18, colour=WHITE)]),
            text("RaceTitle", "RACE", (race_x, TITLE_Y), (200, 36), 24, colour=WHITE),
            text("RaceDone", "completed", (race_x + 160, TITLE_Y - 2), (120, 30), 14, colour=[0.7, 0.72, 0.78, 1]),
            text("CarrierPer", "0%", (race_x + 250, TITLE_Y), (80, 36), 24, colour=COIN_COLOUR),
            text("TimeTitle", "TIME TRIAL", (time_x, TITLE_Y), (200, 36), 24, colour=WHITE),
            text("TimeDone", "completed", (time_x + 160, TITLE_Y - 2), (120, 30), 14, colour=[0.7, 0.72, 0.78, 1]),
            text("TimePer", "0%", (time_x + 250, TITLE_Y), (80, 36), 24, colour=COIN_COLOUR),
            level_list("RaceLevels", "Race"),
            level_list("TimeLevels", "Time"),
            text("CityTitle", "FREE DRIVE", (-450, CITY_Y), (200, 36), 20, colour=WHITE),
            button("DayRace", (-230, CITY_Y), (220, 64), interactable=False, colour=[0.95, 0.65, 0.15, 1],
                   on_click=[{"target": manager, "method": "LoadDay"}],
                   children=[text("Label", "CITY BY DAY", (0, 8), (200, 30), 20, colour=WHITE)]),
            {"name": "DayRaceLock", "rect": rect([0.5, 0.5], [-230, CITY_Y], [220, 64]),
             "components": [image([0.02, 0.02, 0.05, 0.55], False)],
             "children": [text("Label", "from level 10", (0, -18), (200, 22), 14, colour=[0.95, 0.95, 1, 1])]},
            button("NightRace", (0, CITY_Y), (220, 64), colour=[0.15, 0.2, 0.5, 1],
                   on_click=[{"target": manager, "method": "LoadNight"}],
                   children=[text("Label", "CITY BY NIGHT", (0, 0), (200, 40), 20, colour=WHITE)]),
            # The pursuit kit's scene, behind the loading screen like the others.
            button("PursuitButton", (230, CITY_Y), (220, 64), colour=[0.5, 0.12, 0.14, 1],
                   on_click=[{"target": LOADER, "method": "LoadScene", "arg": "Pursuit"}],
                   children=[text("Label", "PURSUIT", (0, 0), (200, 40), 20, colour=WHITE)]),
            text("Legend", "a win pays", (480, CITY_Y + 12), (160, 22), 14, colour=[0.7, 0.72, 0.78, 1]),
            text("LegendCoins", "1000 coins", (440, CITY_Y - 12), (100, 22), 14, colour=COIN_COLOUR),
            text("LegendXp", "800 XP", (530, CITY_Y - 12), (80, 22), 14, colour=XP_COLOUR),
            # Drawn after the lists so that it covers them.
            {"name": "OutGas", "active": False, "rect": rect([0.5, 0.5], [0, 0], [600, 300]),
             "components": [image([0.1, 0.1, 0.12, 1]), {"type": "ActiveSwitch"},
                            {"type": "Dialog", "fields": {"closeButton": OUT_GAS + "/Close#Button"}}],
             "children": [text("Message", "Out of fuel", (0, 70), (500, 50), 28, colour=WHITE),
                          text("Hint", "A level takes 2 fuel: watch the fuel advert in the garage.", (0, 20),
                               (540, 30), 16, colour=[0.8, 0.8, 0.85, 1]),
                          button("Close", (0, -80), (200, 60), colour=[0.2, 0.42, 0.8, 1],
                                 on_click=[{"target": OUT_GAS + "#ActiveSwitch", "method": "Hide"}],
                                 children=[text("Label", "OK", (0, 0), (180, 40), 22, colour=WHITE)])]},
            {"name": "LevelSelectManager", "components": [{"type": "LevelSelectManager", "fields": {
                "DayRace": ROOT + "/DayRace#Button",
                "NightRace": ROOT + "/NightRace#Button",
                "DayRaceLock": ROOT + "/DayRaceLock",
                "CarrierPer": ROOT + "/CarrierPer#Text",
                "TimePer": ROOT + "/TimePer#Text",
                "lsm": LOADER,
            }}]},
        ],
    }


ADVERTS = "Adverts"
COLUMN_X = 91  # screen x of the advert column's centre


def at(x, y):
    """The offset from the screen's centre of the point x, y counted from the top-left corner."""
    return [x - 640, 360 - y]


def from_left(x, y):
    """The offset from the middle of the screen's left edge of the point x, y of the 1280 x 720 layout: the
    advert column keeps to the left edge on a screen wider than 16:9."""
    return [x, 360 - y]


LEFT_EDGE = [0, 0.5]

WHEEL = ADVERTS + "/FortuneWheel"
WALLET = "CustmizeTool#CustomStore"  # the garage's shop, in menu/garage.json


def image(color, touch=True):
    return {"type": "Image", "fields": {"color": color, "raycastTarget": touch}}


def fortune_wheel():
    # "Fort" = 1 lands on the 150-coin sector, 2 on the 50-coin one (see assets/anims/fortune_land_*.json).
    return {
        "name": "FortuneWheel",
        "rect": rect(LEFT_EDGE, from_left(COLUMN_X, 178), [140, 140]),
        "components": [
            {"type": "Animator", "fields": {
                "parameters": [{"name": "Fort", "type": "Int"}],
                "states": [{"name": "Idle"},
                           {"name": "Land150", "clip": "anim:fortune_land_150"},
                           {"name": "Land50", "clip": "anim:fortune_land_50"}],
                "transitions": [
                    {"from": "Idle", "to": "Land150", "conditions": [{"parameter": "Fort", "mode": "Equals", "threshold": 1}]},
                    {"from": "Idle", "to": "Land50", "conditions": [{"parameter": "Fort", "mode": "Equals", "threshold": 2}]},
                ]}},
            {"type": "FortuneWheelQuorl", "fields": {"Anim": WHEEL + "#Animator", "Custom": WALLET}},
        ],
        "children": [
            {"name": "Disc", "rect": rect([0.5, 0.5], [0, 0], [132, 132]),
             "components": [{"type": "Image", "fields": {"sprite": "sprite:adverts/fortune_wheel", "raycastTarget": False}}]},
            {"name": "Pointer", "rect": rect([0.5, 1], [0, 2], [14, 22]), "components": [image([0.9, 0.1, 0.1, 1], False)]},
        ],
    }


def adverts():
    manager = ADVERTS + "/AdsManager#AdsManager"

    def ad_button(name, y, label, icon=None):
        children = [text("Label", label, (14 if icon else 0, 0), (110, 36), 20, colour=WHITE)]
        if icon:
            children.append({"name": "Icon", "rect": rect([0.5, 0.5], [-42, 0], [26, 26]),
                             "components": [{"type": "Image", "fields": {"sprite": f"sprite:icons/{icon}",
                                                                         "raycastTarget": False}}]})
        return button(name, from_left(COLUMN_X, y), (150, 46), colour=[0.16, 0.55, 0.3, 1], children=children,
                      anchor=LEFT_EDGE)

    return {
        "name": ADVERTS,
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        "children": [
            # A column along the garage's left edge: the wheel and its spin, then coins and fuel.
            fortune_wheel(),
            ad_button("AdFortune", 280, "SPIN"),
            ad_button("AdCoin", 336, "+100", "coin"),
            ad_button("AdGas", 392, "+2", "fuel"),
            # The hidden developer control: an invisible touch area under the column, clear of the other
            # controls.
            {"name": "Ctegn", "rect": rect(LEFT_EDGE, from_left(COLUMN_X, 470), [60, 60]),
             "components": [image([1, 1, 1, 0]),
                            {"type": "Button", "fields": {"onClick": [{"target": manager, "method": "Ctegn"}]}}]},
            {"name": "AdsManager", "components": [{"type": "AdsManager", "fields": {
                "Coin": ADVERTS + "/AdCoin#Button",
                "Gas": ADVERTS + "/AdGas#Button",
                "Fortune": ADVERTS + "/AdFortune#Button",
                "CustomStore": WALLET,
                "fortuneWheelQuorl": WHEEL + "#FortuneWheelQuorl",
            }}]},
        ],
    }


def scene():
    return {"objects": [
        {"name": "LevelLoader", "components": [{"type": "LoadingScreenLoader"}]},
        adverts(),
        # After the adverts, so that the level screen is drawn over the garage's corner of them.
        level_select(),
    ]}


def dump(value, indent=0, width=140):
    """JSON with every value that fits on a line kept on one line."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k, ensure_ascii=False)}: {dump(v, indent + 2, width)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dump(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def main():
    out = scenelib.write_json("assets/scenes/menu/levels.json", scene(), dumps=dump)
    scenelib.write_bytes("assets/sprites/adverts/fortune_wheel.png", wheel_face.wheel_png())
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
