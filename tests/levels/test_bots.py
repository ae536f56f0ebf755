#!/usr/bin/env python3
"""The stakes and the medals of the levels, driven through the real game headless: a player who only holds
the keys down (gas; gas and nitro) never earns gold, and falls off at least a third of the levels, which
the racing autopilot all finishes.

    test_bots.py SKYWAY
"""

import concurrent.futures
import json
import sys
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO))
from tools.levels import run_levels  # noqa: E402

SKYWAY = None
LEVELS = json.loads((REPO / "assets" / "levels" / "catalogue.json").read_text())["levels"]


class Bots(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        runs = [(l["index"], b) for l in LEVELS for b in run_levels.BOTS]
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            cls.bots = dict(zip(runs, pool.map(lambda r: run_levels.bot_run(r[0], r[1], SKYWAY), runs)))
            cls.racing = dict(zip(range(len(LEVELS)), pool.map(lambda i: run_levels.race_run(i, SKYWAY),
                                                               range(len(LEVELS)))))

    def test_holding_the_keys_never_earns_gold(self):
        for level in LEVELS:
            for bot in run_levels.BOTS:
                outcome, seconds = self.bots[(level["index"], bot)]
                if outcome == "finished":
                    with self.subTest(level=level["index"], bot=bot):
                        self.assertGreater(seconds, level["par"]["gold"])

    def test_full_gas_falls_off_a_third_of_the_levels(self):
        fell = [i for (i, bot), (outcome, _) in self.bots.items() if bot == "gas" and outcome == "fell"]
        self.assertGreaterEqual(3 * len(fell), len(LEVELS), fell)
        # From the third level on there are stretches a careless car leaves.
        self.assertIn(2, fell)
        self.assertIn(3, fell)

    def test_the_racing_autopilot_finishes_every_level_within_gold_of_its_time(self):
        for level in LEVELS:
            with self.subTest(level=level["index"]):
                outcome, seconds = self.racing[level["index"]]
                self.assertEqual(outcome, "finished")
                self.assertLessEqual(level["par"]["gold"], seconds * 1.03 + 0.5)


if __name__ == "__main__":
    SKYWAY = sys.argv.pop(1)
    unittest.main()
