"""Draws the game's icon: a car flying off a skyway ramp at sunset.

One drawing, two outputs: an SVG (the hicolor theme's scalable icon) and PNGs at the sizes the theme
asks for, rasterised here with antialiasing (exact horizontal coverage, 8 sub-rows a pixel) and written
with zlib, so nothing outside Python's standard library is needed.

    python3 -m tools.icon.draw_icon --out DIR [--sizes 64,128,256] [--name NAME]

writes DIR/NAME.svg and DIR/<size>/NAME.png for each size.
"""

import argparse
import math
import os
import struct
import zlib

CANVAS = 256.0  # the drawing's own units; the SVG's viewBox and the PNGs' scale

# ---------------------------------------------------------------------------------------------------
# The drawing: a list of shapes in canvas units (y down). Every shape is a closed polygon or a circle,
# filled with one colour or a vertical gradient; everything after the card is clipped to the card.


def rounded_rect(x0, y0, x1, y1, r, steps=12):
    pts = []
    corners = ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180))
    for cx, cy, start in corners:
        for i in range(steps + 1):
            a = math.radians(start + 90.0 * i / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def placed(points, at, degrees):
    """Points of a part drawn around (0, 0), turned by `degrees` (clockwise on screen) and moved to `at`."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(at[0] + x * c - y * s, at[1] + x * s + y * c) for x, y in points]


def deck_top(x):
    """The ramp's upper edge: a flat run from the left that curls up into a kicker at x = 150."""
    t = x / 150.0
    return 212.0 - 58.0 * t * t


def ribbon(x0, x1, top, thickness, steps=24):
    upper = [(x0 + (x1 - x0) * i / steps, top(x0 + (x1 - x0) * i / steps)) for i in range(steps + 1)]
    lower = [(x, y + thickness) for x, y in reversed(upper)]
    return upper + lower


CAR_AT = (196.0, 92.0)
CAR_TILT = -16.0  # nose up, just off the lip
CAR_BODY = [(-40, 6), (-38, 10), (38, 10), (42, 4), (40, -2), (30, -8), (12, -10), (0, -22),
            (-24, -22), (-33, -10), (-41, -6)]
CAR_WINDOW = [(-22, -18), (-2, -18), (7, -11), (-28, -11)]
CAR_STRIPE = [(-41, -2), (41, -2), (41, 2), (-41, 2)]


def circle_points(cx, cy, r, steps=96):
    return [(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps)) for i in range(steps)]


def shapes():
    """(kind, geometry, paint, opacity) in drawing order. kind: "poly" (points) or "circle" (cx, cy, r);
    paint: "#rrggbb" or ("gradient", [(y, "#rrggbb"), ...]) over canvas y."""
    sky = ("gradient", [(8.0, "#143078"), (120.0, "#3d6fd0"), (200.0, "#f2a04c"), (248.0, "#f7c46c")])
    out = [("poly", rounded_rect(8, 8, 248, 248, 46), sky, 1.0)]
    out.append(("circle", (164.0, 178.0, 38.0), "#ffe39a", 0.85))  # the low sun behind the track
    # Pillars under the deck, then the deck, its edge line and the kicker's lip.
    for x in (40.0, 98.0):
        top = deck_top(x + 7.0) + 20.0
        out.append(("poly", [(x, top), (x + 14.0, top - 1.0), (x + 14.0, 260.0), (x, 260.0)], "#27304f", 1.0))
    out.append(("poly", ribbon(0.0, 150.0, deck_top, 26.0), "#343c5c", 1.0))
    out.append(("poly", ribbon(0.0, 150.0, deck_top, 6.0), "#ffd23f", 1.0))
    # Speed lines trailing the car, then the car.
    for i, (length, off) in enumerate(((46.0, -6.0), (34.0, 8.0), (24.0, 22.0))):
        bar = [(-length, off - 2.5), (0.0, off - 2.5), (0.0, off + 2.5), (-length, off + 2.5)]
        out.append(("poly", placed([(x - 46.0, y) for x, y in bar], CAR_AT, CAR_TILT), "#ffffff", 0.75 - 0.15 * i))
    out.append(("poly", placed(CAR_BODY, CAR_AT, CAR_TILT), "#e4343b", 1.0))
    out.append(("poly", placed(CAR_STRIPE, CAR_AT, CAR_TILT), "#ffffff", 0.9))
    out.append(("poly", placed(CAR_WINDOW, CAR_AT, CAR_TILT), "#bfe7ff", 1.0))
    for wx in (-23.0, 25.0):
        (cx, cy), = placed([(wx, 10.0)], CAR_AT, CAR_TILT)
        out.append(("circle", (cx, cy, 10.0), "#1b1c24", 1.0))
        out.append(("circle", (cx, cy, 4.5), "#c9ced8", 1.0))
    # A coin waiting along the flight.
    out.append(("circle", (98.0, 80.0, 15.0), "#f2b01e", 1.0))
    out.append(("circle", (98.0, 80.0, 9.5), "#ffe07a", 1.0))
    return out


# ---------------------------------------------------------------------------------------------------
# SVG


