#!/usr/bin/env python3
"""Drives every level by autopilot, headless, through the real game executable, and prints a table:
level, finished yes/no, game time to the finish, and what stopped it otherwise.

    python3 -m tools.levels.run_levels [--skyway BUILD/skyway] [--levels 0,3,7] [--mode game|drive] [--jobs 4]

mode game (the default when assets/scenes/gameplay.json exists): the gameplay scene with the stored
"LevelToPlay", the car it spawns and its finish; a level counts as finished at the log line
"Level Complete".
mode drive: a bare scene per level (the level template, a plain car with the trigger handler and stunt
tweens, a finish trigger at the level's marker) in a temporary assets folder; for testing the tracks
before the gameplay scene exists. The finish shows as the trigger handler's complaint that no
GameManager is there to take it.

The time is found by running the scenario in half-second steps, each followed by an expectation that
the finish line has not been logged yet: the line number of the first that fails gives the time.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
from . import build_levels

sp = build_levels.sp  # the scene helpers, at the level builder's precision
STEP = 0.5
LIMIT = 90.0
DEATH = "Car Triggered With Death Plane"
GAME_FINISH = "Level Complete"
DRIVE_FINISH = "CarCollisionController: no live GameManager for the finish; the gameplay scene needs one GameManager"


def drive_car(stunt_forward):
    """A plain car for the drive scenes: the standard test car plus the trigger handler and the stunt
    tweens (held kinematic while the prepared move runs, control given back at its end)."""
    car = sp.obj("Car", tag=sp.TAGS["Player"], pos=(0, 10.6, 0),
                 children=[sp.part("Cabin", "box", (1.5, 0.55, 2.0), "glass", pos=(0, 1.45, -0.3))])
    body, handler = car.ref("RigidBody"), car.ref("CarCollisionController")
    tweens = []
    for tid, fwd in stunt_forward.items():
        t = sp.tween(tid, "position", (0, 0, fwd), 1.8)
        t.update(relative=True, onStart=[sp.bind(body, "setKinematic", True)],
                 onComplete=[sp.bind(body, "setKinematic", False), sp.bind(handler, "restoreControl")])
        tweens.append(t)
    wheels = [{"position": sp.vec((x, 0.38, z)), "front": z > 0, "radius": 0.38}
              for z in (1.35, -1.35) for x in (-0.8, 0.8)]
    return car.set_components([
        sp.comp("RigidBody", mass=1200, angularDrag=0.1, continuousCollision=True),
        sp.box_collider((1.8, 0.6, 4.2), center=(0, 0.8, 0)),
        sp.comp("CarController", wheels=wheels),
        sp.comp("CarCollisionController", rotateSpeed=200),
        sp.tween_component(tweens),
        sp.mesh("box", (1.8, 0.7, 4.2), "red", offset=(0, 0.85, 0)),
    ])


def drive_scene(i, finish):
    """Level i on its own: the level template, the finish trigger at its marker, light, sky, camera, car."""
    car = drive_car({tid: sp.STUNT_FORWARD[kind] for kind, tid in sp.STUNT_IDS.items()})
    return sp.scene("drive-%02d" % i, "Level %02d alone, for tools/levels/run_levels.py --mode drive." % i, [
        sp.copy_of("template:levels/level%02d" % i, "Level %02d" % i),
        sp.obj("Finish", [sp.box_collider((12, 6, 3), trigger=True)], tag=sp.TAGS["LevelComplete"],
               pos=finish["position"], rot=finish["rotation"]),
        sp.sun((50, -30, 0)),
        sp.sky("sky_day"),
        sp.obj("Rig", [sp.comp("VehicleCamera", target=car.ref("CarController")), sp.comp("Camera", farClip=1500)],
               tag="RigCamera"),
        car,
    ])


def copy_entry(src, dst):
    if src.is_dir():
        shutil.copytree(src, dst)
    else:
        shutil.copy2(src, dst)


def make_drive_assets(levels):
    tmp = Path(tempfile.mkdtemp(prefix="skyway-drive-"))
    # Copies, not links: the game reads no asset that a link takes out of its assets folder.
    for entry in (REPO / "assets").iterdir():
        copy_entry(entry, tmp / entry.name)
    (tmp / "drive").mkdir()
    markers = sp.read_json("levels/markers.json")["levels"]
    scenes = []
    for i in levels:
        (tmp / "drive" / ("level%02d.json" % i)).write_text(sp.file_text(drive_scene(i, markers[i]["finish"])))
        scenes.append({"name": "drive-%02d" % i, "file": "drive/level%02d.json" % i})
    (tmp / "drive" / "build.json").write_text(json.dumps({"scenes": scenes}))
    return tmp


def make_fresh_game_assets():
    """A temporary assets folder whose gameplay scene takes the marker poses of assets/levels/markers.json
    (what the scene's own generator does when it is run again), for trying marker changes at once."""
    tmp = Path(tempfile.mkdtemp(prefix="skyway-game-"))
    for entry in (REPO / "assets").iterdir():
        if entry.name != "scenes":
            copy_entry(entry, tmp / entry.name)
    (tmp / "scenes").mkdir()
    for entry in (REPO / "assets" / "scenes").iterdir():
        copy_entry(entry, tmp / "scenes" / entry.name)
    scene = sp.read_json("scenes/gameplay.json")
    markers = sp.read_json("levels/markers.json")["levels"]
    groups = {o["name"]: o for o in scene["objects"]}
    for group, key in (("FinalPointMarkers", "finish"), ("MovableObjectsMarkers", "movable")):
        for child in groups[group]["children"]:
            m = markers[int(child["name"][-2:])][key]
            child["position"], child["rotation"] = m["position"], m["rotation"]
    os.unlink(tmp / "scenes" / "gameplay.json")
    (tmp / "scenes" / "gameplay.json").write_text(json.dumps(scene))
    return tmp


def probe_scenario(head, finish):
    lines = head + ["autopilot on"]
    first = len(lines) + 1
    steps = int(LIMIT / STEP)
    for _ in range(steps):
        lines += ["seconds %g" % STEP, 'expect no-log "%s"' % finish, 'expect no-log "%s"' % DEATH]
    return lines, first


def run_scenario(i, args, extra, lines):
    with tempfile.TemporaryDirectory() as d:
        scn = Path(d) / ("level%02d.scenario" % i)
        scn.write_text("\n".join(lines) + "\n")
        prefs = Path(d) / "prefs.db"
        cmd = [args.skyway, "--headless", "--seed", str(args.seed), "--prefs", str(prefs)] + extra + ["--scenario", str(scn)]
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=900)
    return p


