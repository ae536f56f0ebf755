#!/usr/bin/env python3
"""Writes the game's content files from code: the car, effect and tile templates, the scenes
menu (build index 0), gameplay (1) and drive-demo (3), the run-wide objects (settings/run.json) and the
gameplay tests' small scenes (tests/gameplay/data/scenes).

    python3 -m tools.scenes.build_scenes           write every file (unchanged files are left alone)
    python3 -m tools.scenes.build_scenes --check   fail when a committed file differs from what it writes, or
                                                   when scenelib.TAGS and the C++ trigger tags differ

Run from the repository's root (tools/ is a package). The level templates and assets/levels/markers.json
come from `python3 -m tools.levels.build_levels`; a level that
is not built yet gets a placeholder track so the scene still loads (listed on the output).
"""

import argparse
import json
import os
import sys

from . import cars
from . import drive_demo
from . import editor
from . import effects
from . import gameplay
from . import gameplay_test
from . import levels_info
from . import menu
from . import template_scenes
from . import run_objects
from . import tiles
from .scenelib import (PATH_TAG, REPO, TAGS, box_collider, comp, file_text, mesh, obj, tag_differences,
                      waypoint_path, write_file)


def placeholder_level():
    # A plain straight with coins, a checkpoint and a death plane: stands in for a level not built yet.
    coins = [obj("Coin%d" % i, [mesh("cylinder", (1.0, 0.15, 1.0), "yellow"),
                                box_collider((1.4, 1.4, 1.4), trigger=True), comp("Rotator", dir=[0, 1, 0], speed=90)],
                 pos=(0, 11.0, 20 + 8 * i), rot=(90, 0, 0), tag=TAGS["Coin"]) for i in range(5)]
    return obj("PlaceholderLevel", [], comment="Stand-in for a level template that is not built yet.", children=[
        obj("Road", [mesh("box", (14, 0.6, 150), "asphalt"), box_collider((14, 0.6, 150), friction=0.9)],
            pos=(0, 9.7, 60)),
        obj("Coins", [], children=coins),
        obj("CheckPoint", [box_collider((14, 6, 2), center=(0, 3, 0), trigger=True)], pos=(0, 10, 70),
            tag=TAGS["CheckPoint"]),
        obj("DeathPlane", [box_collider((600, 4, 600), trigger=True)], pos=(0, -5, 60), tag=TAGS["Death"]),
        obj("AutopilotPath", [waypoint_path([[0, 10.7, 0], [0, 10.7, 60], [0, 10.7, 130]])], tag=PATH_TAG),
    ])


def outputs():
    files = {}  # repository-relative path -> value

    def put(rel, value):
        files["assets/" + rel] = value

    effects.write_all(put)
    cars.write_all(put)
    tiles.write_all(put)
    menu.write_all(put)
    missing = levels_info.missing()
    if missing:
        put("templates/tiles/placeholder_level.json", placeholder_level())
    put("scenes/gameplay.json", gameplay.build(set(missing)))
    put("scenes/menu.json", menu.build())
    put("scenes/drive_demo.json", drive_demo.build())
    put("scenes/editor.json", editor.build())
    template_scenes.write_all(put)
    put("settings/run.json", run_objects.build())
    put("settings/store_notice.json", run_objects.store_notice())
    gameplay_test.write_all(files.__setitem__)
    return files, missing


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="compare with the files on disk instead of writing")
    args = ap.parse_args()
    files, missing = outputs()
    if missing:
        print("levels not built yet (placeholder used): %s" % ", ".join("%02d" % i for i in missing))
    if args.check:
        problems = tag_differences()
        for line in problems:
            print(line)
        bad = []
        for rel, value in sorted(files.items()):
            path = os.path.join(REPO, rel)
            want = file_text(value, rel)
            have = open(path, encoding="utf-8").read() if os.path.exists(path) else None
            if have != want:
                bad.append(rel)
        for rel in bad:
            print("differs: " + rel)
        return 1 if bad or problems else 0
    for rel, value in sorted(files.items()):
        write_file(rel, value)
    print("wrote %d files" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
