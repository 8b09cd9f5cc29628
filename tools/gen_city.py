#!/usr/bin/env python3
"""Writes the city scene "City 1" and its own content:

  assets/scenes/City 1.json    a grid of streets between blocks of buildings walled in at the city's edge,
                               the spawn point, the city
                               camera with CityRunStarter, the follow camera and the rain-drop effect, the
                               traffic area, the car HUD, the night sky, the sun and the rain
  assets/materials/city/       ground, street, building and night-sky materials

Run from anywhere: python3 tools/gen_city.py. The output is committed; edit this script, not the files.

Order in the file: the HUD canvas and StopGame come before "Main Camera" (CityRunStarter), so the labels
exist when the car is built in CityRunStarter's start-up. The scene has no count-down: the car's template
starts its engine, and the player drives at once.
"""
import containment  # tools/: the folder of the running script
import course_dressing
import soundlib
from gen_tracks import (BRAKE_FACE, GAS_FACE, STEER_FACE, STEER_LEFT, STEER_RIGHT, VIEW_LAYERS, game_buttons,
                        hold, mesh, panel_text, r3, recover_button, recovery_fade, write)
from uikit import mobile_only, pause_menu

BLOCKS = 5          # blocks along each side
BLOCK = 60.0        # m, a block with its pavement
STREET = 20.0       # m between blocks
SPAN = BLOCKS * BLOCK + (BLOCKS + 1) * STREET


def materials():
    flat = {
        "ground": [0.35, 0.45, 0.3, 1],
        "street": [0.18, 0.18, 0.2, 1],
        "pavement": [0.55, 0.55, 0.52, 1],
        "building_a": [0.7, 0.62, 0.5, 1],
        "building_b": [0.5, 0.55, 0.62, 1],
        "building_c": [0.75, 0.72, 0.7, 1],
        "marker": [0.2, 0.8, 1.0, 1],
        "dressing": [1, 1, 1, 1],  # lamps, benches, trees and windows take their vertices' colours
    }
    for name, colour in flat.items():
        write(f"materials/city/{name}.json", {"properties": {"_Color": colour, "_Glossiness": 0.15}})
    # The night sky: dark blue above, a faint glow at the horizon, stars.
    write("materials/city/night_sky.json", {"properties": {
        "_SkyTint": [0.02, 0.03, 0.08, 1], "_HorizonColor": [0.12, 0.12, 0.18, 1],
        "_GroundColor": [0.03, 0.03, 0.04, 1], "_Stars": 1}})


BUILDING_COLOURS = {"building_a": (0.7, 0.62, 0.5, 1), "building_b": (0.5, 0.55, 0.62, 1),
                    "building_c": (0.75, 0.72, 0.7, 1)}


def building_footprints():
    """(centre x, centre z, width, depth, height, colour) of every block's building."""
    out = []
    start = -SPAN / 2 + STREET
    for bx in range(BLOCKS):
        for bz in range(BLOCKS):
            cx = start + bx * (BLOCK + STREET) + BLOCK / 2
            cz = start + bz * (BLOCK + STREET) + BLOCK / 2
            height = 12 + ((bx * 7 + bz * 13) % 5) * 9
            out.append((cx, cz, BLOCK - 8, BLOCK - 8, height, ("building_a", "building_b", "building_c")[(bx + bz) % 3]))
    return out


def city_blocks():
    """Buildings on every block, a few of each height, with colliders."""
    objects = []
    start = -SPAN / 2 + STREET
    k = 0
    for bx in range(BLOCKS):
        for bz in range(BLOCKS):
            x0 = start + bx * (BLOCK + STREET)
            z0 = start + bz * (BLOCK + STREET)
            cx, cz = x0 + BLOCK / 2, z0 + BLOCK / 2
            height = 12 + ((bx * 7 + bz * 13) % 5) * 9
            colour = ("building_a", "building_b", "building_c")[(bx + bz) % 3]
            block = mesh(f"Block {bx}-{bz}", "primitive:cube", f"material:city/{colour}",
                         (cx, height / 2, cz), (BLOCK - 8, height, BLOCK - 8))
            block["components"].append({"type": "BoxCollider", "fields": {"friction": 0.3}})
            pavement = mesh(f"Pavement {bx}-{bz}", "primitive:cube", "material:city/pavement",
                            (cx, 0.1, cz), (BLOCK, 0.2, BLOCK))
            objects += [block, pavement]
            k += 1
    return objects


