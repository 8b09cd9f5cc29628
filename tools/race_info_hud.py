"""The race information of the driving HUD, for the race scenes (gen_tracks.py): the live place (race mode),
the checkpoints passed, a small map of the course with every car on it, and the wrong-way notice; and the
finish panel's place in words.

Layout at the 1280 x 720 reference: the place on the spot of the scene's place label (top left), the
checkpoints under the clock (top centre), the map in the middle of the left edge, between the pause row
and the steering pads, and the notice above the screen's centre.
"""

PANEL = [0.03, 0.04, 0.08, 0.5]
MAP_FACE = [0.03, 0.05, 0.1, 0.55]
NOTICE_FACE = [0.72, 0.06, 0.06, 0.88]
CAPTION = [0.75, 0.78, 0.85, 1]
WORDS = [1, 0.82, 0.2, 1]
PLAYER_DOT = [1, 0.85, 0.1, 1]
MAP_WIDTH, MAP_MIN_HEIGHT, MAP_MAX_HEIGHT = 240, 110, 220
MAP_MARGIN = 0.08


def _rect(anchor, position, size):
    return {"anchor": list(anchor), "position": list(position), "size": list(size)}


def _text(name, value, anchor, position, size, font, colour=(1, 1, 1, 1)):
    return {"name": name, "rect": _rect(anchor, position, size),
            "components": [{"type": "Text", "fields": {"text": value, "fontSize": font, "color": list(colour)}}]}


def _panel(name, anchor, position, size, colour, children, extra=None, active=True):
    o = {"name": name, "rect": _rect(anchor, position, size),
         "components": [{"type": "Image", "fields": {"color": colour, "raycastTarget": False}}] + (extra or []),
         "children": children}
    if not active:
        o["active"] = False
    return o


def map_size(outline):
    """The map's size in pixels for a course whose line passes through `outline` (x, z): as wide as the
    panel allows, as tall as the course's shape asks within the room on the left edge."""
    xs, zs = [p[0] for p in outline], [p[1] for p in outline]
    aspect = (max(zs) - min(zs)) / max(1.0, max(xs) - min(xs))
    # The margin is a share of each side, so the same aspect fills the panel.
    return MAP_WIDTH, round(min(MAP_MAX_HEIGHT, max(MAP_MIN_HEIGHT, MAP_WIDTH * aspect)))


def race_info(outline, place_spot):
    """The root "RaceInfo": its component, the place board, the panels the finish hides ("Hud") and the
    notice. `outline` is the course's centre line (x, z), for the map's shape; `place_spot` the anchor,
    position and size of the scene's place label, which the board covers."""
    base = "RaceInfo/Hud"
    map_w, map_h = map_size(outline)
    place_anchor, place_pos, place_size = place_spot
    # Race mode only; the place label under it stays empty in a race.
    board = {"name": "RaceBoard", "rect": _rect(place_anchor, place_pos, place_size),
             "components": [{"type": "TimeTrailCanvasDestroyer"}],
             "children": [_text("PlaceCaption", "PLACE", (0.5, 0.5), (-58, 0), (90, 40), 18, CAPTION),
                          _text("LivePlace", "1 / 6", (0.5, 0.5), (38, 0), (120, 50), 32)]}
    progress = _panel("Progress", (0.5, 1), (0, -100), (230, 40), PANEL, [
        _text("Caption", "CHECKPOINT", (0.5, 0.5), (-44, 0), (130, 36), 16, CAPTION),
        _text("Count", "0 / 18", (0.5, 0.5), (62, 0), (96, 36), 24)])
    course_map = _panel("Map", (0, 0.5), (20 + map_w // 2, 0), (map_w, map_h), MAP_FACE, [], extra=[
        {"type": "MapView", "fields": {"lineColor": [0.85, 0.87, 0.9, 1], "lineWidth": 4, "dotRadius": 5,
                                       "margin": MAP_MARGIN}}])
    notice = _panel("WrongWay", (0.5, 0.66), (0, 0), (380, 76), NOTICE_FACE,
                    [_text("Label", "WRONG WAY", (0.5, 0.5), (0, 0), (380, 76), 42)], active=False)
    return {
        "name": "RaceInfo", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        "components": [{"type": "RaceInfo", "fields": {
            "PlaceText": "RaceInfo/RaceBoard/LivePlace#Text", "ProgressText": f"{base}/Progress/Count#Text",
            "Map": f"{base}/Map#MapView", "WrongWay": "RaceInfo/WrongWay", "Hud": base,
            "PlaceWords": "FinishWindow/PlaceWords#Text", "Gates": "W-P-C", "Opponents": "AICars",
            "Route": "Waypoints#WaypointRoute", "Race": "Main Camera#StartGame", "PlayerColor": PLAYER_DOT}}],
        "children": [
            {"name": "Hud", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
             "children": [progress, course_map]},
            board,
            notice,
        ]}


def place_words():
    """The finish panel's place in words, under its number ("FIRST PLACE"); RaceInfo writes it."""
    return _text("PlaceWords", "", (0.5, 0.5), (0, 88), (520, 40), 28, WORDS)
