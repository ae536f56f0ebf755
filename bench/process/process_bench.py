#!/usr/bin/env python3
"""Whole-process figures of the game, each as the median of several fresh processes, printed with its
goal and the ratio against its comparison:

  menu     process start to the first menu frame in a window (warm and cold caches: cold is no data
           folder and an empty Mesa shader cache folder under the build folder); needs a display
           (DISPLAY, or Xvfb on the PATH, which this script then starts on a free display of its own)
  load     the first gameplay scene load (level 3, no intro) in a fresh process, from the gameplay
           benchmark's one-shot case, and the same load when the process has loaded it once already
  switch   the windowed level switch: from the start of the frame that leaves the menu for level 3 (the
           last menu frame) to the end of the level's first frame, as the game logs it; needs a display
  speed    headless runs of levels_00 and levels_19: game time over wall time of the whole process
  memory   peak resident memory of a level run, headless and windowed (windowed needs a display); for
           the windowed run also the same 10 s headless, the GL driver's libraries resident in it, and
           the peak split into ours (that headless peak plus our GL objects, which the render benchmark's
           level 19 view reports) and the GL driver's share (the rest)
  all      every one of them (what `make bench` runs)

Usage: bench/process/process_bench.py [all|menu|load|switch|speed|memory ...] [--build DIR] [--runs N]
Times come from the clock around each process (start to the marker line for the menu, start to exit for
the level runs); peak memory from the kernel's accounting of the finished child (wait4's ru_maxrss).
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCENARIOS = os.path.join(ROOT, "tests", "scenarios")
FIRST_FRAME = "First frame shown"  # the game's log line after its first frame is presented


def median(xs):
    return statistics.median(xs) if xs else float("nan")


def spread(xs, unit, scale=1.0, fmt="{:.3g}"):
    return "median " + fmt.format(median(xs) * scale) + unit + " (" + fmt.format(min(xs) * scale) + "-" + \
        fmt.format(max(xs) * scale) + unit + ", " + str(len(xs)) + " runs)"


class Home:
    """A data, cache and home folder of its own, so no run reads another run's (or the user's) store or
    shader caches unless it is meant to."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="sky_process_bench_")

    def env(self, display=None, mesa_cache=None):
        e = dict(os.environ)
        e["HOME"] = self.dir
        e["XDG_DATA_HOME"] = os.path.join(self.dir, "data")
        e["XDG_CACHE_HOME"] = os.path.join(self.dir, "cache")
        # Mesa's compiled shaders: a folder the run is given, or (the game's own choice) its data folder;
        # never one the calling shell's environment names.
        e.pop("MESA_SHADER_CACHE_DIR", None)
        if mesa_cache:
            e["MESA_SHADER_CACHE_DIR"] = mesa_cache
        e["ALSOFT_DRIVERS"] = "null"  # OpenAL without sound hardware, same work as a real device
        if display:
            e["DISPLAY"] = display
        return e

    def prefs(self):
        return os.path.join(self.dir, "prefs.sqlite")

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def run_child(args, env, sample=None):
    """Runs a process to its end: (wall seconds, peak resident KiB, exit status, output). With `sample`, calls
    sample(pid) every 0.1 s while the process runs."""
    out = tempfile.TemporaryFile()
    t0 = time.perf_counter()
    p = subprocess.Popen(args, env=env, stdout=out, stderr=subprocess.STDOUT)
    while True:
        pid, status, usage = os.wait4(p.pid, os.WNOHANG if sample else 0)
        if pid:
            break
        sample(p.pid)
        time.sleep(0.1)
    wall = time.perf_counter() - t0
    p.returncode = os.waitstatus_to_exitcode(status)
    out.seek(0)
    text = out.read().decode(errors="replace")
    out.close()
    return wall, usage.ru_maxrss, p.returncode, text


# The GL driver's own code: Mesa's llvmpipe, the LLVM it compiles shaders with, and what they load.
DRIVER_LIBS = ("libLLVM", "swrast_dri", "libgallium", "libz3", "libglapi", "libGLX_mesa", "libEGL_mesa", "libgbm",
               "libdrm", "libxml2", "libicu", "libsensors", "libelf", "libedit")


class ResidentSplit:
    """The largest resident sample of a running process, split into the GL driver's libraries (by file name)
    and the rest, from /proc/PID/smaps."""

    def __init__(self):
        self.total = self.driver = 0

    def __call__(self, pid):
        try:
            with open("/proc/%d/smaps" % pid) as f:
                text = f.read()
        except OSError:
            return
        total = driver = 0
        in_driver = False
        for line in text.splitlines():
            w = line.split()
            if len(w) >= 5 and "-" in w[0] and ":" in w[3]:  # a mapping's header line
                in_driver = len(w) >= 6 and any(n in w[5] for n in DRIVER_LIBS)
            elif w and w[0] == "Rss:":
                total += int(w[1])
                if in_driver:
                    driver += int(w[1])
        if total > self.total:
            self.total, self.driver = total, driver