def city_canvas():
    stop = "StopGame#StopGame"
    return {
        "name": "CityCanvas", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        "children": [
            panel_text("SpeedTxt", "0 KM", (1, 1), (-130, -40), (220, 54), 32),
            panel_text("Cornometer", "0.0 Trip", (1, 1), (-130, -100), (220, 44), 24),
        ] + game_buttons(stop, "exitCity", -45) + [
            {"name": "Controls", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, "children": [
                mobile_only(hold("Left", (0, 0), (110, 110), (140, 140), "Horizontal", -1, label=STEER_LEFT,
                                 colour=STEER_FACE, font=64)),
                mobile_only(hold("Right", (0, 0), (280, 110), (140, 140), "Horizontal", 1, label=STEER_RIGHT,
                                 colour=STEER_FACE, font=64)),
                mobile_only(hold("Brake", (1, 0), (-290, 95), (130, 130), "Vertical", -1, label="BRAKE",
                                 colour=BRAKE_FACE)),
                mobile_only(hold("Gas", (1, 0), (-115, 125), (140, 190), "Vertical", 1, label="GAS", colour=GAS_FACE)),
                mobile_only(recover_button("CityCanvas/Controls/RecoverBtn")),
            ]},
        ]}


def city_scene():
    spawn_x = -SPAN / 2 + STREET / 2  # in the westmost north-south street
    objects = [
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "fields": {"intensity": 1.1}}]},
        {"name": "Ground", "position": [0, -0.5, 0], "scale": r3((SPAN + 200, 1, SPAN + 200)),
         "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:cube"}},
                        {"type": "MeshRenderer", "fields": {"materials": ["material:city/street"]}},
                        {"type": "BoxCollider", "fields": {"friction": 0.8}}]},
        {"name": "Blocks", "children": city_blocks()},
    ] + course_dressing.city_dressing(building_footprints(), STREET, SPAN, BUILDING_COLOURS) + [
        # The outer streets end at walls: no car leaves the city.
        containment.boundary("CityWalls", (0, 0), SPAN / 2, SPAN / 2, 4.0, 2.0, "material:city/building_c"),
        {"name": "SpawnPoint", "position": r3((spawn_x, 0.6, -SPAN / 2 + 40)), "rotation": [0, 0, 0]},
        {"name": "TrafficArea", "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [80, 10, 80]}}]},
        {"name": "CarHud", "children": [
            mesh("Marker", "primitive:sphere", "material:city/marker", (0, 2.4, 0), (0.4, 0.4, 0.4),
                 layer="EyeCamLayer"),
            # Rain falls as streaks over the streets round the car (the car's HUD carries the emitter along).
            {"name": "Rain", "active": False, "position": [0, 25, 0], "rotation": [80, 0, 0], "components": [
                soundlib.ambience(soundlib.sfx("rain"), 0.45),
                {"type": "ParticleSystem", "fields": {"emissionRate": 400, "startLifetime": 1.2, "startSpeed": 20,
                                                      "startSize": 0.06, "maxParticles": 2000,
                                                      "startColor": [0.75, 0.8, 0.95, 0.7], "worldSpace": True,
                                                      "spread": 0.05, "shapeBox": [60, 2, 60], "stretch": 0.04}}]}
        ]},
        city_canvas(),
        {"name": "StopGame", "components": [
            soundlib.music_source(),
            {"type": "StopGame", "fields": {
                "Music": soundlib.RACE_MUSIC, "PlayerSound": "StopGame#AudioSource"}}, soundlib.ui_clicks()]},
        {"name": "Main Camera", "tag": "MainCamera", "position": r3((spawn_x, 4, -SPAN / 2 + 30)),
         "components": [
             {"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 1500, "cullingLayers": VIEW_LAYERS}},
             {"type": "AudioListener"},
             {"type": "FollowCamera", "fields": {"distance": 6.5, "height": 2.2, "heightOffset": 0.8}},
             {"type": "ScreenRainDrops", "enabled": False},
             {"type": "CityRunStarter", "fields": {
                 "TrafficArea": "TrafficArea", "CarHud": "CarHud", "SpeedTxt": "CityCanvas/SpeedTxt#Text",
                 "Cornometer": "CityCanvas/Cornometer#Text", "Night": "material:city/night_sky",
                 "Sun": "Sun#Light", "Rain": "CarHud/Rain"}}]},
        recovery_fade(),
        pause_menu(charges_fuel=False),  # the city drive costs no fuel
    ]
    return {"scene": "City 1", "objects": objects}


def main():
    materials()
    write("scenes/City 1.json", city_scene())


if __name__ == "__main__":
    main()