def coins_taken(i, args, extra, head, seconds):
    """Coin value picked up in a run of `seconds` (inactive coin objects in the tree), and the total."""
    p = run_scenario(i, args, extra, head + ["autopilot on", "seconds %g" % seconds, "dump tree"])
    value = {"[coin]": 1, "[double coin]": 2, "[tripple coin]": 3}
    taken = total = 0
    for line in p.stdout.splitlines():
        for tag, v in value.items():
            if tag in line:
                total += v
                if "(inactive)" in line:
                    taken += v
    return taken, total


def screenshots(i, args, extra, head):
    shots = Path(args.shots)
    shots.mkdir(parents=True, exist_ok=True)
    lines = head + ["autopilot on"]
    for k in range(1, int(LIMIT / args.shot_every) + 1):
        lines += ["seconds %g" % args.shot_every, "screenshot %s" % (shots / ("level%02d_%03d.png" % (i, k)))]
    run_scenario(i, args, extra, lines)


RUN_TIME = re.compile(r"Run finished in (\d+\.\d\d) s")


def run_clock_time(i, args, extra, head):
    """The game's own run clock at the finish (from control to the finish line, the intro left out)."""
    p = run_scenario(i, args, extra, head + ["autopilot on", "seconds %g" % LIMIT, "dump log"])
    m = RUN_TIME.search(p.stdout)
    return float(m.group(1)) if m else None


# The simple bots a par time must beat: a player who only holds the keys down.
BOTS = ("gas", "gas+nitro")


def game_head(i, car=0):
    return ["pref int LevelToPlay %d" % i, "pref int CarID %d" % car, "scene gameplay"]


def race_head(i, car=0):
    """The autopilot as a racing driver (full speed, nitro, no caution margin) from the moment it has a
    car: on the first level that is after the helicopter intro."""
    return game_head(i, car) + ["autopilot on", "seconds 6.2" if i == 0 else "frames 2", "call class:Autopilot race"]


def run_outcome(p):
    """("finished", run-clock seconds), ("fell", None) or ("stopped", None) from a run's dumped log."""
    fell = p.stdout.find(DEATH)
    m = RUN_TIME.search(p.stdout)
    if m and (fell < 0 or m.start() < fell):
        return "finished", float(m.group(1))
    return ("fell" if fell >= 0 else "stopped"), None


def bot_run(i, bot, skyway, seed=7, car=0):
    """Level i driven by a bot that holds `bot`'s controls from the start ("gas", "gas+nitro")."""
    args = argparse.Namespace(skyway=skyway, seed=seed)
    return run_outcome(run_scenario(i, args, [], game_head(i, car) + ["hold %s %g" % (bot, LIMIT), "dump log"]))


def race_run(i, skyway, seed=7, car=0):
    args = argparse.Namespace(skyway=skyway, seed=seed)
    return run_outcome(run_scenario(i, args, [], race_head(i, car) + ["seconds %g" % LIMIT, "dump log"]))


def write_times(path, args, results, fast, bots):
    """The run-clock times the level builder turns into par times: the autopilot's (as the levels_NN
    scenarios drive), the racing autopilot's and the simple bots' (null where a bot fell or stuck)."""
    levels = [{"index": i, "seconds": t, "fast": fast[i], "bots": bots[i]} for i, t in results]
    doc = {"comment": "Run-clock times per level (car %d, seed %d), measured by tools/levels/run_levels.py "
                      "--write-times: 'seconds' the autopilot, 'fast' the autopilot racing (full speed, nitro), "
                      "'bots' a player holding the keys (null: fell off or got nowhere); "
                      "tools/levels/par_times.py makes the par times of assets/levels/catalogue.json from "
                      "them." % (args.car, args.seed),
           "car": args.car, "seed": args.seed, "levels": levels}
    Path(path).write_text(json.dumps(doc, indent=1) + "\n")