def until_line(args, env, marker):
    """Seconds from the process start to the first output line holding `marker` (None when it never
    comes); the process then runs to its end."""
    t0 = time.perf_counter()
    p = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    seen = None
    for raw in p.stdout:
        if seen is None and marker in raw.decode(errors="replace"):
            seen = time.perf_counter() - t0
    p.wait()
    return seen if p.returncode == 0 else None


class Display:
    """DISPLAY from the environment, or an Xvfb of our own while the script runs, or none."""

    def __init__(self):
        self.proc = None
        self.name = os.environ.get("DISPLAY") or None
        if self.name or not shutil.which("Xvfb"):
            return
        # Xvfb picks a free display itself and writes its number to the pipe once it is ready.
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x720x24",
                                      "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as ready:
            number = ready.readline().strip()
        if number.isdigit():
            self.name = ":" + number
        else:
            self.stop()

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait()
        self.proc = None


def game_seconds(scenario):
    """Game time a scenario runs: its `seconds`, `hold` and `frames` lines (60 frames a second unless
    `frame-time` says otherwise)."""
    total, frame = 0.0, 1.0 / 60
    for line in open(scenario):
        w = line.split()
        if not w or w[0].startswith("#"):
            continue
        if w[0] == "frame-time":
            frame = float(w[1])
        elif w[0] == "seconds":
            total += float(w[1])
        elif w[0] == "hold" and len(w) >= 3:
            total += float(w[2])
        elif w[0] == "frames":
            total += int(w[1]) * frame
    return total


def report(what, figure, goal, ratio_text, met):
    verdict = "met" if met else "not met"
    print("%-58s %s" % (what, figure))
    print("%-58s goal %s; %s; %s" % ("", goal, ratio_text, verdict))


# The figures -------------------------------------------------------------------------------------------

def menu(opts, display):
    if not display.name:
        print("menu: no display here (no DISPLAY and no Xvfb): the windowed start-up is not measured")
        return
    args = [opts.game, "--frames", "1"]
    # Mesa's shader cache in a folder of the build's own, emptied before every cold run.
    mesa = os.path.join(opts.build, "bench", "process", "mesa-shader-cache")
    for cache, goal in (("warm", 0.15), ("cold", 0.3)):
        times, failed = [], 0
        home = Home()
        shutil.rmtree(mesa, ignore_errors=True)
        os.makedirs(mesa)
        try:
            if cache == "warm":  # one run first fills the data folder's shader programs and Mesa's cache
                until_line(args + ["--prefs", home.prefs(), "--verbose"], home.env(display.name, mesa), FIRST_FRAME)
            for _ in range(opts.runs):
                if cache == "cold":
                    home.remove()
                    home = Home()
                    shutil.rmtree(mesa, ignore_errors=True)
                    os.makedirs(mesa)
                t = until_line(args + ["--prefs", home.prefs(), "--verbose"], home.env(display.name, mesa),
                               FIRST_FRAME)
                if t is None:
                    failed += 1
                else:
                    times.append(t)
        finally:
            home.remove()
            shutil.rmtree(mesa, ignore_errors=True)
        if not times:
            print("menu (%s caches): the game never showed a first frame" % cache)
            continue
        m = median(times)
        report("process start to first menu frame, windowed, %s caches" % cache, spread(times, " s"),
               "<= %.2f s" % goal, "%.2fx the goal" % (m / goal), m <= goal)
        if failed:
            print("  (%d runs failed and are not counted)" % failed)


def gameplay_bench_ms(opts, bench, name):
    """Milliseconds of one gameplay benchmark case in each of opts.runs fresh processes (None on a failure)."""
    times = []
    for _ in range(opts.runs):
        home = Home()
        r = subprocess.run([bench, "--benchmark_filter=^%s" % name, "--benchmark_format=json"], env=home.env(),
                           capture_output=True, text=True)
        home.remove()
        try:
            row = json.loads(r.stdout)["benchmarks"][0]
            if row.get("error_occurred") or row["time_unit"] != "ms":
                raise ValueError(row.get("error_message", "unexpected unit"))
            times.append(row["real_time"])
        except (ValueError, KeyError, IndexError) as e:
            print("load: %s printed no figure (%s):\n%s" % (name, e, r.stderr[-2000:]))
            return None
    return times


