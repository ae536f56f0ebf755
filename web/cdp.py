"""Headless Chromium driven through its DevTools protocol, for the browser test and the web benchmark.

Chromium is Debian's (`chromium` on PATH, or CHROMIUM=/path); WebGL 2 is drawn in software
(SwiftShader). The DevTools port is chosen by Chromium and read back from its profile folder, and
listens on 127.0.0.1 only. The client is Python's websockets (Debian's python3-websockets).
"""
import asyncio
import base64
import itertools
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websockets


def find_chromium():
    path = os.environ.get("CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not path:
        raise SystemExit("web test: no chromium on PATH (apt-get install chromium, or set CHROMIUM)")
    return path


class Browser:
    """One headless Chromium with a fresh profile; stop() ends it and removes the profile."""

    def __init__(self, width=844, height=390, log_file=None):
        self.profile = tempfile.mkdtemp(prefix="skyway-chromium-")
        args = [
            find_chromium(), "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            f"--window-size={width},{height}", "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
            f"--user-data-dir={self.profile}",
            # A closed network: nothing to fetch, sync or update, and no waiting on it.
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-first-run", "--no-default-browser-check", "--disable-quic", "--disable-extensions",
            "--disable-features=Translate,MediaRouter,OptimizationHints",
            # Frames keep coming while the page is not focused (the test reads it from outside).
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--autoplay-policy=user-gesture-required",
            "--enable-logging=stderr", "--v=0",
        ]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        args.append("about:blank")
        self.log = log_file if log_file else open(os.devnull, "w")
        self.proc = subprocess.Popen(args, stdout=self.log, stderr=self.log, stdin=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 60
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.proc.poll() is not None or time.time() > deadline:
                self.stop()
                raise SystemExit("web test: chromium did not start (see its log)")
            time.sleep(0.1)
        with open(port_file) as f:
            self.port = int(f.readline().strip())

    def page_socket(self):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=10) as r:
            targets = json.load(r)
        for t in targets:
            if t.get("type") == "page":
                return t["webSocketDebuggerUrl"]
        raise SystemExit("web test: chromium has no page")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """A DevTools session on one page: commands, the console's lines, evaluation and real input."""

    def __init__(self, ws):
        self.ws = ws
        self.ids = itertools.count(1)
        self.pending = {}
        self.console = []   # every console line and uncaught exception, in order
        self.listeners = []
        self.reader = asyncio.ensure_future(self._read())

    @classmethod
    async def open(cls, url):
        ws = await websockets.connect(url, max_size=None, ping_interval=None)
        page = cls(ws)
        for domain in ("Runtime", "Page", "Log"):
            await page.send(f"{domain}.enable")
        return page

    async def _read(self):
        async for raw in self.ws:
            msg = json.loads(raw)
            if "id" in msg:
                fut = self.pending.pop(msg["id"], None)
                if fut and not fut.done():
                    fut.set_result(msg)
                continue
            method, params = msg.get("method"), msg.get("params", {})
            if method == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
                self.console.append(text)
            elif method == "Runtime.exceptionThrown":
                d = params.get("exceptionDetails", {})
                self.console.append("uncaught: " + d.get("exception", {}).get("description", d.get("text", "")))
            elif method == "Log.entryAdded":
                self.console.append("log: " + params.get("entry", {}).get("text", ""))
            for listener in self.listeners:
                listener(method, params)

    async def send(self, method, params=None, timeout=120):
        i = next(self.ids)
        fut = asyncio.get_running_loop().create_future()
        self.pending[i] = fut
        await self.ws.send(json.dumps({"id": i, "method": method, "params": params or {}}))
        msg = await asyncio.wait_for(fut, timeout)
        if "error" in msg:
            raise RuntimeError(f"{method}: {msg['error'].get('message')}")
        return msg.get("result", {})

    async def eval(self, expression, timeout=120):
        r = await self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                 "awaitPromise": True}, timeout)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails'].get('text')}")
        return r.get("result", {}).get("value")

    async def probe(self, request):
        """The game's own account (app/web_main.cpp, skyway_probe): JSON, or None before it runs."""
        text = await self.eval(
            "typeof Module !== 'undefined' && Module.calledRun && Module.ccall ? "
            f"Module.ccall('skyway_probe', 'string', ['string'], [{json.dumps(request)}]) : 'null'")
        return json.loads(text) if text else None

    async def wait_for(self, what, check, timeout=120, interval=0.25):
        deadline = time.time() + timeout
        while True:
            try:
                value = await check()
            except RuntimeError as e:
                # The page was between two documents (a navigation or reload): ask again.
                if "navigated" not in str(e) and "context" not in str(e):
                    raise
                value = None
            if value:
                return value
            if time.time() > deadline:
                raise AssertionError(f"timed out after {timeout} s waiting for {what}")
            await asyncio.sleep(interval)

    async def navigate(self, url):
        await self.send("Page.navigate", {"url": url})

    async def reload(self):
        await self.send("Page.reload", {"ignoreCache": True})

    # Real touch input: the browser's own touch events, as a finger on a phone makes them. -------------
    async def touch(self, kind, points):
        await self.send("Input.dispatchTouchEvent", {
            "type": kind,
            "touchPoints": [{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for i, x, y in points],
        })

    async def tap(self, x, y, hold=0.08):
        await self.touch("touchStart", [(0, x, y)])
        await asyncio.sleep(hold)
        await self.touch("touchEnd", [])

    async def screenshot(self, path):
        r = await self.send("Page.captureScreenshot", {"format": "png"})
        data = base64.b64decode(r["data"])
        with open(path, "wb") as f:
            f.write(data)
        return data

    async def close(self):
        self.reader.cancel()
        await self.ws.close()