def run_level(i, args, assets):
    if args.mode == "game":
        head = ["pref int LevelToPlay %d" % i, "pref int CarID %d" % args.car, "scene gameplay"]
        finish = GAME_FINISH
        extra = ["--assets", str(assets)] if assets else []
    else:
        head = ["scene drive-%02d" % i]
        finish = DRIVE_FINISH
        extra = ["--assets", str(assets), "--build", str(assets / "drive" / "build.json")]
    if args.shots:
        screenshots(i, args, extra, head)
    lines, first = probe_scenario(head, finish)
    p = run_scenario(i, args, extra, lines)
    out = p.stdout + p.stderr
    m = re.search(r"level\d\d\.scenario:(\d+): expected no(?:-log| log line) \"([^\"]*)\"", out)
    if p.returncode == 1 and m:
        line = int(m.group(1))
        k = line - first          # 0-based line within the probe block
        t = (k // 3 + 1) * STEP
        if m.group(2) == DEATH:
            return (i, False, t, "fell onto the death plane at %.1f s" % t, "")
        taken, total = coins_taken(i, args, extra, head, t + 1)
        return (i, True, t, "", "%d / %d" % (taken, total))
    if p.returncode == 0:
        return (i, False, LIMIT, "not at the finish after %g s" % LIMIT, "")
    tail = [l for l in out.strip().splitlines() if l][-1:] or ["exit %d" % p.returncode]
    return (i, False, 0.0, "error: " + tail[0][:160], "")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--skyway", default=str(REPO / "build" / "skyway"))
    count = len(sp.read_json("levels/catalogue.json")["levels"])
    ap.add_argument("--levels", default=",".join(str(i) for i in range(count)))
    default_mode = "game" if (REPO / "assets" / "scenes" / "gameplay.json").exists() else "drive"
    ap.add_argument("--mode", choices=("game", "drive"), default=default_mode)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seed", type=int, default=7, help="the game's random seed (the ctests use 7)")
    ap.add_argument("--car", type=int, default=0, help="game mode: the car index stored as \"CarID\"")
    ap.add_argument("--fresh-markers", action="store_true",
                    help="game mode: put the finish and movable objects where markers.json says, even when the "
                         "gameplay scene was written before the last marker change")
    ap.add_argument("--shots", help="also save screenshots of each run into this folder")
    ap.add_argument("--shot-every", type=float, default=3.0, help="seconds between screenshots")
    ap.add_argument("--write-times", metavar="FILE",
                    help="game mode: also read the run clock at each finish and write the times to FILE "
                         "(tools/levels/autopilot_times.json feeds the par times)")
    args = ap.parse_args()
    levels = [int(x) for x in args.levels.split(",") if x != ""]
    if args.mode == "drive":
        assets = make_drive_assets(levels)
    else:
        assets = make_fresh_game_assets() if args.fresh_markers else None
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = sorted(pool.map(lambda i: run_level(i, args, assets), levels))
    print("| level | finished | time | coins taken (value) | note |")
    print("|---|---|---|---|---|")
    for i, ok, t, note, coins in results:
        print("| %d | %s | %s | %s | %s |" % (i, "yes" if ok else "no", ("%.1f s" % t) if ok else "-", coins or "-",
                                            note))
    if args.write_times:
        head = lambda i: game_head(i, args.car)
        extra = ["--assets", str(assets)] if assets else []
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            times = list(pool.map(lambda i: (i, run_clock_time(i, args, extra, head(i))), levels))
        missing = [i for i, t in times if t is None]
        if missing:
            print("no run time for levels %s: the autopilot did not finish them" % missing, file=sys.stderr)
            return 1
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            fast = dict(zip(levels, pool.map(lambda i: race_run(i, args.skyway, args.seed, args.car), levels)))
            runs = {(i, b): pool.submit(bot_run, i, b, args.skyway, args.seed, args.car) for i in levels for b in BOTS}
            bots = {i: {b: runs[(i, b)].result()[1] for b in BOTS} for i in levels}
        slow = [i for i in levels if fast[i][0] != "finished"]
        if slow:
            print("no racing time for levels %s: the racing autopilot did not finish them" % slow, file=sys.stderr)
            return 1
        write_times(args.write_times, args, times, {i: fast[i][1] for i in levels}, bots)
        print("| level | run clock | racing | %s |" % " | ".join(BOTS))
        print("|---|---|---|%s" % ("---|" * len(BOTS)))
        for i, t in times:
            print("| %d | %.2f s | %.2f s | %s |" % (i, t, fast[i][1], " | ".join(
                "-" if bots[i][b] is None else "%.2f s" % bots[i][b] for b in BOTS)))
    return 0 if all(r[1] for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
