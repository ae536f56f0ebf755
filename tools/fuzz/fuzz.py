#!/usr/bin/env python3
"""Runs the libFuzzer targets of tests/fuzz (built with SKY_FUZZ into BUILD/fuzz) for a bounded time.

Each target starts from its seed folders in assets/ and tests/, plus small seeds cut from the big scene
and template files (one per object subtree that fits the target's input limit). New inputs collect in
BUILD/fuzz/corpus/NAME, crashes in BUILD/fuzz/findings. Exit 0 when no target found anything, 1 when
one did (the crashing input and the command that replays it are printed), 2 on a bad command line.

  python3 tools/fuzz/fuzz.py --build build-fuzz --seconds 10            # every target, one after another
  python3 tools/fuzz/fuzz.py --build build-fuzz --seconds 1800 --parallel 3 --targets scene,template
"""
import argparse
import json
import os
import re
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# name: seed folders (relative to the repository), input limit in bytes, big files to cut into seeds.
# The input limits keep each run quick; the loaders' own limits (docs/scenes.md) lie well inside them.
TARGETS = {
    "scene": (["assets/scenes", "tests/core/data/scenes", "tests/menu/data/scenes", "tests/gameplay/data/scenes",
               "tests/template_menu/data/scenes"], 65536, "assets/scenes"),
    "template": (["assets/templates/effects", "assets/templates/tiles", "assets/templates/cars",
                  "tests/core/data/templates", "tests/gameplay/data/templates/test"], 65536, "assets/templates"),
    "level": (["assets/levels", "tests/menu/data/levels", "tests/gameplay/data/levels"], 16384, None),
    "scenario": (["tests/scenarios", "tests/scenarios/bad", "tests/ads"], 8192, None),
    "store": (["tests/fuzz/seeds/store"], 65536, None),
    "ghost": (["tests/fuzz/seeds/ghost"], 65536, None),
    "trackfile": (["tests/fuzz/seeds/trackfile"], 65536 + 16, None),
    "sharecode": (["tests/fuzz/seeds/sharecode"], 16384, None),
}
SEEDS_PER_FILE = 40


def subtrees(obj):
    yield obj
    for child in obj.get("children", []) if isinstance(obj, dict) else []:
        yield from subtrees(child)


def cut_seeds(name, source, limit, out):
    """Writes each object subtree of the big files under `source` that fits `limit` as a seed of its own."""
    os.makedirs(out, exist_ok=True)
    count = 0
    for folder, _, files in os.walk(os.path.join(ROOT, source)):
        for f in sorted(files):
            if not f.endswith(".json"):
                continue
            with open(os.path.join(folder, f)) as fh:
                doc = json.load(fh)
            roots = doc.get("objects", []) if name == "scene" else [doc]
            seen = set()
            kept = 0
            for root in roots:
                for sub in subtrees(root):
                    classes = tuple(sorted(c.get("class", "") for c in sub.get("components", [])))
                    if classes in seen:
                        continue
                    text = json.dumps({"objects": [sub]} if name == "scene" else sub)
                    if len(text) > limit:
                        continue
                    seen.add(classes)
                    stem = os.path.splitext(f)[0]
                    with open(os.path.join(out, "%s_%03d.json" % (stem, kept)), "w") as o:
                        o.write(text)
                    kept += 1
                    count += 1
                    if kept >= SEEDS_PER_FILE:
                        break
                if kept >= SEEDS_PER_FILE:
                    break
    return count


def run_target(name, exe, build, seconds, seed, extra):
    folders, limit, big = TARGETS[name]
    fuzz_dir = os.path.join(build, "fuzz")
    corpus = os.path.join(fuzz_dir, "corpus", name)
    findings = os.path.join(fuzz_dir, "findings")
    os.makedirs(corpus, exist_ok=True)
    os.makedirs(findings, exist_ok=True)
    seeds = [os.path.join(ROOT, f) for f in folders if os.path.isdir(os.path.join(ROOT, f))]
    if big:
        cut = os.path.join(fuzz_dir, "seeds", name)
        cut_seeds(name, big, limit, cut)
        seeds.append(cut)
    cmd = [exe, "-max_total_time=%d" % seconds, "-max_len=%d" % limit, "-timeout=30", "-rss_limit_mb=2560",
           "-seed=%d" % seed, "-print_final_stats=1", "-artifact_prefix=%s/%s-" % (findings, name)] + extra
    cmd += [corpus] + seeds
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:abort_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    log_path = os.path.join(fuzz_dir, "%s.log" % name)
    start = time.time()
    with open(log_path, "w") as log:
        rc = subprocess.call(cmd, stdout=log, stderr=subprocess.STDOUT, env=env)
    took = time.time() - start
    with open(log_path, errors="replace") as log:
        text = log.read()
    runs = re.findall(r"stat::number_of_executed_units:\s*(\d+)", text)
    execs = int(runs[-1]) if runs else 0
    crash = re.findall(r"Test unit written to (\S+)", text)
    return name, rc, execs, took, crash, log_path, text


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build-fuzz", help="the SKY_FUZZ build folder")
    ap.add_argument("--seconds", type=int, default=10, help="run time of each target")
    ap.add_argument("--targets", default=",".join(TARGETS), help="comma-separated: " + ", ".join(TARGETS))
    ap.add_argument("--parallel", type=int, default=1, help="targets run at once (the machine is shared)")
    ap.add_argument("--seed", type=int, default=1, help="libFuzzer's random seed")
    ap.add_argument("extra", nargs="*", help="more libFuzzer options, after --")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    names = [n for n in a.targets.split(",") if n]
    for n in names:
        if n not in TARGETS:
            print("fuzz.py: no target '%s' (%s)" % (n, ", ".join(TARGETS)), file=sys.stderr)
            return 2
        exe = os.path.join(build, "fuzz", "fuzz_" + n)
        if not os.access(exe, os.X_OK):
            print("fuzz.py: %s is missing; build it with: CC=clang CXX=clang++ cmake -S . -B %s -DSKY_FUZZ=ON "
                  "&& cmake --build %s --target fuzz" % (exe, a.build, a.build), file=sys.stderr)
            return 2
    failed = False
    with ThreadPoolExecutor(max_workers=max(1, a.parallel)) as pool:
        jobs = [pool.submit(run_target, n, os.path.join(build, "fuzz", "fuzz_" + n), build, a.seconds, a.seed, a.extra)
                for n in names]
        for job in jobs:
            name, rc, execs, took, crash, log_path, text = job.result()
            print("fuzz %-9s %9d executions in %6.0f s: %s" % (name, execs, took, "ok" if rc == 0 else "FOUND SOMETHING"))
            if rc != 0:
                failed = True
                print("\n".join(text.splitlines()[-60:]))
                for c in crash:
                    print("  input: %s\n  replay: %s/fuzz/fuzz_%s %s" % (c, build, name, c))
                print("  log: %s" % log_path)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
