#!/usr/bin/env python3
"""Serves the web build (build-web/) on 127.0.0.1 for a browser on this machine.

    python3 web/serve.py [--root build-web] [--port 8000]

The page needs no special headers (the build has no threads, docs/web.md); it gets the right types
(.wasm as application/wasm), no caching (a rebuilt page is never mixed with an old one), and
Cross-Origin-Opener/Embedder-Policy so the page is cross-origin isolated as a threaded build would
need. Only files under the root are served; the standard library's handler refuses paths outside it.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".html": "text/html; charset=utf-8",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        super().end_headers()

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


def make_server(root, port, quiet=False):
    """A threading server bound to 127.0.0.1 (port 0 picks a free one); .server_address[1] is the port."""
    handler = functools.partial(Handler, directory=root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    server.quiet = quiet
    return server


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default="build-web")
    ap.add_argument("--port", type=int, default=8000)
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.root, "index.html")):
        sys.exit(f"serve: no {a.root}/index.html; run make web first")
    server = make_server(a.root, a.port)
    print(f"Skyway Stunts: http://127.0.0.1:{server.server_address[1]}/  (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
