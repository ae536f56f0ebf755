#!/usr/bin/env python3
"""The level builder: the committed generated files are what the track files build to, bad track files fail naming the
file and the piece, and the built levels keep the conventions the gameplay scene relies on."""

import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
BUILDER = "tools.levels.build_levels"  # run as a module of the tools package, from the root
BAD = Path(__file__).resolve().parent / "bad"

# File under bad/ -> the one line the builder must print.
BAD_CASES = {
    "unknown_piece": "unknown_piece.track.json: piece 7: unknown piece 'spiral'",
    "no_finish": 'no_finish.track.json: no finish: end the track with {"type": "finish"}',
    "no_start": "no_start.track.json: piece 0: no spawn path: the first piece must be {\"type\": \"start\"}, "
                "the platform the car spawns on",
    "long_gap": "long_gap.track.json: piece 2: gap of 45 m (drop 0 m, lip 0 degrees) can't be jumped",
    "after_finish": "after_finish.track.json: piece 3: 'straight' after the finish",
    "crossing": "crossing.track.json: piece 3: the track runs into piece 0",
    "turned_stunt": "turned_stunt.track.json: piece 2: a stunt needs road heading the way the car starts",
    "nan_length": "nan_length.track.json: piece 1: 'length' must be a finite number (got nan)",
    "text_width": "text_width.track.json: 'width' must be a finite number (got 'wide')",
    "number_material": "number_material.track.json: piece 1: 'material' must be the name of a material (got 7)",
}


def run(*args):
    return subprocess.run([sys.executable, "-m", BUILDER] + list(args), capture_output=True, text=True,
                          cwd=REPO)


def walk(o, path=""):
    yield path + "/" + o["name"], o
    for c in o.get("children", []):
        yield from walk(c, path + "/" + o["name"])


def components(o, cls):
    return [c for c in o.get("components", []) if c["class"] == cls]


class Builder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The level templates as the Python builder lays them out (the game makes its own at load).
        cls.tmp = tempfile.TemporaryDirectory()
        cls.templates = Path(cls.tmp.name)
        p = run("--templates", str(cls.templates))
        if p.returncode != 0:
            raise AssertionError(p.stderr)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_committed_levels_are_up_to_date(self):
        p = run("--check")
        self.assertEqual(p.returncode, 0, p.stderr)

    def test_bad_track_files_fail_naming_file_and_piece(self):
        with tempfile.TemporaryDirectory() as out:
            for name, message in BAD_CASES.items():
                with self.subTest(name):
                    p = run("--track", str(BAD / (name + ".track.json")), "--out", out)
                    self.assertEqual(p.returncode, 1)
                    self.assertTrue(p.stderr.startswith(message), p.stderr)
                    self.assertEqual(len(p.stderr.strip().splitlines()), 1, p.stderr)

    def test_levels_keep_the_scene_conventions(self):
        markers = json.loads((REPO / "assets" / "levels" / "markers.json").read_text())["levels"]
        self.assertEqual([m["index"] for m in markers], list(range(20)))
        for i in range(20):
            with self.subTest(level=i):
                root = json.loads((self.templates / ("level%02d.json" % i)).read_text())
                self.assertEqual(root["name"], "Level %02d" % i)
                objs = dict(walk(root))
                tagged = lambda t: [o for o in objs.values() if o.get("tag") == t]
                paths = tagged("AutopilotPath")
                self.assertEqual(len(paths), 1)
                pts = components(paths[0], "WaypointPath")[0]["points"]
                self.assertLess(abs(pts[0][0]) + abs(pts[0][2]), 0.01)  # starts at the spawn
                # Every reference inside the level points at an object of the level.
                for o in objs.values():
                    for c in components(o, "animationPlayer"):
                        for ref in c["objectsToPlay"]:
                            self.assertIn(ref, objs)
                # The death plane lies under the whole track, the finish on it.
                death = tagged("Death")
                self.assertEqual(len(death), 1)
                finish = markers[i]["finish"]["position"]
                self.assertLess(death[0]["position"][1], finish[1] - 5)
                # The finish stands at the end of the driving line.
                self.assertLess(max(abs(finish[0] - pts[-1][0]), abs(finish[2] - pts[-1][2])), 12)

    def test_no_rail_starts_inside_the_rail_of_the_bend_before(self):
        # A bend carries the car out to its outer rail; a narrower railed piece right after it would start
        # its rail inside that line, an end face the car meets head-on and climbs (it stood a car on its
        # tail on level 3). Narrow the road on a straight, or leave the rails off the narrow piece.
        defaults = {"start": 14, "platform": 16, "bridge": 5, "finish": 16}
        extras = {"coins", "checkpoint", "water", "movable", "hammers", "barrels", "bomb", "windmill", "balloon"}
        for path in sorted((REPO / "assets" / "levels").glob("level*.track.json")):
            track = json.loads(path.read_text())
            road = [p for p in track["pieces"] if p["type"] not in extras]
            width = lambda p: p.get("width", defaults.get(p["type"], track.get("width", 12)))
            rails = lambda p: p["type"] != "bridge" and p.get("rails", track.get("rails", True))
            for bend, after in zip(road, road[1:]):
                if bend["type"] == "curve" and rails(bend) and rails(after):
                    with self.subTest(level=path.name):
                        self.assertGreaterEqual(width(after), width(bend), after)

    def test_first_level_pays_seven_single_one_double_one_triple(self):
        root = json.loads((self.templates / "level00.json").read_text())
        tags = [o.get("tag") for _, o in walk(root)]
        self.assertEqual((tags.count("coin"), tags.count("double coin"), tags.count("tripple coin")), (7, 1, 1))


if __name__ == "__main__":
    unittest.main()