def svg_text():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
             "  <title>Skyway Stunts</title>", "  <defs>"]
    items = shapes()
    gradients = []
    for i, (_, _, paint, _) in enumerate(items):
        if isinstance(paint, tuple):
            stops = paint[1]
            y0, y1 = stops[0][0], stops[-1][0]
            lines.append('    <linearGradient id="g%d" gradientUnits="userSpaceOnUse" x1="0" y1="%g" x2="0" y2="%g">'
                         % (i, y0, y1))
            for y, colour in stops:
                lines.append('      <stop offset="%.4f" stop-color="%s"/>' % ((y - y0) / (y1 - y0), colour))
            lines.append("    </linearGradient>")
            gradients.append(i)
    card = items[0][1]
    lines.append('    <clipPath id="card"><polygon points="%s"/></clipPath>' % points_attr(card))
    lines.append("  </defs>")

    def element(i, kind, geo, paint, opacity):
        fill = "url(#g%d)" % i if isinstance(paint, tuple) else paint
        extra = "" if opacity >= 1.0 else ' fill-opacity="%g"' % opacity
        if kind == "circle":
            return '<circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s"%s/>' % (geo[0], geo[1], geo[2], fill, extra)
        return '<polygon points="%s" fill="%s"%s/>' % (points_attr(geo), fill, extra)

    lines.append("  " + element(0, *items[0]))
    lines.append('  <g clip-path="url(#card)">')
    for i, item in enumerate(items[1:], start=1):
        lines.append("    " + element(i, *item))
    lines.append("  </g>")
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def points_attr(points):
    return " ".join("%.2f,%.2f" % p for p in points)


# ---------------------------------------------------------------------------------------------------
# Raster

SUBROWS = 8


def hex_rgb(colour):
    return tuple(int(colour[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def paint_at(paint, y):
    if not isinstance(paint, tuple):
        return hex_rgb(paint)
    stops = paint[1]
    if y <= stops[0][0]:
        return hex_rgb(stops[0][1])
    for (ya, ca), (yb, cb) in zip(stops, stops[1:]):
        if y <= yb:
            t = (y - ya) / (yb - ya)
            a, b = hex_rgb(ca), hex_rgb(cb)
            return tuple(a[k] + (b[k] - a[k]) * t for k in range(3))
    return hex_rgb(stops[-1][1])


def coverage(points, size):
    """Per pixel, the share of it inside the polygon (even-odd), as a list of rows of floats."""
    scale = size / CANVAS
    pts = [(x * scale, y * scale) for x, y in points]
    edges = [(pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts))]
    rows = [[0.0] * size for _ in range(size)]
    w = 1.0 / SUBROWS
    for py in range(size):
        row = rows[py]
        for sub in range(SUBROWS):
            y = py + (sub + 0.5) * w
            xs = []
            for (x0, y0), (x1, y1) in edges:
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                a, b = max(a, 0.0), min(b, float(size))
                if b <= a:
                    continue
                ia, ib = int(a), int(b)
                if ia == ib:
                    row[ia] += (b - a) * w
                    continue
                row[ia] += (ia + 1 - a) * w
                for px in range(ia + 1, min(ib, size)):
                    row[px] += w
                if ib < size:
                    row[ib] += (b - ib) * w
    return rows


def render(size):
    """Premultiplied RGBA floats, rows of [r, g, b, a] lists."""
    img = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    clip = None
    for kind, geo, paint, opacity in shapes():
        poly = circle_points(*geo) if kind == "circle" else geo
        cov = coverage(poly, size)
        if clip is None:
            clip = cov
        for py in range(size):
            colour = paint_at(paint, (py + 0.5) * CANVAS / size)
            crow, krow, irow = cov[py], clip[py], img[py]
            for px in range(size):
                c = crow[px]
                if c <= 0.0:
                    continue
                a = min(c, 1.0) * min(krow[px], 1.0) * opacity
                p = irow[px]
                keep = 1.0 - a
                p[0] = colour[0] * a + p[0] * keep
                p[1] = colour[1] * a + p[1] * keep
                p[2] = colour[2] * a + p[2] * keep
                p[3] = a + p[3] * keep
    return img


def png_bytes(img):
    size = len(img)
    raw = bytearray()
    for row in img:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            if a > 0.0:
                r, g, b = r / a, g / a, b / a  # PNG keeps straight alpha
            raw += bytes(max(0, min(255, int(round(v * 255.0)))) for v in (r, g, b, a))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def write_if_changed(path, data):
    """Leaves a file that already holds `data` alone, so the build does not re-install an unchanged icon."""
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="folder to write NAME.svg and SIZE/NAME.png into")
    ap.add_argument("--sizes", default="64,128,256", help="comma-separated pixel sizes of the PNGs")
    ap.add_argument("--name", default="skyway", help="file name of the icon, without extension")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    write_if_changed(os.path.join(args.out, args.name + ".svg"), svg_text().encode())
    for size in (int(s) for s in args.sizes.split(",")):
        folder = os.path.join(args.out, str(size))
        os.makedirs(folder, exist_ok=True)
        write_if_changed(os.path.join(folder, args.name + ".png"), png_bytes(render(size)))


if __name__ == "__main__":
    main()
