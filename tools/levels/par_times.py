"""Par times of the levels, from the autopilot's own run-clock time on each (tools/levels/
autopilot_times.json, measured by run_levels.py --write-times). Each medal's par is the autopilot's time
times a factor, rounded up to the next half second, so the autopilot itself always earns gold: a level
whose gold it cannot reach is a level to mend (the levels_NN scenarios check it).

    gold   = autopilot time x 1.03   (the four cars' autopilot times lie within 1 % of car 0's)
    silver = autopilot time x 1.20
    bronze = autopilot time x 1.45
"""

import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TIMES = os.path.join(HERE, "autopilot_times.json")
FACTORS = (("gold", 1.03), ("silver", 1.20), ("bronze", 1.45))


def round_up_half(seconds):
    return math.ceil(seconds * 2.0 - 1e-9) / 2.0


def par_for(autopilot_seconds):
    return {name: round_up_half(autopilot_seconds * factor) for name, factor in FACTORS}


def load(path=TIMES):
    """{level index: {"gold": s, "silver": s, "bronze": s}}; empty when the times were never measured."""
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    return {entry["index"]: par_for(entry["seconds"]) for entry in doc["levels"]}
