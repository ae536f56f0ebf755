"""What the scenes need to know about the levels: the count, titles and template names from the level
catalogue assets/levels/catalogue.json and the marker poses (finish and movable objects) from
assets/levels/markers.json, both made by tools/levels/build_levels.py. A level's template is made by the
game from its track file assets/levels/levelNN.track.json; while that file is missing, a placeholder
stands in (reported by the generator), so the scene still loads."""

import os

from .scenelib import ASSETS, read_json


def catalogue():
    data = read_json("levels/catalogue.json")
    if not isinstance(data, dict) or not isinstance(data.get("levels"), list):
        raise SystemExit("assets/levels/catalogue.json is missing or bad: run python3 -m tools.levels.build_levels")
    return data["levels"]


LEVEL_COUNT = len(catalogue())

FAR_AWAY = {"position": [800.0, -120.0, 800.0], "rotation": [0.0, 0.0, 0.0]}
PLACEHOLDER_FINISH = {"position": [0.0, 10.0, 120.0], "rotation": [0.0, 0.0, 0.0]}


def level_template_exists(i):
    return os.path.exists(os.path.join(ASSETS, "levels", "level%02d.track.json" % i))


def template_name(i):
    return catalogue()[i]["template"]


def titles():
    """The plain titles ("Twin Turns"), by level index."""
    return [e["title"] for e in catalogue()]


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
