"""What the scenes need to know about the twenty levels: template names, titles and the marker poses
(finish and movable objects) from assets/levels/markers.json, both made by tools/levels/build_levels.py.
While a level is missing, a placeholder stands in (reported by the generator), so the scene still loads."""

import os

from scenelib import ASSETS, read_json

LEVEL_COUNT = 20

# Titles shown in the HUD; a track file's own "title" wins.
DEFAULT_TITLES = [
    "First Flight", "Cloud Hopper", "Sky Bridge", "Gap Runner", "Windmill Pass",
    "Hammer Time", "Banked Bend", "Island Leap", "Narrow Escape", "Loop Lagoon",
    "Barrel Roll Ridge", "Thunder Ramps", "Sea Spray", "Twin Hammers", "Corkscrew Canyon",
    "Sky Highway", "Daredevil Drop", "Storm Chaser", "Cliffhanger", "Skyway Finale",
]

FAR_AWAY = {"position": [800.0, -120.0, 800.0], "rotation": [0.0, 0.0, 0.0]}
PLACEHOLDER_FINISH = {"position": [0.0, 10.0, 120.0], "rotation": [0.0, 0.0, 0.0]}


def level_template_exists(i):
    return os.path.exists(os.path.join(ASSETS, "templates", "levels", "level%02d.json" % i))


def template_name(i):
    return "template:levels/level%02d" % i


def titles():
    out = []
    for i in range(LEVEL_COUNT):
        track = read_json("levels/level%02d.track.json" % i)
        title = track.get("title") if isinstance(track, dict) else None
        out.append("Level %d: %s" % (i + 1, title or DEFAULT_TITLES[i]))
    return out


def markers():
    """[(finish pose, movable pose)] per level index; poses are {"position": [...], "rotation": [...]}."""
    data = read_json("levels/markers.json")
    levels = data.get("levels", []) if isinstance(data, dict) else []
    out = []
    for i in range(LEVEL_COUNT):
        m = levels[i] if i < len(levels) and isinstance(levels[i], dict) else {}
        out.append((m.get("finish") or PLACEHOLDER_FINISH, m.get("movable") or FAR_AWAY))
    return out


def missing():
    return [i for i in range(LEVEL_COUNT) if not level_template_exists(i)]
