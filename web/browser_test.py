#!/usr/bin/env python3
"""The web build in a real browser: headless Chromium driven through its DevTools protocol.

    python3 web/browser_test.py [--root build-web] [--scenarios a,b,c] [--out DIR]

It serves the build on 127.0.0.1, opens the page at phone size (844x390, touch), waits for the menu,
opens the garage and gives coins (its developer key), reloads and checks the balance survived, taps
Play, the day mode and level 1 with real touch events (closing the advert the way a player does),
holds the gas with another finger on the steering, checks the car moved and the run clock runs, takes a screenshot and checks it
is not blank, hides the page behind another tab (the sound stops, the level pauses), builds a track in the editor by
touch (pieces, orbit, pinch, Drive and back, Prove, Publish), finds it in My tracks, shares it (the browser's clipboard, or
the page's box without one), pastes it back in the page's box and finds it there after a reload, opens it where the browser
refuses storage (it plays on in memory and says so), then runs scenarios of tests/scenarios in the page (?scenario=NAME), checks each passed
and that a failing one is reported with its line. Exit code 0 when everything held; each failure prints
what was expected and what was seen.
"""
import argparse
import asyncio
import json
import math
import os
import struct
import sys
import threading
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402

# The level-0 autopilot finish, the menu round trip and the garage purchase.
DEFAULT_SCENARIOS = ["levels_00", "menu_roundtrip", "garage_flow"]
GAS = [f"/Canvas/RigControls/{layout}/Gas" for layout in ("ArrowsRight", "ArrowsLeft", "SteeringRight", "SteeringLeft")]
STEER = {"ArrowsRight": "Right", "ArrowsLeft": "Right", "SteeringRight": "Wheel", "SteeringLeft": "Wheel"}


class Failure(AssertionError):
    pass


def check(ok, expected, got):
    if not ok:
        raise Failure(f"expected {expected}, got {got}")


def png_pixels(data):
    """Width, height and RGBA rows of an 8-bit RGB/RGBA PNG (what Chromium's screenshots are)."""
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            check(depth == 8 and colour in (2, 6), "an 8-bit RGB(A) screenshot", f"depth {depth} colour {colour}")
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, bpp, rows


