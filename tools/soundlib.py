"""What the scene generators put on objects that make sound: the clips the sound tools write
(tools/gen_sounds.py, tools/gen_music.py) and the components that play them."""

# The rpm at which tools/gen_sounds.py records each engine class's loops.
ENGINE_LOOP_RPM = [1000, 2500, 4000, 5500, 7000]
ENGINE_CLASSES = ["compact", "sport", "muscle"]

MENU_MUSIC = "audio:menu/music"
RACE_MUSIC = [f"audio:race/music_{k + 1}" for k in range(5)]


def sfx(name):
    return f"audio:sfx/{name}"


def car_sounds(engine_class, volume=0.8):
    """The components and children that give a car its engine, tyres, knocks and gear changes."""
    loops = {load: [f"audio:engine/{engine_class}_{rpm}_{load}" for rpm in ENGINE_LOOP_RPM] for load in ("on", "off")}
    components = [
        {"type": "EngineSound", "fields": {"onLoad": loops["on"], "offLoad": loops["off"], "loopRpm": ENGINE_LOOP_RPM,
                                           "volume": volume, "gearChange": "GearChange#AudioSource"}},
        {"type": "TyreSound", "fields": {"squeal": sfx("tyre_squeal")}},
        {"type": "ImpactSound", "fields": {"light": sfx("impact_light"), "heavy": sfx("impact_heavy")}},
    ]
    children = [{"name": "GearChange", "components": [{"type": "AudioSource", "fields": {
        "clip": sfx("gear_change"), "playOnAwake": False, "spatialBlend": 1, "minDistance": 3, "maxDistance": 80,
        "volume": 0.5}}]}]
    return components, children


def music_source(clip=None, volume=0.6, play=False):
    """A flat, looping source on the music bus."""
    fields = {"loop": True, "playOnAwake": play, "volume": volume, "bus": "Music"}
    if clip:
        fields["clip"] = clip
    return {"type": "AudioSource", "fields": fields}


def ui_clicks():
    return {"type": "UiClickSound", "fields": {"click": sfx("ui_click")}}


def race_sounds():
    return {"type": "RaceSounds", "fields": {"beep": sfx("countdown_beep"), "go": sfx("countdown_go"),
                                             "win": sfx("win"), "lose": sfx("lose")}}


def ambience(clip, volume=0.5):
    """A flat, looping background sound on the effects bus."""
    return {"type": "AudioSource", "fields": {"clip": clip, "loop": True, "playOnAwake": True, "volume": volume}}