def load(opts):
    bench = os.path.join(opts.build, "bench", "gameplay", "sky_gameplay_bench")
    if not os.path.exists(bench):
        print("load: %s is missing; build the benchmarks first (cmake --build %s --target benchmarks)"
              % (bench, opts.build))
        return
    for name, what in (("BM_GameplaySceneFirstLoad", "first gameplay scene load, fresh process (level 3)"),
                       ("BM_GameplaySceneToFirstFrame", "gameplay scene load, already cached (level 3)")):
        times = gameplay_bench_ms(opts, bench, name)
        if not times:
            continue
        m = median(times)
        report(what, spread(times, " ms"), "<= 20 ms", "%.2fx the goal" % (m / 20.0), m <= 20.0)


# Menu, then the level through the loading screen as the menu's play button starts it.
SWITCH_RUN = """# The menu, then level 3 through the loading screen (written by bench/process/process_bench.py).
pref int LevelToPlay 3
scene menu
frames 20
call /LoadingScreen:loading load_screen %d
frames 240
expect scene gameplay
"""
SWITCH_LINE = "Scene switch shown: menu to gameplay, last frame of the one to first frame of the other in "


def build_index(name):
    with open(os.path.join(ROOT, "assets", "build.json")) as f:
        scenes = json.load(f)["scenes"]
    return [s["name"] for s in scenes].index(name)


def switch(opts, display):
    if not display.name:
        print("switch: no display here (no DISPLAY and no Xvfb): the windowed level switch is not measured")
        return
    fd, path = tempfile.mkstemp(prefix="sky_switch_", suffix=".scenario")
    with os.fdopen(fd, "w") as f:
        f.write(SWITCH_RUN % build_index("gameplay"))
    home = Home()
    times, parts = [], []
    try:
        args = [opts.game, "--scenario", path, "--prefs", home.prefs(), "--verbose"]
        for i in range(opts.runs + 1):  # the first fills the shader caches, as any earlier start would
            wall, peak, rc, text = run_child(args, home.env(display.name))
            if rc != 0:
                print("switch: the scenario failed (exit %d):\n%s" % (rc, text[-2000:]))
                return
            lines = [l.split(SWITCH_LINE, 1)[1] for l in text.splitlines() if SWITCH_LINE in l]
            if not lines:
                print("switch: the game logged no scene switch line:\n%s" % text[-2000:])
                return
            if i:
                # "140.3 ms (the switching frame 49.6 ms; the first frame 90.6 ms, of it fixed steps 2.3, render 27.6)"
                numbers = [float(w.strip("(),;")) for w in lines[0].split() if w.strip("(),;").replace(".", "", 1).isdigit()]
                times.append(numbers[0])
                parts.append(numbers[1:5])
    finally:
        home.remove()
        os.remove(path)
    m = median(times)
    report("windowed level switch, last menu frame to first level frame", spread(times, " ms"), "<= 50 ms",
           "%.2fx the goal" % (m / 50.0), m <= 50.0)
    if all(len(p) == 4 for p in parts):
        print("%-58s medians: the switching frame %.1f ms; the level's first frame %.1f ms, of it fixed steps %.1f ms,"
              " render %.1f ms" % ("", *[median([p[k] for p in parts]) for k in range(4)]))


def level_runs(opts, scenario, headless, display_name=None, split=False):
    """(walls, peaks, resident splits) of opts.runs fresh runs of a scenario; the splits only with `split`."""
    args = [opts.game, "--scenario", scenario]
    if headless:
        args.append("--headless")
    walls, peaks, splits = [], [], []
    for _ in range(opts.runs):
        home = Home()
        sample = ResidentSplit() if split else None
        wall, peak, rc, text = run_child(args + ["--prefs", home.prefs()], home.env(display_name), sample)
        home.remove()
        if rc != 0:
            print("%s: the scenario failed (exit %d):\n%s" % (scenario, rc, text[-2000:]))
            return None
        walls.append(wall)
        peaks.append(peak)
        if sample:
            splits.append(sample)
    return walls, peaks, splits


def speed(opts):
    for scenario in ("levels_00.scenario", "levels_19.scenario"):
        r = level_runs(opts, os.path.join(SCENARIOS, scenario), True)
        if not r:
            continue
        game = game_seconds(os.path.join(SCENARIOS, scenario))
        ratios = [game / w for w in r[0]]
        m = median(ratios)
        report("headless %s, game time over wall time" % scenario,
               spread(ratios, "x", fmt="{:.0f}") + ", %.0f s of game time in %.2f s" % (game, median(r[0])),
               ">= 500x", "%.2fx the goal" % (m / 500.0), m >= 500.0)


# A window renders every frame (on llvmpipe about 45 s for a whole level), so the windowed run drives the
# same level for the first 10 s of game time: by then everything the level loads is in memory.
SHORT_RUN = """# Level 19 for 10 s of game time (written by bench/process/process_bench.py).
pref int LevelToPlay 19
scene gameplay
autopilot on
seconds 10
"""


