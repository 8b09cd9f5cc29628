#!/usr/bin/env python3
"""Writes assets/scenes/menu/levels.json: the menu's level lists, city buttons, adverts and fortune wheel.

Run from anywhere: python3 tools/gen_menu_levels.py. The output is committed; edit this script, not the file.
"""
import json
import pathlib

LEVELS = 60
TRACKS = ["Track1", "Track2", "Track3"]
# Time limit in seconds of the first level on each track; later rounds on the same track get 1 s less each.
TRACK_TIME = {"Track1": 120.0, "Track2": 130.0, "Track3": 140.0}
COLUMNS = 10
ROWS = LEVELS // COLUMNS
CELL = 80  # pixels between button centres
LIST_X = {"RaceLevels": -430, "TimeLevels": 430}  # the two lists side by side

ROOT = "LevelSelect"
LOADER = "LevelLoader#LoadingScreenLoader"
OUT_GAS = ROOT + "/OutGas"


def rect(anchor, position, size):
    return {"anchor": anchor, "position": position, "size": size}


def text(name, value, position, size=(90, 24), font=16, active=True):
    obj = {"name": name, "rect": rect([0.5, 0.5], list(position), list(size)),
           "components": [{"type": "Text", "fields": {"text": value, "fontSize": font}}]}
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
        "rect": rect([0, 1], [CELL // 2 + column * CELL, -CELL // 2 - row * CELL], [CELL - 8, CELL - 8]),
        "components": [
            image([0.25, 0.45, 0.85, 1]),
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
        # Children 3 and 4 are the reward labels that the button's set-up fills in.
        "children": [
            {"name": "Lock", "active": not first, "rect": rect([0.5, 0.5], [0, 0], [CELL - 8, CELL - 8]),
             "components": [image([0, 0, 0, 0.6], False)]},
            {"name": "Win", "active": False, "rect": rect([1, 1], [-12, -12], [20, 20]),
             "components": [image([1, 0.8, 0.1, 1], False)]},
            text("Number", str(n), (0, 12), (60, 24), font=22),
            text("Coins", "", (0, -12), (60, 16), font=12),
            text("Xp", "", (0, -26), (60, 16), font=12),
        ],
    }
    if mode == "Time":
        button["tag"] = "TimeTrail"
    return button


def level_list(name, mode):
    return {"name": name, "rect": rect([0.5, 0.5], [LIST_X[name], 60], [COLUMNS * CELL, ROWS * CELL]),
            "children": [level_button(name, mode, n) for n in range(1, LEVELS + 1)]}


def button(name, position, size=(220, 80), interactable=True, on_click=None, children=None, active=True):
    fields = {"interactable": interactable}
    if on_click:
        fields["onClick"] = on_click
    obj = {"name": name, "rect": rect([0.5, 0.5], list(position), list(size)),
           "components": [{"type": "Button", "fields": fields}]}
    if children:
        obj["children"] = children
    if not active:
        obj["active"] = False
    return obj


def level_select():
    manager = ROOT + "/LevelSelectManager#LevelSelectManager"
    return {
        "name": ROOT,
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        "children": [
            level_list("RaceLevels", "Race"),
            level_list("TimeLevels", "Time"),
            text("CarrierPer", "0%", (LIST_X["RaceLevels"], 330), (120, 40), 24),
            text("TimePer", "0%", (LIST_X["TimeLevels"], 330), (120, 40), 24),
            button("DayRace", (-150, -260), interactable=False,
                   on_click=[{"target": manager, "method": "LoadDay"}],
                   children=[text("Label", "Day", (0, 0), (200, 40), 22)]),
            {"name": "DayRaceLock", "rect": rect([0.5, 0.5], [-150, -260], [220, 80]),
             "components": [image([0, 0, 0, 0.6], False)]},
            button("NightRace", (150, -260),
                   on_click=[{"target": manager, "method": "LoadNight"}],
                   children=[text("Label", "Night", (0, 0), (200, 40), 22)]),
            # Drawn after the lists so that it covers them.
            {"name": "OutGas", "active": False, "rect": rect([0.5, 0.5], [0, 0], [600, 300]),
             "components": [image([0.1, 0.1, 0.1, 0.95]), {"type": "ActiveSwitch"}],
             "children": [text("Message", "Out of fuel", (0, 50), (500, 60), 26),
                          button("Close", (0, -80), (200, 60),
                                 on_click=[{"target": OUT_GAS + "#ActiveSwitch", "method": "Hide"}],
                                 children=[text("Label", "OK", (0, 0), (180, 40), 22)])]},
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
WHEEL = ADVERTS + "/FortuneWheel"
WALLET = "CustmizeTool#CustomStore"  # the garage's shop, in menu/garage.json


def image(color, touch=True):
    return {"type": "Image", "fields": {"color": color, "raycastTarget": touch}}


def fortune_wheel():
    # "Fort" = 1 lands on the 150-coin sector, 2 on the 50-coin one (see assets/anims/fortune_land_*.json).
    return {
        "name": "FortuneWheel",
        "rect": rect([1, 0], [-140, 140], [240, 240]),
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
            {"name": "Disc", "rect": rect([0.5, 0.5], [0, 0], [220, 220]), "components": [image([1, 0.8, 0.2, 1], False)]},
            {"name": "Pointer", "rect": rect([0.5, 1], [0, -6], [24, 36]), "components": [image([0.9, 0.1, 0.1, 1], False)]},
        ],
    }


def adverts():
    manager = ADVERTS + "/AdsManager#AdsManager"

    def ad_button(name, position, label):
        obj = button(name, position, children=[text("Label", label, (0, 0), (200, 40), 22)])
        obj["components"].insert(0, image([0.2, 0.6, 0.2, 1]))
        return obj

    return {
        "name": ADVERTS,
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        "children": [
            ad_button("AdCoin", (-300, -400), "+100"),
            ad_button("AdGas", (0, -400), "+2"),
            ad_button("AdFortune", (300, -400), "Spin"),
            fortune_wheel(),
            # The hidden developer control: an invisible touch area in the top-left corner.
            {"name": "Ctegn", "rect": rect([0, 1], [40, -40], [80, 80]),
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
        level_select(),
        adverts(),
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
    out = pathlib.Path(__file__).resolve().parent.parent / "assets" / "scenes" / "menu" / "levels.json"
    out.write_text(dump(scene()) + "\n", encoding="utf-8")
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
