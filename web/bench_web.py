#!/usr/bin/env python3
"""The web build's figures (docs/benchmarks.md, the web section): download size, page load to the first
menu frame, and the frame rate driving level 19 at 844x390 in headless Chromium beside the native build.

    python3 web/bench_web.py [--root build-web] [--loads 5] [--native build/skyway]

Sizes are gzip -9 of what the page downloads (a web server's compression). Loads are fresh navigations
with the browser's cache off, the median printed with the spread. The frame rate counts the game's own
frames (the browser's animation frames, at most the display's 60 Hz) for 10 s of autopilot driving
after the level's clock starts. With --native, the same level is driven by the autopilot in the native
build's window (an Xvfb display of its own, 844x390): the frames of a 12 s run less those of a 2 s
run, over the difference of their wall times, so start-up and loading cancel out.
"""
import argparse
import asyncio
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def sizes(root):
    rows = []
    for name in ("index.html", "skyway.js", "skyway.wasm", "skyway.data"):
        with open(os.path.join(root, name), "rb") as f:
            raw = f.read()
        rows.append((name, len(raw), len(gzip.compress(raw, 9))))
    return rows


async def browser_figures(root, loads):
    server = serve.make_server(root, 0, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    browser = cdp.Browser(844, 390)
    page = await cdp.Page.open(browser.page_socket())
    try:
        await page.send("Network.enable")
        await page.send("Network.setCacheDisabled", {"cacheDisabled": True})
        await page.send("Emulation.setDeviceMetricsOverride", {"width": 844, "height": 390, "deviceScaleFactor": 1, "mobile": True})
        firsts = []
        for _ in range(loads):
            await page.eval("window.skywayOldPage = true")
            await page.navigate(base)
            firsts.append(await page.wait_for("the first frame", lambda: page.eval(
                "!window.skywayOldPage && window.SkywayShell ? SkywayShell.firstFrameAt : 0"), 180))
        await page.eval("window.skywayOldPage = true")
        await page.navigate(base + "?dev&scene=gameplay&level=19&autopilot")
        await page.wait_for("the level", lambda: page.eval(
            "!window.skywayOldPage && window.SkywayShell ? SkywayShell.firstFrameAt : 0"), 180)

        async def driving():
            ad = await page.probe("ad")
            if ad and ad.get("showing") and ad.get("canClose"):
                x, y = ad["close"]["x"] + ad["close"]["w"] / 2, ad["close"]["y"] + ad["close"]["h"] / 2
                await page.tap(x, y)
            s = await page.probe("state")
            return s if s and s.get("car") and (s.get("runSeconds") or 0) > 0.5 else None
        await page.wait_for("the autopilot to drive", driving, 120, 0.5)
        a = await page.probe("state")
        t0 = time.time()
        phases = []
        while time.time() - t0 < 10:
            await asyncio.sleep(0.5)
            phases.append((await page.probe("state"))["frameMs"])
        b = await page.probe("state")
        b["frameMs"] = {k: statistics.median(p[k] for p in phases) for k in phases[0]}
        fps = (b["frames"] - a["frames"]) / (time.time() - t0)
        await page.screenshot(os.path.join(root, "temp", "bench-level19.png"))
        return firsts, fps, b
    finally:
        await page.close()
        browser.stop()
        server.shutdown()


def native_fps(skyway):
    def run(seconds, display):
        with tempfile.TemporaryDirectory() as tmp:
            scen = os.path.join(tmp, "drive.scenario")
            with open(os.path.join(HERE, "bench", "drive_level19.scenario")) as f:
                text = f.read().replace("SECONDS", str(seconds))
            with open(scen, "w") as f:
                f.write(text)
            env = dict(os.environ, DISPLAY=display)
            t = time.time()
            r = subprocess.run([skyway, "--scenario", scen, "--size", "844x390", "--prefs", os.path.join(tmp, "p.sqlite")],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if r.returncode != 0:
                raise SystemExit(f"bench: the native drive failed ({r.returncode}): {r.stderr.strip()}")
            return time.time() - t
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    display = ":" + os.read(r, 16).decode().strip()
    os.close(r)
    try:
        short = min(run(2, display) for _ in range(3))
        long = min(run(12, display) for _ in range(3))
    finally:
        xvfb.terminate()
        xvfb.wait()
    return 600 / (long - short)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default="build-web")
    ap.add_argument("--loads", type=int, default=5)
    ap.add_argument("--native", default=None, help="the native skyway to compare with (needs Xvfb)")
    a = ap.parse_args()
    os.makedirs(os.path.join(a.root, "temp"), exist_ok=True)
    rows = sizes(a.root)
    for name, raw, gz in rows:
        print(f"{name:12} {raw / 1e6:7.2f} MB raw {gz / 1e6:6.2f} MB gzip -9")
    total = sum(gz for _, _, gz in rows)
    print(f"download      {sum(r for _, r, _ in rows) / 1e6:7.2f} MB raw {total / 1e6:6.2f} MB gzip -9 (goal <= 8 MB)")
    firsts, fps, state = asyncio.run(browser_figures(a.root, a.loads))
    print(f"page load to first menu frame: median {statistics.median(firsts):.0f} ms "
          f"(min {min(firsts):.0f}, max {max(firsts):.0f}, {len(firsts)} loads; goal <= 2000 ms)")
    print(f"level 19, autopilot, 844x390, headless Chromium (SwiftShader): {fps:.1f} fps (goal >= 30)")
    ms = state["frameMs"]
    print("  the game's CPU time a frame (medians, ms): " + ", ".join(f"{k} {v:.2f}" for k, v in ms.items()))
    if a.native:
        print(f"level 19, autopilot, 844x390, native window (Xvfb, Mesa): {native_fps(a.native):.1f} fps (uncapped)")


if __name__ == "__main__":
    main()
