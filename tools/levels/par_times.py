"""Par times of the levels, from the best a good driver reaches (tools/levels/autopilot_times.json,
measured by run_levels.py --write-times): the autopilot racing (full speed, nitro, no caution margin) and
the simple bots, a player who only holds gas, or gas and nitro. Gold needs a clean fast run: it is the
racing time with a little to spare, and always at least a quarter second under the best bot's time, so
holding the keys down never earns it. Silver and bronze follow gold.

    gold   = the racing time x 1.03, rounded up to the next half second,
             but at most the best bot's time - 0.25 s, rounded down to the half second
    silver = gold x 1.20, rounded up to the next half second
    bronze = gold x 1.45, rounded up to the next half second

tests/levels/test_bots.py drives the bots through every level and checks none of them reaches gold.
"""

import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TIMES = os.path.join(HERE, "autopilot_times.json")
RACING_MARGIN = 1.03
BOT_MARGIN = 0.25  # seconds gold stays under the best bot at least
FACTORS = (("silver", 1.20), ("bronze", 1.45))


def round_up_half(seconds):
    return math.ceil(seconds * 2.0 - 1e-9) / 2.0


def round_down_half(seconds):
    return math.floor(seconds * 2.0 + 1e-9) / 2.0


def par_for(racing_seconds, bot_seconds=()):
    """Par times from the racing autopilot's time and the times of the bots that finished."""
    gold = round_up_half(racing_seconds * RACING_MARGIN)
    finished = [t for t in bot_seconds if t is not None]
    if finished:
        gold = min(gold, round_down_half(min(finished) - BOT_MARGIN))
    par = {"gold": gold}
    par.update({name: round_up_half(gold * factor) for name, factor in FACTORS})
    return par


def load(path=TIMES):
    """{level index: {"gold": s, "silver": s, "bronze": s}}; empty when the times were never measured."""
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    return {entry["index"]: par_for(entry["fast"], entry["bots"].values()) for entry in doc["levels"]}