def screenshot_verdict(data):
    """How many distinct colours a 32x16 grid of the picture holds: a blank (one-colour) page has 1."""
    w, h, bpp, rows = png_pixels(data)
    seen = set()
    for gy in range(16):
        row = rows[min(h - 1, int((gy + 0.5) * h / 16))]
        for gx in range(32):
            x = min(w - 1, int((gx + 0.5) * w / 32)) * bpp
            seen.add(tuple(c // 16 for c in row[x:x + 3]))
    return w, h, len(seen)


def centre(rect):
    return rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2


class Run:
    def __init__(self, page, base, out):
        self.page, self.base, self.out = page, base, out
        self.figures = {}

    def say(self, text):
        print(f"web test: {text}", flush=True)

    async def state(self):
        return await self.page.probe("state") or {}

    async def rect(self, path):
        return await self.page.probe("rect " + path)

    async def open(self, query=""):
        """Loads the page and waits for its first frame; the milliseconds from navigation to it."""
        await self.page.eval("window.skywayOldPage = true")
        await self.page.navigate(self.base + query)
        shown = await self.page.wait_for("the first frame", lambda: self.page.eval(
            "!window.skywayOldPage && window.SkywayShell ? SkywayShell.firstFrameAt : 0"), 180)
        return shown

    async def tap_path(self, path, what):
        r = await self.page.wait_for(f"{what} on screen ({path})", lambda: self.rect(path), 60)
        await asyncio.sleep(0.3)  # the panel's own slide-in settles
        r = await self.rect(path) or r
        x, y = centre(r)
        await self.page.tap(x, y)
        self.say(f"tapped {what} at ({x:.0f}, {y:.0f})")

    async def close_advert(self):
        """Taps the close button of a full-screen advert once it shows, as a player does."""
        ad = await self.page.probe("ad")
        if ad and ad.get("showing") and ad.get("canClose"):
            x, y = centre(ad["close"])
            await self.page.tap(x, y)
            self.say(f"closed the advert at ({x:.0f}, {y:.0f})")

    async def into_level(self):
        """Plays the touch path from the menu into level 1, closing any advert with its close button."""
        async def in_level():
            s = await self.state()
            if s.get("scene") == "gameplay":
                return s
            await self.close_advert()
            return None
        await self.page.wait_for("the gameplay scene", in_level, 120, 0.5)

    async def drive(self):
        gas = None
        for path in GAS:
            if await self.rect(path):
                gas = path
        gas = gas or await self.page.wait_for("a driving layout", self._any_gas, 60)
        layout = gas.split("/")[3]
        await self.page.wait_for("the run clock to start", self._clock_running, 60)
        before = await self.state()
        gx, gy = centre(await self.rect(gas))
        steer = await self.rect(f"/Canvas/RigControls/{layout}/{STEER[layout]}")
        self.say(f"holding the gas of {layout} at ({gx:.0f}, {gy:.0f})")
        await self.page.touch("touchStart", [(0, gx, gy)])
        await asyncio.sleep(2.5)
        if steer:  # a second finger steers while the first keeps the gas down
            sx, sy = centre(steer)
            await self.page.touch("touchStart", [(0, gx, gy), (1, sx, sy)])
            await asyncio.sleep(1.0)
            await self.page.touch("touchEnd", [(0, gx, gy)])
        await self.page.touch("touchEnd", [])
        after = await self.state()
        moved = math.dist(before["car"], after["car"])
        ran = (after.get("runSeconds") or 0) - (before.get("runSeconds") or 0)
        check(moved > 3.0, "the car to move more than 3 m with the gas held", f"{moved:.2f} m")
        check(ran > 1.0, "the run clock to run more than 1 s", f"{ran:.2f} s")
        self.say(f"the car moved {moved:.1f} m, the clock ran {ran:.1f} s")

    async def _any_gas(self):
        # The level's intro waits while the loading screen's advert covers the screen: close it first.
        await self.close_advert()
        for path in GAS:
            if await self.rect(path):
                return path
        return None

    async def _clock_running(self):
        await self.close_advert()
        s = await self.state()
        return s.get("car") and (s.get("runSeconds") or 0) > 0.2

    async def pause_when_hidden(self):
        """Another tab in front hides the page: its sound stops at once, the level pauses by the time the
        player is back."""
        playing = await self.page.eval("SkywayShell.soundState()")
        check(playing and "running" in playing, "the sound running since the first touch", playing)
        other = await self.page.send("Target.createTarget", {"url": "about:blank"})
        try:
            await self.page.wait_for("the page to be hidden", lambda: self.page.eval("document.hidden"), 15)
            sound = await self.page.eval("SkywayShell.soundState()")
            check(sound and "running" not in sound, "the sound suspended while the page is hidden", sound)
        finally:
            await self.page.send("Target.closeTarget", {"targetId": other["targetId"]})
        await self.page.send("Page.bringToFront")
        await self.page.wait_for("the page to be visible", lambda: self.page.eval("!document.hidden"), 15)
        await self.page.wait_for("the pause panel after the page came back", lambda: self.rect("/Canvas/PausePanel"), 15)
        self.say(f"sound {playing} since the first touch, {sound} while hidden; back: the level is paused")

    async def storage_refused(self):
        """A browser that gives the page no storage (private mode): the game plays on in memory and says so."""
        added = await self.page.send("Page.addScriptToEvaluateOnNewDocument", {
            "source": "Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });"})
        try:
            await self.open("")
            await self.page.wait_for("the menu without storage", lambda: self.rect("/Canvas/MainMenu/PlayButton"), 60)
            state = await self.state()
            note = await self.page.eval("document.getElementById('note').textContent")
        finally:
            await self.page.send("Page.removeScriptToEvaluateOnNewDocument", {"identifier": added["identifier"]})
        check(not state.get("persistent"), "an in-memory store without storage", state)
        check(note.startswith("Progress will not be saved"), "the page to say progress will not be saved", repr(note))
        self.say(f"without storage: the menu plays, the page says \"{note[:60]}…\"")

    async def screenshot(self):
        path = os.path.join(self.out, "browser.png")
        data = await self.page.screenshot(path)
        w, h, colours = screenshot_verdict(data)
        check(colours >= 12, "a drawn screen (12 or more distinct colours on a 32x16 grid)", f"{colours} ({path})")
        self.say(f"screenshot {w}x{h} with {colours} colours on the grid: {path}")

    async def coins_survive_reload(self):
        await self.page.send("Page.bringToFront")
        await self.tap_path("/Canvas/MainMenu/GarageButton", "the garage")
        await self.page.wait_for("the garage panel", lambda: self.rect("/Canvas/GaragePanel"), 30)
        start = (await self.state())["coins"]
        flushes = await self.page.eval("SkywayShell.flushes")
        # The garage's developer key adds coins through the game's own store (a committed write).
        for kind in ("keyDown", "keyUp"):
            await self.page.send("Input.dispatchKeyEvent", {"type": kind, "key": "e", "code": "KeyE", "text": "e" if kind == "keyDown" else "",
                                                            "windowsVirtualKeyCode": 69, "nativeVirtualKeyCode": 69})
        given = await self.page.wait_for("coins from the E key", self._coins_above(start), 30)
        await self.page.wait_for("the data folder to be flushed", lambda: self.page.eval(f"SkywayShell.flushes > {flushes} && !SkywayShell.dirty && !SkywayShell.syncing"), 30)
        await self.page.eval("window.skywayOldPage = true")
        await self.page.reload()
        await self.page.wait_for("the reloaded first frame", lambda: self.page.eval(
            "!window.skywayOldPage && window.SkywayShell ? SkywayShell.firstFrameAt : 0"), 180)
        after = await self.state()
        check(after.get("persistent"), "a persistent store after the reload", after)
        check(after.get("coins") == given, f"{given} coins after the reload", after.get("coins"))
        self.say(f"coins {start} -> {given}, still {after['coins']} after the reload")

    def _coins_above(self, start):
        async def f():
            c = (await self.state()).get("coins", start)
            return c if c > start else None
        return f

    # The track editor by touch ------------------------------------------------------------------------

    async def editor(self, field=None):
        e = (await self.state()).get("editor")
        return e if field is None or not e else e.get(field)

    async def gesture(self, paths):
        """Fingers moving together: `paths` is one list of (x, y) per finger, all of the same length; the
        first finger goes down first, the others join it, then all move step by step and lift."""
        await self.page.touch("touchStart", [(0, *paths[0][0])])
        await self.next_frame()
        for n in range(2, len(paths) + 1):
            await self.page.touch("touchStart", [(i, *paths[i][0]) for i in range(n)])
            await self.next_frame()
        for step in range(1, len(paths[0])):
            await self.page.touch("touchMove", [(i, *p[step]) for i, p in enumerate(paths)])
            await self.next_frame()
        await self.page.touch("touchEnd", [])
        await self.next_frame()

    async def next_frame(self):
        """Waits for the game to run a frame (a software-drawn page may take a while over one), so each
        finger event is seen in a frame of its own."""
        n = (await self.state()).get("frames", 0)
        await self.page.wait_for("the next frame", lambda: self._frames_past(n), 15, 0.02)

    async def _frames_past(self, n):
        return (await self.state()).get("frames", 0) > n

    async def editor_by_touch(self):
        """Create, pieces, orbit and pinch, Drive and back, Prove, Publish, My tracks: all by touch."""
        await self.open("")
        await self.tap_path("/Canvas/MainMenu/CreateButton", "Create")
        await self.page.wait_for("the editor", lambda: self.editor("pieceCount"), 60)
        for piece in ("Kicker", "Gap", "Straight"):
            n = await self.editor("pieceCount")
            await self.tap_path(f"/Canvas/Palette/Pieces/{piece}Piece", f"the {piece.lower()} piece")
            await self.page.wait_for(f"{n + 1} pieces", self._editor_is("pieceCount", n + 1), 15)
        check(await self.editor("playable"), "a playable track of 6 pieces", await self.editor())
        # The view's open middle, between the title and the value rows (phone size), a moment after the
        # last tap as a finger would come.
        await asyncio.sleep(0.5)
        before = (await self.editor())["camera"]
        await self.gesture([[(320 + 25 * i, 190) for i in range(7)]])
        orbited = (await self.editor())["camera"]
        check(math.dist(before, orbited) > 1 and abs(orbited[1] - before[1]) < 0.5,
              "a one-finger drag across to orbit (the camera moves round at the same height)", (before, orbited))
        await self.gesture([[(400 - 12 * i, 190) for i in range(7)], [(460 + 12 * i, 190) for i in range(7)]])
        pinched = (await self.editor())["camera"]
        check(pinched[1] < orbited[1] - 0.5, "two fingers spreading to zoom in (the camera comes lower)",
              (orbited, pinched))
        self.say(f"orbit {before} -> {orbited}, pinch -> {pinched}")
        await self.tap_path("/Canvas/ToolBar/TestDriveButton", "Drive")
        await self.page.wait_for("the test drive", self._scene_is("gameplay"), 60)
        await self.tap_path("/Canvas/HUD/EditorButton", "the HUD's Editor button")
        await self.page.wait_for("the editor again", self._editor_is("pieceCount", 6), 60)
        t = time.time()
        await self.tap_path("/Canvas/ToolBar/ProveButton", "Prove")
        await self.page.wait_for("the proving run", self._scene_is("gameplay"), 60)
        author = await self.page.wait_for("the proof (the editor back with an author time)",
                                          self._editor_is("authorTimeMs", lambda v: v and v > 0), 300, 1.0)
        self.figures["prove_s"] = round(time.time() - t, 1)
        self.say(f"proved in {time.time() - t:.0f} s: author time {author} ms")
        flushes = await self.page.eval("SkywayShell.flushes")
        await self.tap_path("/Canvas/ToolBar/PublishButton", "Publish")
        await self.page.wait_for("the published file", self._editor_is("savedPath", lambda v: v and v.startswith("/persist/")), 15)
        await self.page.wait_for("the data folder to be flushed", lambda: self.page.eval(f"SkywayShell.flushes > {flushes} && !SkywayShell.dirty && !SkywayShell.syncing"), 30)
        await self.tap_path("/Canvas/ToolBar/BackButton", "Menu")
        await self.my_tracks(1)
        # Share: the page's clipboard, or the code in a box to copy from where the browser refuses.
        await self.page.send("Browser.grantPermissions", {"origin": self.base.rstrip("/"),
                                                          "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        await self.tap_path("/Canvas/LevelSelection/MyTracks/Track1/ShareButton", "Share")
        code = await self.page.wait_for("a track code for the clipboard", lambda: self.page.eval(
            "SkywayShell.clipboard.indexOf('SKT1-') === 0 && (SkywayShell.copies > 0 || SkywayShell.pasteBoxShown() === false && "
            "document.getElementById('codebox') && document.getElementById('codebox').style.display !== 'none') ? SkywayShell.clipboard : ''"), 15)
        copied = await self.page.eval("SkywayShell.copies")
        self.say(f"Share: a {len(code)}-character code, " + ("on the browser's clipboard" if copied else "shown in the page's box"))
        await self.page.eval("var b = document.getElementById('codebox'); if (b) b.style.display = 'none'; true")
        # A browser without a clipboard for the page: the code shows in a box, selected, to copy by hand.
        await self.page.eval("Object.defineProperty(navigator, 'clipboard', { value: undefined, configurable: true }); true")
        await self.tap_path("/Canvas/LevelSelection/MyTracks/Track1/ShareButton", "Share without a clipboard")
        shown = await self.page.wait_for("the code in the page's box", lambda: self.page.eval(
            "var b = document.getElementById('codebox'); b && b.style.display !== 'none' ? "
            "document.getElementById('codebox-text').value : ''"), 15)
        check(shown == code, "the same code in the box", shown[:40])
        await self.tap_dom("codebox-ok", "Done")
        # Import with nothing to paste: the paste box; the code pasted there imports (this one asks first:
        # the track is there already).
        await self.page.eval("SkywayShell.clipboard = ''; true")
        await self.tap_path("/Canvas/LevelSelection/MyTracks/ImportButton", "Import")
        await self.page.wait_for("the paste box", lambda: self.page.eval("SkywayShell.pasteBoxShown()"), 15)
        await self.page.eval(f"document.getElementById('codebox-text').value = {json.dumps(code)}; true")
        await self.tap_dom("codebox-ok", "Import in the paste box")
        await self.page.wait_for("the question before replacing", lambda: self.rect("/Canvas/LevelSelection/TrackDialog/Box/NoButton"), 15)
        await self.tap_path("/Canvas/LevelSelection/TrackDialog/Box/NoButton", "Keep")
        # The published track is still there after a reload.
        await self.page.eval("window.skywayOldPage = true")
        await self.page.reload()
        await self.page.wait_for("the reloaded first frame", lambda: self.page.eval(
            "!window.skywayOldPage && window.SkywayShell ? SkywayShell.firstFrameAt : 0"), 180)
        await self.my_tracks(1)
        self.say("the published track is in My tracks after a reload")

    async def my_tracks(self, count):
        await self.page.wait_for("the menu", lambda: self.rect("/Canvas/MainMenu/PlayButton"), 60)
        await self.tap_path("/Canvas/MainMenu/PlayButton", "Play")
        await self.tap_path("/Canvas/ModeSelection/DayButton", "the day mode")
        await self.tap_path("/Canvas/LevelSelection/MyTracksTab", "My tracks")
        got = await self.page.wait_for(f"{count} track(s) in My tracks", lambda: self._my_tracks_are(count), 15)
        check(await self.rect(f"/Canvas/LevelSelection/MyTracks/Track{count}"), f"row {count} shown", got)

    async def tap_dom(self, element_id, what):
        r = await self.page.eval(f"var r = document.getElementById('{element_id}').getBoundingClientRect(); "
                                 "({x: r.x, y: r.y, w: r.width, h: r.height})")
        x, y = centre(r)
        await self.page.tap(x, y)
        self.say(f"tapped {what} at ({x:.0f}, {y:.0f})")

    def _editor_is(self, field, want):
        async def f():
            v = await self.editor(field)
            return (v if v is not None else True) if (want(v) if callable(want) else v == want) else None
        return f

    def _scene_is(self, name):
        async def f():
            return (await self.state()).get("scene") == name
        return f

    async def _my_tracks_are(self, count):
        return (await self.state()).get("myTracks") == count

    async def scenario(self, name, code=0, message=""):
        t = time.time()
        await self.page.eval("window.skywayOldPage = true")
        await self.page.navigate(self.base + "?scenario=" + name)
        result = await self.page.wait_for(f"scenario {name} to finish", lambda: self.page.eval(
            "!window.skywayOldPage && window.SkywayShell && SkywayShell.scenario", 900), 900, 1.0)
        if code == 0:
            check(result["code"] == 0, f"scenario {name} to pass", f"exit code {result['code']}: {result['message']}")
            self.say(f"scenario {name} passed in the page ({time.time() - t:.0f} s)")
            return
        check(result["code"] == code and message in result["message"],
              f"scenario {name} to fail with exit code {code} and '{message}'", result)
        self.say(f"scenario {name} failed in the page as it should: {result['message']}")


async def main_async(a):
    os.makedirs(a.out, exist_ok=True)
    server = serve.make_server(a.root, 0, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    log = open(os.path.join(a.out, "chromium.log"), "w")
    browser = cdp.Browser(844, 390, log)
    page = await cdp.Page.open(browser.page_socket())
    run = Run(page, base, a.out)
    failed = None
    try:
        # A phone held sideways: 844x390 CSS pixels, touch.
        await page.send("Emulation.setDeviceMetricsOverride", {"width": 844, "height": 390, "deviceScaleFactor": 1,
                                                               "mobile": True})
        await page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        shown = await run.open("?dev")
        run.say(f"first frame {shown:.0f} ms after navigation")
        run.figures["first_frame_ms"] = shown
        await page.wait_for("the menu", lambda: run.rect("/Canvas/MainMenu/PlayButton"), 60)
        await run.coins_survive_reload()
        await run.editor_by_touch()
        await run.open("")
        await page.wait_for("the menu again", lambda: run.rect("/Canvas/MainMenu/PlayButton"), 60)
        await run.tap_path("/Canvas/MainMenu/PlayButton", "Play")
        await run.tap_path("/Canvas/ModeSelection/DayButton", "the day mode")
        await run.tap_path("/Canvas/LevelSelection/BackgroundImage/DayLevels/Level01", "level 1")
        await run.into_level()
        run.say("in the level")
        await run.drive()
        await run.screenshot()
        await run.pause_when_hidden()
        await run.storage_refused()
        for name in a.scenarios:
            await run.scenario(name)
        # A failing expectation reaches the page with the runner's own line.
        await run.scenario("bad/failing_expectation", 1, "failing_expectation.scenario:5: expected pref DemoCount == 99, got 1")
    except (Failure, AssertionError, RuntimeError, asyncio.TimeoutError) as e:
        failed = str(e) or type(e).__name__
    finally:
        with open(os.path.join(a.out, "console.log"), "w") as f:
            f.write("\n".join(page.console) + "\n")
        if failed:
            try:
                await page.screenshot(os.path.join(a.out, "failure.png"))
            except Exception:
                pass
        await page.close()
        browser.stop()
        server.shutdown()
    with open(os.path.join(a.out, "figures.json"), "w") as f:
        json.dump(run.figures, f, indent=1)
    if failed:
        print(f"web test: FAILED: {failed}", file=sys.stderr)
        tail = [l for l in page.console if l][-25:]
        print("web test: the page's console (last lines):\n  " + "\n  ".join(tail), file=sys.stderr)
        return 1
    print("web test: passed")
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default="build-web")
    ap.add_argument("--scenarios", default=",".join(DEFAULT_SCENARIOS))
    ap.add_argument("--out", default=None, help="screenshot, console and figures (default ROOT/temp)")
    a = ap.parse_args()
    a.scenarios = [s for s in a.scenarios.split(",") if s]
    a.out = a.out or os.path.join(a.root, "temp")
    if not os.path.isfile(os.path.join(a.root, "skyway.wasm")):
        sys.exit(f"web test: no {a.root}/skyway.wasm; run make web first")
    sys.exit(asyncio.run(main_async(a)))


if __name__ == "__main__":
    main()