def memory(opts, display):
    r = level_runs(opts, os.path.join(SCENARIOS, "levels_19.scenario"), True)
    if r:
        mib = [k / 1024.0 for k in r[1]]
        m = median(mib)
        report("peak resident memory, headless level run (levels_19)", spread(mib, " MiB", fmt="{:.1f}"),
               "<= 50 MiB", "%.2fx the goal" % (m / 50), m <= 50)
    if not display.name:
        print("memory: no display here (no DISPLAY and no Xvfb): the windowed level run is not measured")
        return
    fd, short = tempfile.mkstemp(prefix="sky_level19_", suffix=".scenario")
    with os.fdopen(fd, "w") as f:
        f.write(SHORT_RUN)
    try:
        r = level_runs(opts, short, False, display.name, split=True)
        same = level_runs(opts, short, True)
    finally:
        os.remove(short)
    if not r:
        return
    mib = [k / 1024.0 for k in r[1]]
    m = median(mib)
    report("peak resident memory, windowed level run (level 19, first 10 s)", spread(mib, " MiB", fmt="{:.1f}"),
           "<= 110 MiB", "%.2fx the goal" % (m / 110), m <= 110)
    # What the window adds: the same 10 s headless, and the GL driver's libraries resident at the largest
    # sample (their heap, threads and compiled shaders are in the rest).
    driver = [x.driver / 1024.0 for x in r[2] if x.total]
    if same:
        print("%-58s the same 10 s headless: median %.1f MiB" % ("", median([k / 1024.0 for k in same[1]])))
    if driver:
        print("%-58s of the windowed peak, the GL driver's libraries (llvmpipe, LLVM) resident: median %.1f MiB"
              % ("", median(driver)))
    if not same:
        return
    # Ours: the same run headless plus what our GL objects take (the renderer's own estimate of its
    # buffers, textures and drawable, `RenderStats::gpuBytes`, at level 19 five seconds in); the driver's
    # share is the rest of the windowed peak: its libraries, heap, threads and generated code.
    gl = gl_objects_mib(opts, display)
    if gl is None:
        return
    headless = median([k / 1024.0 for k in same[1]])
    ours = headless + gl
    report("windowed level 19 peak, ours (headless + our GL objects)",
           "%.1f MiB (%.1f headless + %.1f GL objects)" % (ours, headless, gl), "<= 50 MiB",
           "%.2fx the goal" % (ours / 50), ours <= 50)
    print("%-58s %.1f MiB (windowed peak %.1f less ours %.1f)" % ("the same peak, the GL driver's share", m - ours, m, ours))
    print("%-58s reported, no goal" % "")


def gl_objects_mib(opts, display):
    """Our GL objects at level 19's busiest view in MiB, from the render benchmark (None when it cannot run)."""
    bench = os.path.join(opts.build, "bench", "render", "sky_render_bench")
    if not os.path.exists(bench):
        print("memory: %s is missing; build the benchmarks first (cmake --build %s --target benchmarks)"
              % (bench, opts.build))
        return None
    home = Home()
    try:
        r = subprocess.run([bench, "--benchmark_filter=^BM_RenderLevel19/1/100/", "--benchmark_format=json"],
                           env=home.env(display.name), capture_output=True, text=True)
    finally:
        home.remove()
    try:
        row = json.loads(r.stdout)["benchmarks"][0]
        if row.get("error_occurred"):
            raise ValueError(row.get("error_message", "failed"))
        return float(row["gl_objects_mib"])
    except (ValueError, KeyError, IndexError) as e:
        print("memory: the render benchmark printed no GL objects figure (%s):\n%s" % (e, r.stderr[-2000:]))
        return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("what", nargs="*", help="all (the default), menu, load, switch, speed, memory")
    ap.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder (default: build)")
    ap.add_argument("--runs", type=int, default=5, help="fresh processes per figure (default 5)")
    opts = ap.parse_args()
    known = {"all", "menu", "load", "switch", "speed", "memory"}
    if set(opts.what) - known:
        ap.error("unknown figure %s; choose from %s" % (", ".join(sorted(set(opts.what) - known)), ", ".join(sorted(known))))
    opts.what = opts.what or ["all"]
    opts.build = os.path.abspath(opts.build)
    opts.runs = max(1, opts.runs)
    opts.game = os.path.join(opts.build, "skyway")
    if not os.path.exists(opts.game):
        print("process_bench: %s is missing; build the game first (make build)" % opts.game)
        return 1
    what = {"menu", "load", "switch", "speed", "memory"} if "all" in opts.what else set(opts.what)
    display = Display() if what & {"menu", "switch", "memory"} else None
    try:
        if "menu" in what:
            menu(opts, display)
        if "load" in what:
            load(opts)
        if "switch" in what:
            switch(opts, display)
        if "speed" in what:
            speed(opts)
        if "memory" in what:
            memory(opts, display)
    finally:
        if display:
            display.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
