#!/usr/bin/env python3
"""Level builder: turns the track files assets/levels/levelNN.track.json (a list of pieces laid end to end
from the start platform) into the marker file assets/levels/markers.json (finish and movable-objects pose per level), the level catalogue
assets/levels/catalogue.json (count, titles and templates, read by the menu and the gameplay scene) and
the per-level autopilot scenarios tests/scenarios/levels_NN.scenario with their ctest list
tests/scenarios/levels.cmake. The levels are the track files level00, level01, ... in a row. The game
makes each level's template from its track file at load (game/track, the same layout in C++); this
builder writes the templates only where asked, for the comparison of both builders (tests/track).

    python3 -m tools.levels.build_levels                 rebuild everything in the repository
    python3 -m tools.levels.build_levels --check         rebuild into a temporary folder and fail when a
                                                         committed file differs
    python3 -m tools.levels.build_levels --track FILE    build one track file's template into --out
                                                         (default: a temporary folder)
    python3 -m tools.levels.build_levels --templates DIR write every level's template levelNN.json
                                                         into DIR (nothing else)

Run from the repository's root (tools/ is a package).

The track format is described in docs/levels.md. A bad track file fails with one line naming the file
and the piece, e.g. "level07.track.json: piece 7: unknown piece 'spiral'", and exit code 1.
"""

import argparse
import json
import math
import os
import shutil
import sys
import tempfile
from pathlib import Path

from ..scenes import scenelib as sp
from . import par_times

sp.PRECISION = 3  # tracks are laid out to the millimetre
REPO = Path(__file__).resolve().parents[2]

# Material assets (assets/materials/*.json) of the track parts.
ROAD = "asphalt"
RAIL = "track_stripes"
BRIDGE = "wood"
START = "white"
FINISH = "checker"
PILLAR = "metal"
COIN = "yellow"
WATER = "water"
GRASS = "grass"
STEEL = "metal"
RED = "red"
BLUE = "blue"
GREEN = "green"
ORANGE = "orange"
WHITE = "white"
PURPLE = "purple"

COIN_TAGS = {"coin": sp.TAGS["Coin"], "double": sp.TAGS["DoubleCoin"], "triple": sp.TAGS["TrippleCoin"]}


def nonzero(v):
    return v if v is not None and any(abs(x) > 1e-9 for x in v) else None


# The word on the checkpoint arches, in block letters on a 3 x 5 grid of cells: per letter its bars as
# (column, row, columns wide, rows high), row 0 at the bottom.
SIGN_WORD = "CHECKPOINT"
SIGN_LETTERS = {
    "C": ((0, 0, 1, 5), (1, 4, 2, 1), (1, 0, 2, 1)),
    "H": ((0, 0, 1, 5), (2, 0, 1, 5), (1, 2, 1, 1)),
    "E": ((0, 0, 1, 5), (1, 4, 2, 1), (1, 2, 1, 1), (1, 0, 2, 1)),
    "K": ((0, 0, 1, 5), (1, 2, 1, 1), (2, 3, 1, 2), (2, 0, 1, 2)),
    "P": ((0, 0, 1, 5), (1, 4, 1, 1), (1, 2, 1, 1), (2, 2, 1, 3)),
    "O": ((0, 0, 1, 5), (2, 0, 1, 5), (1, 4, 1, 1), (1, 0, 1, 1)),
    "I": ((1, 1, 1, 3), (0, 4, 3, 1), (0, 0, 3, 1)),
    "N": ((0, 0, 1, 5), (2, 0, 1, 5), (1, 2, 1, 2)),
    "T": ((0, 4, 3, 1), (1, 0, 1, 4)),
}
SIGN_CELL = 0.12      # metres; the word is 39 cells (4.68 m) wide, 5 (0.6 m) high
SIGN_PITCH = 4        # cells from one letter to the next
SIGN_Y = 5.98         # the board's middle above the road, standing on the arch's beam
SIGN_SIZE = (5.2, 0.96, 0.12)


def checkpoint_sign():
    """The board on a checkpoint arch with CHECKPOINT in white bars on the face the car comes to."""
    half = (SIGN_PITCH * len(SIGN_WORD) - 1) / 2.0
    comps = [sp.mesh("box", SIGN_SIZE, BLUE)]
    for k, letter in enumerate(SIGN_WORD):
        for col, row, wide, high in SIGN_LETTERS[letter]:
            x = (SIGN_PITCH * k + col + wide / 2.0 - half) * SIGN_CELL
            y = (row + high / 2.0 - 2.5) * SIGN_CELL
            comps.append(sp.mesh("box", (wide * SIGN_CELL, high * SIGN_CELL, 0.04), WHITE,
                                 offset=(x, y, -(SIGN_SIZE[2] / 2 + 0.02)), shadows=False))
    return placed("Sign", (0, SIGN_Y, 0), None, comps)


def placed(name, position=None, rotation=None, components=None, children=None, **kw):
    """An object of the track at a pose; a zero position or rotation is left out of the file."""
    return sp.obj(name, components, children, pos=nonzero(position), rot=nonzero(rotation), **kw)

# Fixed conventions shared with the gameplay scene.
SPAWN = (0.0, 10.6, 0.0)
START_TOP = 10.0
PATH_HEIGHT = 0.7          # autopilot points above the road
ROAD_THICKNESS = 0.6
BANK_STEP = 0.4  # degrees of bank change between two road pieces at most
RAIL_HEIGHT = 0.8
RAIL_WIDTH = 0.5
# An invisible wall on top of each rail, up to 2 m above the road: a car hitting the rail rides up no
# face it could climb (the big-wheeled cars' suspension tops are higher than the rail), whatever its speed
# or angle. It is on its own layer, which the follow camera's probe leaves out, so the camera still
# sees only the rail a player sees.
GUARD_HEIGHT = 1.2
DEATH_Y = -5.0
WATER_Y = 1.0
FAR_AWAY = {"position": [800.0, -120.0, 800.0], "rotation": [0.0, 0.0, 0.0]}
FINISH_DEPTH = 3.0         # the gameplay scene's finish trigger: 12 wide x 6 high x 3 deep
FINISH_HEIGHT = 6.0
MOVABLE_LENGTH = 12.0      # straight road the movable group needs (hammers ~8 m long, 10 m road)
MOVABLE_WIDTH = 10.0
MAX_PIECES = 1000          # a track's pieces at most (the built-in levels have up to 40)
MAX_LENGTH = 20000.0       # metres of driving line at most (the longest level has 1.24 km)
MAX_SPEED = 44.0           # the fastest car on a flat road, m/s; a gap that needs more can't be driven
G = 9.81


class TrackError(Exception):
    pass


# Vector helpers ----------------------------------------------------------------------------------------

def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def mul(a, k): return (a[0] * k, a[1] * k, a[2] * k)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def length(a): return math.sqrt(dot(a, a))
def lerp(a, b, t): return add(a, mul(sub(b, a), t))
def hdist(a, b): return math.hypot(a[0] - b[0], a[2] - b[2])


def rotate(euler, v):
    """Euler degrees applied Z, then X, then Y (the scene files' order)."""
    ex, ey, ez = (math.radians(x) for x in euler)
    x, y, z = v
    x, y = x * math.cos(ez) - y * math.sin(ez), x * math.sin(ez) + y * math.cos(ez)
    y, z = y * math.cos(ex) - z * math.sin(ex), y * math.sin(ex) + z * math.cos(ex)
    x, z = x * math.cos(ey) + z * math.sin(ey), -x * math.sin(ey) + z * math.cos(ey)
    return (x, y, z)


def road_euler(yaw, pitch, bank):
    # Nose up is a negative turn about x; bank > 0 lifts the road's left (+x local) edge.
    return (-pitch, yaw, bank)


def forward(yaw, pitch=0.0):
    return rotate(road_euler(yaw, pitch, 0), (0, 0, 1))


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


# Samples of the driving line ------------------------------------------------------------------------------

class Sample:
    __slots__ = ("s", "pos", "yaw", "pitch", "bank", "width", "road", "piece", "static")

    def __init__(self, s, pos, yaw, pitch, bank, width, road, piece, static):
        self.s, self.pos, self.yaw, self.pitch, self.bank = s, pos, yaw, pitch, bank
        self.width, self.road, self.piece, self.static = width, road, piece, static


# The builder ----------------------------------------------------------------------------------------------

class Level:
    """One track file laid out: segments of road, samples of the driving line and placed extras."""

    def __init__(self, fname, data, index):
        self.fname = fname
        self.data = data
        self.index = index
        self.root = "Level %02d" % index
        self.title = data.get("title", "Level %d" % (index + 1))
        if not isinstance(self.title, str):
            raise TrackError("%s: 'title' must be a text (got %r)" % (fname, self.title))
        width = data.get("width", 12)
        if isinstance(width, bool) or not isinstance(width, (int, float)) or not math.isfinite(width):
            raise TrackError("%s: 'width' must be a finite number (got %r)" % (fname, width))
        self.width = float(width)
        self.rails = bool(data.get("rails", True))
        self.piece = -1
        self.material = self.material_name(data, ROAD)
        self.pos = (0.0, START_TOP, 0.0)
        self.yaw = 0.0
        self.pitch = 0.0
        self.bank = 0.0
        self.s = 0.0
        self.samples = []
        self.segments = []       # static road boxes
        self.groups = {k: [] for k in ("Coins", "Checkpoints", "Hazards", "Movers", "Stunts", "Decor")}
        self.markers = []        # (piece index, kind, piece) resolved after the layout
        self.gaps = []           # (piece, length, drop, lip pitch, least take-off speed)
        self.stunts = []         # (piece, kind, distance of the trigger, forward move)
        self.finish = None
        self.movable = None
        self.counts = {"coin": 0, "double": 0, "triple": 0}
        self.names = {}
        self.features = set()

    # Errors and parameters ---------------------------------------------------------------------------------

    def fail(self, text, piece=None):
        p = self.piece if piece is None else piece
        where = "piece %d: " % p if p >= 0 else ""
        raise TrackError("%s: %s%s" % (self.fname, where, text))

    def num(self, piece, key, default=None, lo=None, hi=None):
        v = piece.get(key, default)
        if v is None:
            self.fail("%s needs '%s'" % (piece["type"], key))
        if isinstance(v, bool) or not isinstance(v, (int, float)):
            self.fail("'%s' must be a number" % key)
        v = float(v)
        if not math.isfinite(v):
            self.fail("'%s' must be a finite number (got %r)" % (key, piece.get(key)))
        if (lo is not None and v < lo) or (hi is not None and v > hi):
            self.fail("'%s' is %g; it must be between %g and %g" % (key, v, lo, hi))
        return v

    def choice(self, piece, key, default, options):
        v = piece.get(key, default)
        if v not in options:
            self.fail("'%s' must be one of %s (got %r)" % (key, ", ".join(options), v))
        return v

    def material_name(self, piece, default):
        v = piece.get("material", default)
        if not isinstance(v, str) or not v:
            self.fail("'material' must be the name of a material (got %r)" % (v,))
        return v

    def name(self, base):
        n = self.names.get(base, 0) + 1
        self.names[base] = n
        return "%s %d" % (base, n)

    def ref(self, *parts):
        return "/" + "/".join((self.root,) + parts)

    # Laying road --------------------------------------------------------------------------------------------

    def sample_to(self, p1, yaw1, pitch1, bank1, width, road, static=True):
        """Dense samples (1 m or less) from the cursor to p1, then the cursor moves there."""
        p0, yaw0, pitch0, bank0 = self.pos, self.yaw, self.pitch, self.bank
        d = length(sub(p1, p0))
        n = max(1, int(math.ceil(d / 1.0)))
        for i in range(1, n + 1):
            t = i / n
            self.samples.append(Sample(self.s + d * t, lerp(p0, p1, t), yaw0 + (yaw1 - yaw0) * t,
                                       pitch0 + (pitch1 - pitch0) * t, bank0 + (bank1 - bank0) * t,
                                       width, road, self.piece, static))
        self.s += d
        self.pos, self.yaw, self.pitch, self.bank = p1, yaw1, pitch1, bank1
        if self.s > MAX_LENGTH:
            self.fail("the track is %.0f m long here; a track is at most %.0f m long" % (self.s, MAX_LENGTH))

    def road_to(self, p1, yaw1, pitch1, bank1, width, rails, material, extend=0.0, static=True):
        p0 = self.pos
        seg_yaw = (self.yaw + yaw1) / 2
        seg_bank = (self.bank + bank1) / 2
        delta = sub(p1, p0)
        seg_pitch = math.degrees(math.atan2(delta[1], math.hypot(delta[0], delta[2])))
        if static:
            self.segments.append({"p0": p0, "p1": p1, "yaw": seg_yaw, "pitch": seg_pitch, "bank": seg_bank,
                                  "width": width, "rails": rails, "material": material, "extend": extend,
                                  "piece": self.piece, "s0": self.s})
        self.sample_to(p1, yaw1, pitch1, bank1, width, True, static)

    def piece_width(self, piece, default=None):
        return self.num(piece, "width", self.width if default is None else default, 3, 40)

    def piece_rails(self, piece, default=None):
        v = piece.get("rails", self.rails if default is None else default)
        if not isinstance(v, bool):
            self.fail("'rails' must be true or false")
        return v

    # Pieces -------------------------------------------------------------------------------------------------

    def p_start(self, piece):
        if self.piece != 0:
            self.fail("'start' must be the first piece")
        ln = self.num(piece, "length", 16, 14, 40)
        w = self.num(piece, "width", 14, 10, 40)
        self.segments.append({"p0": (0.0, START_TOP, -ln / 2), "p1": (0.0, START_TOP, ln / 2), "yaw": 0.0,
                              "pitch": 0.0, "bank": 0.0, "width": w, "rails": True, "material": START,
                              "extend": 0.0, "piece": 0, "back": True, "s0": -ln / 2})
        self.samples.append(Sample(0.0, self.pos, 0.0, 0.0, 0.0, w, True, 0, True))
        self.sample_to((0.0, START_TOP, ln / 2), 0.0, 0.0, 0.0, w, True)

    def p_straight(self, piece, material=None, rails=None, width=None):
        ln = self.num(piece, "length", None, 1, 1000)
        w = width if width is not None else self.piece_width(piece)
        r = self.piece_rails(piece, rails)
        m = self.material_name(piece, material or self.material)
        self.road_to(add(self.pos, mul(forward(self.yaw, self.pitch), ln)), self.yaw, self.pitch, self.bank,
                     w, r, m)

    def p_bridge(self, piece):
        self.features.add("narrow bridge")
        w = self.num(piece, "width", 5, 3, 12)
        self.p_straight(piece, material=BRIDGE, rails=False, width=w)

    def p_platform(self, piece):
        w = self.num(piece, "width", 16, 8, 40)
        self.p_straight(piece, width=w, rails=self.piece_rails(piece, True))

    def level_required(self, what):
        if abs(self.pitch) > 0.01:
            self.fail("%s must start on level road (the road here climbs %.1f degrees)" % (what, self.pitch))

    def p_ramp(self, piece):
        self.level_required("ramp")
        ln = self.num(piece, "length", None, 4, 400)
        rise = self.num(piece, "rise", None, -60, 60)
        steepest = math.degrees(math.atan(abs(rise) * math.pi / (2 * ln)))
        if steepest > 22:
            self.fail("ramp of %g m over %g m is %.0f degrees at its steepest; keep it under 22" % (rise, ln, steepest))
        w = self.piece_width(piece)
        r = self.piece_rails(piece)
        base, fwd = self.pos, forward(self.yaw)
        n = max(4, int(math.ceil(ln / 2.0)))
        for i in range(1, n + 1):
            t = i / n
            h = rise * (1 - math.cos(math.pi * t)) / 2
            slope = math.degrees(math.atan(rise * math.pi / (2 * ln) * math.sin(math.pi * t)))
            self.road_to(add(add(base, mul(fwd, ln * t)), (0, h, 0)), self.yaw, slope if i < n else 0.0,
                         self.bank, w, r, self.material_name(piece, self.material), extend=0.05)
        self.pitch = 0.0

    def p_slope(self, piece, key="to"):
        ln = self.num(piece, "length", None, 2, 200)
        to = self.num(piece, key, None, -30, 30)
        w = self.piece_width(piece)
        r = self.piece_rails(piece)
        p0 = self.pitch
        n = max(2, int(math.ceil(ln / 1.5)))
        for i in range(1, n + 1):
            mid = p0 + (to - p0) * (i - 0.5) / n
            step = mul(forward(self.yaw, mid), ln / n)
            self.road_to(add(self.pos, step), self.yaw, p0 + (to - p0) * i / n, self.bank, w, r,
                         self.material_name(piece, self.material), extend=0.05)

    def p_kicker(self, piece):
        self.features.add("jump")
        self.p_slope(piece, key="angle")

    def p_gap(self, piece):
        ln = self.num(piece, "length", None, 1, 60)
        drop = self.num(piece, "drop", 0, -10, 30)
        land = self.num(piece, "land", 0, 0, 30)
        if not self.samples or not self.samples[-1].road:
            self.fail("a gap must follow road")
        self.features.add("jump")
        lip_pitch = self.pitch
        p1 = add(add(self.pos, mul(forward(self.yaw), ln)), (0, -drop, 0))
        self.sample_to(p1, self.yaw, -land, self.bank, self.samples[-1].width, False)
        need = takeoff_speed(ln, drop, lip_pitch)
        if need is None or need > MAX_SPEED:
            self.fail("gap of %g m (drop %g m, lip %.0f degrees) can't be jumped by the car at %g m/s: "
                      "add a kicker, shorten the gap or lower the far side" % (ln, drop, lip_pitch, MAX_SPEED))
        self.gaps.append((self.piece, ln, drop, lip_pitch, need))

    def p_curve(self, piece):
        angle = self.num(piece, "angle", None, -360, 360)
        radius = self.num(piece, "radius", None, 8, 1000)
        bank = self.num(piece, "bank", 0, 0, 35)
        w = self.piece_width(piece)
        if radius < w:
            self.fail("curve radius %g m is tighter than the road is wide (%g m)" % (radius, w))
        r = self.piece_rails(piece)
        if bank > 0:
            self.features.add("banked curve")
        sign = 1.0 if angle > 0 else -1.0   # > 0 turns right (clockwise seen from above, +x is right)
        total = abs(angle)
        arc = math.radians(total) * radius
        ease = min(0.3, 20.0 / max(arc, 1e-6))  # bank in and out over 20 m (or 30 % of the arc)
        yaw0 = self.yaw
        bank0 = self.bank

        def bank_at(t):
            if bank == 0:
                return bank0 * (1 - t)
            b = bank * min(smooth(t / ease), smooth((1 - t) / ease))
            return -sign * b

        # Steps of at most 3 degrees and 3 m, and while the bank changes at most 0.4 degrees of bank: where two
        # pieces of different bank meet, one stands above the other at the road's edge by half the width
        # times the change (4 cm on a 12 m road), a sliver the slab mesh shades as road.
        def parts(t0, t1, extra):
            n = max(1, int(math.ceil(max((t1 - t0) * total / 3.0, (t1 - t0) * arc / 3.0, extra))))
            return [t0 + (t1 - t0) * k / n for k in range(1, n + 1)]
        if bank > 0:
            ts = parts(0, ease, bank * 1.5 / BANK_STEP) + parts(ease, 1 - ease, 0) + parts(1 - ease, 1, bank * 1.5 / BANK_STEP)
        else:
            ts = parts(0, 1, abs(bank0) / BANK_STEP)
        t_prev = 0.0
        for t in ts:
            step = math.radians(total * (t - t_prev))
            chord = 2 * radius * math.sin(step / 2)
            mid_yaw = yaw0 + sign * total * (t + t_prev) / 2
            delta = mul(forward(mid_yaw, self.pitch), chord / math.cos(math.radians(self.pitch)))
            self.road_to(add(self.pos, delta), yaw0 + sign * total * t, self.pitch, bank_at(t), w, r,
                         self.material_name(piece, self.material), extend=w / 2 * step + 0.05)
            t_prev = t
        self.bank = 0.0

    def p_finish(self, piece):
        self.level_required("finish")
        ln = self.num(piece, "length", 50, 30, 100)
        w = self.num(piece, "width", 16, 12, 40)
        line = add(self.pos, mul(forward(self.yaw), 4.0))
        self.finish = {"position": sp.vec(add(line, (0, FINISH_HEIGHT / 2, 0))), "rotation": sp.vec((0, self.yaw, 0))}
        self.road_to(add(self.pos, mul(forward(self.yaw), ln)), self.yaw, 0.0, 0.0, w, True, FINISH)
        self.segments[-1]["end_wall"] = True
        self.segments[-1]["finish_line"] = 4.0
        # The autopilot stops at the end of its path: 10 m past the line, leaving room to brake.
        self.path_end = self.s - ln + 14.0

    # Triggered moving parts that carry the road ---------------------------------------------------------

    def p_slidebridge(self, piece):
        self.level_required("slidebridge")
        ln = self.num(piece, "length", 16, 6, 40)
        w = self.piece_width(piece)
        side = self.choice(piece, "from", "left", ("left", "right", "below"))
        lead = self.num(piece, "lead", 60, 40, 150)
        self.features.add("triggered moving platform")
        s0 = self.s
        p0 = self.pos
        p1 = add(p0, mul(forward(self.yaw), ln))
        self.road_to(p1, self.yaw, 0.0, 0.0, w, False, BRIDGE, static=False)
        mid = lerp(p0, p1, 0.5)
        centre = add(mid, (0, -ROAD_THICKNESS / 2, 0))
        left = rotate((0, self.yaw, 0), (-1, 0, 0))
        off = {"left": mul(left, w + 8), "right": mul(left, -(w + 8)), "below": (0, -14.0, 0)}[side]
        name = self.name("Slide Bridge")
        deck = placed(name, add(centre, off), (0, self.yaw, 0), [
            sp.kinematic_body(),
            sp.box_collider((w, ROAD_THICKNESS, ln + 0.2), friction=0.9),
            sp.mesh("box", (w, ROAD_THICKNESS, ln + 0.2), BRIDGE),
            sp.tween_component([sp.tween("lvl_slide_bridge", "localPosition", centre, 1.1, ease="outCubic")]),
        ])
        dust = placed(name + " Dust", add(mid, (0, 0.3, 0)), (-90, 0, 0), [sp.dust_burst([0.78, 0.72, 0.62])])
        thud = placed(name + " Sound", mid, None, [sp.audio_source("splash", 0.8)])
        self.groups["Movers"] += [deck, dust, thud]
        self.markers.append(("trigger", self.piece, {"s": s0 - lead, "refs": [
            self.ref("Movers", name), self.ref("Movers", name + " Dust"), self.ref("Movers", name + " Sound")],
            "name": name + " Trigger"}))

    def p_stunt(self, piece):
        self.level_required("stunt")
        kind = self.choice(piece, "kind", "jump", ("jump", "loop", "roll"))
        heading = (self.yaw + 180) % 360 - 180
        if abs(heading) > 0.5:
            # The car's prepared move is a relative move in world axes, made for a car heading +z.
            self.fail("a stunt needs road heading the way the car starts (+z); here it heads %.0f degrees off: "
                      "turn the track back first" % heading)
        w = self.piece_width(piece)
        fwd = sp.STUNT_FORWARD[kind]
        self.features.add("stunt " + kind)
        name = self.name("Stunt " + kind.capitalize())
        s0 = self.s
        trig = placed(name, add(self.pos, (0, 2.5, 0)), (0, self.yaw, 0), [
            sp.box_collider((w + 2, 5, 2), trigger=True), sp.car_animation_player(sp.STUNT_IDS[kind])],
            tag=sp.TAGS["CarAnimationPlayer"])
        self.groups["Stunts"].append(trig)
        mat = self.material_name(piece, self.material)
        rails = self.piece_rails(piece)
        if kind == "loop":
            # The car is carried round a loop that stands on the road; the road goes on beneath it.
            start = self.pos
            self.road_to(add(self.pos, mul(forward(self.yaw), fwd + 45)), self.yaw, 0, 0, w, rails, mat)
            # The car's own move starts a frame after its front meets the trigger, about 2.5 m short of it.
            self.groups["Stunts"].append(loop_track(name + " Track", add(start, mul(forward(self.yaw), -2.5)), fwd))
        else:
            gap = self.num(piece, "gap", 18 if kind == "jump" else 10, 4, fwd - 8)
            runup = 8.0
            self.road_to(add(self.pos, mul(forward(self.yaw), runup)), self.yaw, 0, 0, w, rails, mat)
            lip = self.pos
            self.sample_to(add(self.pos, mul(forward(self.yaw), gap)), self.yaw, 0, 0, w, False)
            # Landing: from the far lip to well past where the prepared move ends.
            land = max(fwd - runup - gap, 0) + 45
            self.road_to(add(self.pos, mul(forward(self.yaw), land)), self.yaw, 0, 0, w, rails, mat)
            if kind == "roll":
                for k in range(3):
                    c = add(lip, mul(forward(self.yaw), gap * (k + 1) / 4))
                    self.groups["Stunts"].append(loop_ring(self.name("Roll Ring"), c, self.yaw, w / 2 + 1.5, w,
                                                           lift=1.0, mat=ORANGE))
        self.stunts.append((self.piece, kind, s0, fwd))

    # Extras placed along the driving line (they don't move the cursor) ------------------------------

    def p_marker(self, piece):
        self.markers.append((piece["type"], self.piece, piece, self.s))

    # Layout ------------------------------------------------------------------------------------------------

    PIECES = {
        "start": p_start, "straight": p_straight, "bridge": p_bridge, "platform": p_platform, "ramp": p_ramp,
        "slope": p_slope, "kicker": p_kicker, "gap": p_gap, "curve": p_curve, "finish": p_finish,
        "slidebridge": p_slidebridge, "stunt": p_stunt,
    }
    MARKERS = ("coins", "checkpoint", "water", "movable", "windmill", "bomb", "hammers", "barrels", "balloon")

    def layout(self):
        pieces = self.data.get("pieces")
        if not isinstance(pieces, list) or not pieces:
            self.fail("no pieces: a track file is {\"pieces\": [{\"type\": \"start\"}, ..., {\"type\": \"finish\"}]}")
        if len(pieces) > MAX_PIECES:
            self.fail("%d pieces; a track has at most %d" % (len(pieces), MAX_PIECES))
        for i, piece in enumerate(pieces):
            self.piece = i
            if not isinstance(piece, dict) or not isinstance(piece.get("type"), str):
                self.fail("a piece is an object with a \"type\"")
            kind = piece["type"]
            if self.finish is not None:
                self.fail("'%s' after the finish: the finish must be the last piece" % kind)
            if i == 0 and kind != "start":
                self.fail("no spawn path: the first piece must be {\"type\": \"start\"}, the platform the car "
                          "spawns on")
            if kind in self.PIECES:
                self.PIECES[kind](self, piece)
            elif kind in self.MARKERS:
                self.p_marker(piece)
            else:
                self.fail("unknown piece '%s'" % kind)
        self.piece = -1
        if self.finish is None:
            self.fail("no finish: end the track with {\"type\": \"finish\"}")
        self.check_overlaps()
        for m in self.markers:
            self.place(m)
        self.check_stunts()

    # Lookup along the line ----------------------------------------------------------------------------

    def at(self, s):
        """The interpolated sample at distance s."""
        if s < 0 or s > self.s:
            return None
        lo, hi = 0, len(self.samples) - 1
        while hi - lo > 1:
            m = (lo + hi) // 2
            if self.samples[m].s <= s:
                lo = m
            else:
                hi = m
        a, b = self.samples[lo], self.samples[hi]
        t = 0 if b.s == a.s else (s - a.s) / (b.s - a.s)
        t = max(0.0, min(1.0, t))
        return Sample(s, lerp(a.pos, b.pos, t), a.yaw + (b.yaw - a.yaw) * t, a.pitch + (b.pitch - a.pitch) * t,
                      a.bank + (b.bank - a.bank) * t, a.width, a.road and b.road, b.piece, a.static and b.static)

    def road_stretch(self, s0, s1, what, piece, flat=True, min_width=0, straight=False, static=True):
        s = s0
        first = self.at(s0)
        if first is None:
            self.fail("%s at %.0f m lies beyond the track" % (what, s0), piece)
        while s <= s1 + 1e-6:
            a = self.at(min(s, self.s))
            if a is None or s > self.s or not a.road:
                self.fail("%s needs road from %.0f m to %.0f m along the track; there is a gap or the end" %
                          (what, s0, s1), piece)
            if static and not a.static:
                self.fail("%s needs fixed road (not a moving platform) at %.0f m" % (what, s), piece)
            if flat and (abs(a.pitch) > 3 or abs(a.bank) > 3):
                self.fail("%s needs level road at %.0f m (pitch %.0f, bank %.0f degrees)" % (what, s, a.pitch, a.bank),
                          piece)
            if a.width + 1e-6 < min_width:
                self.fail("%s needs road at least %g m wide (%.0f m wide at %.0f m)" % (what, min_width, a.width, s),
                          piece)
            if straight and abs(a.yaw - first.yaw) > 1:
                self.fail("%s needs straight road from %.0f m to %.0f m" % (what, s0, s1), piece)
            s += 1.0
        return first

    def frame_objects(self, a):
        # The engine's +x is the driver's right.
        right = rotate(road_euler(a.yaw, a.pitch, a.bank), (1, 0, 0))
        up = rotate(road_euler(a.yaw, a.pitch, a.bank), (0, 1, 0))
        return right, up

    # Markers ---------------------------------------------------------------------------------------------

    def place(self, m):
        kind, piece_index, piece = m[0], m[1], m[2]
        self.piece = piece_index
        if kind == "trigger":
            a = self.road_stretch(piece["s"], piece["s"] + 2, "the trigger of " + piece["name"], piece_index,
                                  flat=False)
            trig = placed(piece["name"], add(a.pos, (0, 2.5, 0)), road_euler(a.yaw, a.pitch, 0), [
                sp.box_collider((a.width + 2, 5, 2), trigger=True), sp.animation_player(piece["refs"])])
            self.groups["Movers"].append(trig)
            return
        s = m[3] + self.num(piece, "at", 0, -200, 2000)
        getattr(self, "m_" + kind)(piece, s)
        self.piece = -1

    def m_coins(self, piece, s):
        kind = self.choice(piece, "kind", "coin", ("coin", "double", "triple"))
        count = int(self.num(piece, "count", 1, 1, 50))
        spacing = self.num(piece, "spacing", 6, 1, 50)
        offset = self.num(piece, "offset", 0, -15, 15)
        height = self.num(piece, "height", 1.0, 0.5, 12)
        size = {"coin": 1.0, "double": 1.35, "triple": 1.7}[kind]
        for i in range(count):
            a = self.at(s + i * spacing)
            if a is None:
                self.fail("coin %d lies beyond the track" % (i + 1))
            right, up = self.frame_objects(a)
            p = add(add(a.pos, mul(right, offset)), mul(up, height))
            name = self.name({"coin": "Coin", "double": "Double Coin", "triple": "Triple Coin"}[kind])
            disc = placed("Disc", None, (0, 0, 90), [sp.mesh("cylinder", (size, 0.18, size), COIN)])
            self.groups["Coins"].append(placed(name, p, (0, a.yaw, 0), [
                sp.box_collider((size + 0.8, size + 0.8, size + 0.8), trigger=True), sp.rotator((0, 1, 0), 120)],
                [disc], tag=COIN_TAGS[kind]))
            self.counts[kind] += 1

    def m_checkpoint(self, piece, s):
        a = self.road_stretch(s - 3, s + 3, "a checkpoint", self.piece)
        self.features.add("checkpoints")
        w = a.width
        name = self.name("Check Point")
        e = road_euler(a.yaw, 0, 0)
        self.groups["Checkpoints"].append(placed(name, add(a.pos, (0, 2.5, 0)), e,
                                                 [sp.box_collider((w + 2, 5, 2), trigger=True)],
                                                 [placed("Flag", (0, 2.3, 0), None,
                                                         [sp.mesh("box", (w + 1.4, 0.6, 0.1), GREEN, shadows=False)])],
                                                 tag=sp.TAGS["CheckPoint"]))
        posts = []
        for side in (1, -1):
            # Solid, outside the rails: the follow camera's probe keeps the camera out of them.
            posts.append(placed("Post %s" % ("R" if side > 0 else "L"), (side * (w / 2 + 0.9), 2.6, 0), None,
                                [sp.box_collider((0.4, 5.2, 0.4)), sp.mesh("box", (0.4, 5.2, 0.4), WHITE)]))
        posts.append(placed("Beam", (0, 5.3, 0), None, [sp.mesh("box", (w + 2.2, 0.4, 0.5), BLUE)]))
        posts.append(checkpoint_sign())
        self.groups["Checkpoints"].append(placed(name + " Arch", a.pos, e, None, posts))

    def m_water(self, piece, s):
        ln = self.num(piece, "length", 60, 10, 600)
        wd = self.num(piece, "width", 50, 10, 600)
        a = self.at(min(s + ln / 2, self.s))
        if a is None:
            self.fail("water lies beyond the track")
        self.features.add("water")
        centre = (a.pos[0], WATER_Y, a.pos[2])
        name = self.name("Water")
        self.groups["Hazards"].append(placed(name, centre, (0, a.yaw, 0), [
            sp.box_collider((wd, 5, ln), center=(0, -2.5, 0), trigger=True),
            sp.mesh("water", (wd, 0.2, ln), WATER, shadows=False)], tag=sp.TAGS["UnderWater"]))

    def m_movable(self, piece, s):
        """Where the gameplay scene's moving parts (two hammers swinging across a 10 m road, posts 6 m either
        side of the marker) stand in this level. 'offset' moves them sideways off the driving line, onto a
        wide platform, so the autopilot passes beside them."""
        if self.movable is not None:
            self.fail("a second 'movable' marker: a level has one place for the moving parts")
        offset = self.num(piece, "offset", 0, -30, 30)
        need = max(MOVABLE_WIDTH, 2 * (abs(offset) + 6.5)) if offset else MOVABLE_WIDTH
        a = self.road_stretch(s, s + MOVABLE_LENGTH, "the movable-objects marker", self.piece,
                              min_width=need, straight=True)
        mid = self.at(s + MOVABLE_LENGTH / 2)
        right, _ = self.frame_objects(mid)
        self.movable = {"position": sp.vec(add(mid.pos, mul(right, offset))), "rotation": sp.vec((0, a.yaw, 0))}
        self.features.add("movable hammers")

    def m_windmill(self, piece, s):
        side = self.choice(piece, "side", "left", ("left", "right"))
        dist = self.num(piece, "distance", 26, 12, 200)
        a = self.at(min(max(s, 0), self.s))
        left = rotate((0, a.yaw, 0), (-1, 0, 0))
        base = add(a.pos, mul(left, dist if side == "left" else -dist))
        base = (base[0], -40.0, base[2])
        top = a.pos[1] + 14
        name = self.name("Windmill")
        # The hub faces the track; the blades turn about the hub's forward axis.
        face = a.yaw + (90 if side == "left" else -90)
        blades = [placed("Blade %d" % k, None, (0, 0, 45 + 90 * k), [sp.mesh("box", (1.6, 10, 0.3), WHITE, offset=(0, 5, 0))])
                  for k in range(4)]
        hub = placed("Hub", (0, top - base[1], 0), (0, face, 0), [sp.rotator((0, 0, 1), 45),
                     sp.mesh("sphere", (2.2, 2.2, 2.2), RED)], blades)
        tower = placed("Tower", (0, (top - base[1]) / 2, 0), None,
                       [sp.mesh("cylinder", (2.4, top - base[1], 2.4), WHITE)])
        self.groups["Decor"].append(placed(name, base, None, None, [tower, hub]))
        self.features.add("windmills")

    def m_balloon(self, piece, s):
        side = self.choice(piece, "side", "left", ("left", "right"))
        dist = self.num(piece, "distance", 30, 12, 200)
        height = self.num(piece, "height", 12, -20, 60)
        a = self.at(min(max(s, 0), self.s))
        left = rotate((0, a.yaw, 0), (-1, 0, 0))
        p = add(add(a.pos, mul(left, dist if side == "left" else -dist)), (0, height, 0))
        name = self.name("Balloon")
        colours = [RED, PURPLE, ORANGE, BLUE]
        col = colours[self.names["Balloon"] % len(colours)]
        self.groups["Decor"].append(placed(name, p, None, [
            sp.rotator((0, 1, 0), 15),
            sp.tween_component([sp.tween("lvl_balloon", "localPosition", add(p, (0, 2.5, 0)), 3.0, ease="inOutSine",
                                         loops=-1, loop_type="yoyo")], play_on_start=True)], [
            placed("Envelope", None, None, [sp.mesh("sphere", (6, 7, 6), col)]),
            placed("Basket", (0, -5, 0), None, [sp.mesh("box", (1.6, 1.2, 1.6), BRIDGE)])]))

    def m_bomb(self, piece, s):
        offset = self.num(piece, "offset", 0, -15, 15)
        a = self.at(s)
        if a is None or not a.road:
            self.fail("a bomb needs road under it")
        right, up = self.frame_objects(a)
        p = add(add(a.pos, mul(right, offset)), mul(up, 0.8))
        self.features.add("bombs")
        self.groups["Hazards"].append(placed(self.name("Bomb"), p, None, [
            sp.sphere_collider(0.9, trigger=True), sp.mesh("sphere", (1.2, 1.2, 1.2), RED),
            sp.rotator((0, 1, 0), 90)],
            [placed("Fuse", (0, 0.75, 0), None, [sp.mesh("cylinder", (0.12, 0.4, 0.12), WHITE)])],
            tag=sp.TAGS["Bomb"]))

    def m_hammers(self, piece, s):
        """Pendulum hammers along both road edges, swinging in the direction of travel; the middle of the
        road stays clear. With 'trigger' they hang still until the car passes the trigger that far ahead."""
        count = int(self.num(piece, "count", 3, 1, 12))
        spacing = self.num(piece, "spacing", 10, 5, 40)
        trigger = self.num(piece, "trigger", 0, 0, 150)
        end = s + spacing * (count - 1)
        a = self.road_stretch(s - 3, end + 3, "hammers", self.piece, min_width=8, straight=True)
        self.features.add("triggered hammers" if trigger else "swinging hammers")
        w = a.width
        refs = []
        for i in range(count):
            b = self.at(s + i * spacing)
            left = rotate((0, b.yaw, 0), (-1, 0, 0))
            for side in (1, -1):
                name = self.name("Hammer")
                pivot_h = 7.5
                lateral = side * (w / 2 - 0.6)
                pivot = add(add(b.pos, mul(left, lateral)), (0, pivot_h, 0))
                phase = 1 if (i + (side > 0)) % 2 else -1
                swing = 50
                head = placed("Head", (0, -6.2, 0), None, [
                    sp.box_collider((1.3, 1.6, 2.6)), sp.mesh("box", (1.3, 1.6, 2.6), RED)])
                arm = placed("Arm", (0, -3.1, 0), None, [sp.mesh("box", (0.25, 6.2, 0.25), STEEL)])
                tw = sp.tween("lvl_hammer", "localRotation", (-phase * swing, b.yaw, 0), 1.3, ease="inOutSine",
                              loops=-1, loop_type="yoyo")
                self.groups["Movers"].append(placed(name, pivot, (phase * swing, b.yaw, 0), [
                    sp.kinematic_body(), sp.tween_component([tw], play_on_start=trigger == 0)], [arm, head]))
                refs.append(self.ref("Movers", name))
            # The gantry they hang from.
            gname = self.name("Gantry")
            parts = [placed("Post R", (w / 2 + 0.9, 4, 0), None, [sp.mesh("box", (0.5, 8, 0.5), STEEL)]),
                     placed("Post L", (-w / 2 - 0.9, 4, 0), None, [sp.mesh("box", (0.5, 8, 0.5), STEEL)]),
                     placed("Beam", (0, 7.9, 0), None, [sp.mesh("box", (w + 2.3, 0.5, 0.6), STEEL)])]
            self.groups["Decor"].append(placed(gname, b.pos, (0, b.yaw, 0), None, parts))
        if trigger:
            sname = self.name("Hammer Sound")
            self.groups["Movers"].append(placed(sname, add(a.pos, (0, 4, 0)), None, [sp.audio_source("nitro", 0.7)]))
            refs.append(self.ref("Movers", sname))
            self.place(("trigger", self.piece, {"s": s - trigger, "refs": refs, "name": self.name("Hammer Trigger")}))

    def m_barrels(self, piece, s):
        """Barrels that roll across the road ahead once the car passes this point, gone before it arrives."""
        count = int(self.num(piece, "count", 3, 1, 8))
        lead = self.num(piece, "lead", 55, 35, 150)
        speed = self.num(piece, "speed", 16, 6, 40)
        side = self.choice(piece, "from", "left", ("left", "right"))
        cross = s + lead
        a = self.road_stretch(cross - 2, cross + 4 * count + 2, "barrels", self.piece, flat=False)
        self.road_stretch(s, s + 2, "the barrel trigger", self.piece, flat=False)
        self.features.add("rolling barrels")
        refs = []
        w = a.width
        sgn = 1 if side == "left" else -1
        for i in range(count):
            b = self.at(cross + 4 * i)
            left = rotate((0, b.yaw, 0), (-1, 0, 0))
            # From beside the road, across it, over the far edge and down out of sight.
            pts = [add(b.pos, add(mul(left, sgn * (w / 2 + 6 + 3 * i)), (0, 0.7, 0))),
                   add(b.pos, add(mul(left, -sgn * (w / 2 + 2)), (0, 0.7, 0))),
                   add(b.pos, add(mul(left, -sgn * (w / 2 + 8)), (0, -6, 0))),
                   add(b.pos, add(mul(left, -sgn * (w / 2 + 14)), (0, -60, 0)))]
            name = self.name("Barrel")
            roll = placed("Drum", None, (0, 0, 90), [sp.rotator((0, 1, 0), -sgn * 500),
                                                      sp.mesh("cylinder", (1.3, 1.7, 1.3), ORANGE)])
            path = placed(name + " Path", None, None, [sp.waypoint_path(pts)])
            self.groups["Movers"].append(path)
            self.groups["Movers"].append(placed(name, pts[0], (0, b.yaw - sgn * 90, 0), [
                sp.kinematic_body(), sp.capsule_collider(0.65, 1.7, 0),
                sp.path_follower(self.ref("Movers", name + " Path") + ":WaypointPath", speed + 2 * i)], [roll]))
            refs.append(self.ref("Movers", name))
        # The ledge the barrels wait on beside the road (looks only).
        b = self.at(cross + 2 * (count - 1))
        left = rotate((0, b.yaw, 0), (-1, 0, 0))
        ledge_w = 7 + 3 * count
        self.groups["Decor"].append(placed(self.name("Barrel Ledge"),
                                           add(b.pos, add(mul(left, sgn * (w / 2 + ledge_w / 2)), (0, -0.35, 0))),
                                           (0, b.yaw, 0), [sp.mesh("box", (ledge_w, 0.7, 4 * count + 2), BRIDGE)]))
        sname = self.name("Barrel Sound")
        self.groups["Movers"].append(placed(sname, a.pos, None, [sp.audio_source("nitro", 0.9)]))
        refs.append(self.ref("Movers", sname))
        self.place(("trigger", self.piece, {"s": s, "refs": refs, "name": self.name("Barrel Trigger")}))

    # Checks ----------------------------------------------------------------------------------------------

    def check_overlaps(self):
        cell = 8.0
        grid = {}
        for smp in self.samples[::2]:
            key = (int(math.floor(smp.pos[0] / cell)), int(math.floor(smp.pos[2] / cell)))
            grid.setdefault(key, []).append(smp)
        for smp in self.samples[::2]:
            kx, kz = int(math.floor(smp.pos[0] / cell)), int(math.floor(smp.pos[2] / cell))
            for dx in (-1, 0, 1):
                for dz in (-1, 0, 1):
                    for o in grid.get((kx + dx, kz + dz), ()):
                        if o.s <= smp.s + 40:
                            continue
                        if hdist(o.pos, smp.pos) < (o.width + smp.width) / 2 + 1.5 and abs(o.pos[1] - smp.pos[1]) < 8:
                            raise TrackError("%s: piece %d: the track runs into piece %d (at %.0f m and %.0f m); "
                                             "turn or raise one of them" % (self.fname, o.piece, smp.piece, o.s, smp.s))

    def check_stunts(self):
        for piece, kind, s0, fwd in self.stunts:
            for d in (fwd - 6, fwd, fwd + 12):
                end = self.at(min(s0 + d, self.s))
                if end is None or not end.road:
                    self.fail("the %s stunt ends over a gap: the car lands about %g m past its trigger" % (kind, fwd),
                              piece)

    # Output ----------------------------------------------------------------------------------------------

    def road_objects(self):
        track, rails, pillars = [], [], []
        next_pillar = 0.0
        for i, g in enumerate(self.segments):
            p0, p1 = g["p0"], g["p1"]
            ln = length(sub(p1, p0)) + g["extend"]
            e = road_euler(g["yaw"], g["pitch"], g["bank"])
            up = rotate(e, (0, 1, 0))
            mid = lerp(p0, p1, 0.5)
            centre = sub(mid, mul(up, ROAD_THICKNESS / 2))
            w = g["width"]
            size = (w, ROAD_THICKNESS, ln)
            # A slab: its end faces shade like the road, so pieces meeting at a bank or pitch change show no
            # dark seam across the road.
            comps = [sp.box_collider(size, friction=0.9), sp.mesh("slab", size, g["material"])]
            children = []
            if g.get("finish_line") is not None:
                seg_len = length(sub(p1, p0))
                children.append(placed("Finish Line", (0, ROAD_THICKNESS / 2 + 0.01, -seg_len / 2 + g["finish_line"]), None,
                                       [sp.mesh("box", (w, 0.02, 1.5), FINISH, shadows=False)]))
            track.append(placed("Road %03d" % (i + 1), centre, e, comps, children or None))
            if g["rails"]:
                for side in (1, -1):
                    off = add(mul(rotate(e, (1, 0, 0)), side * (w / 2 + RAIL_WIDTH / 2)), mul(up, RAIL_HEIGHT / 2))
                    rsize = (RAIL_WIDTH, RAIL_HEIGHT, ln)
                    # No friction on the rail and its guard: a car slides along them instead of being
                    # turned into them or lifted.
                    name = "Rail %03d%s" % (i + 1, "R" if side > 0 else "L")
                    rails.append(placed(name, add(mid, off), e,
                                        [sp.box_collider(rsize, friction=0), sp.mesh("box", rsize, RAIL)],
                                        layer=sp.RAIL_LAYER))
                    rails.append(placed(name + " Guard", add(add(mid, off), mul(up, (RAIL_HEIGHT + GUARD_HEIGHT) / 2)), e,
                                        [sp.box_collider((RAIL_WIDTH, GUARD_HEIGHT, ln), friction=0)],
                                        layer=sp.GUARD_LAYER))
            if g.get("back") or g.get("end_wall"):
                fwd = rotate(e, (0, 0, 1))
                wall_h = 1.2 if g.get("back") else 2.5
                at = p0 if g.get("back") else p1
                sign = -1 if g.get("back") else 1
                wsize = (w + 2 * RAIL_WIDTH, wall_h, 1.0)
                rails.append(placed("Wall %03d" % (i + 1), add(add(at, mul(fwd, sign * 0.5)), (0, wall_h / 2, 0)),
                                    e, [sp.box_collider(wsize, friction=0.3), sp.mesh("box", wsize, RAIL)]))
            # Pillars under the road every 30 m or so, down into the haze; looks only.
            seg_start = g["s0"]
            while next_pillar <= seg_start + length(sub(p1, p0)):
                if next_pillar >= seg_start:
                    t = (next_pillar - seg_start) / max(length(sub(p1, p0)), 1e-6)
                    top = lerp(p0, p1, t)
                    h = top[1] - ROAD_THICKNESS - (-40.0)
                    if not self.clear_below(top, w, next_pillar):
                        next_pillar += 30.0
                        continue
                    pillars.append(placed("Pillar %03d" % (len(pillars) + 1),
                                          (top[0], top[1] - ROAD_THICKNESS - h / 2, top[2]), (0, g["yaw"], 0),
                                          [sp.mesh("box", (min(w * 0.4, 3.0), h, 2.0), PILLAR)]))
                next_pillar += 30.0
        return track, rails, pillars

    def clear_below(self, top, w, s):
        """No other part of the track lies under this point: a pillar may stand here."""
        for smp in self.samples[::3]:
            if abs(smp.s - s) > 40 and smp.pos[1] < top[1] - 1.5 and hdist(smp.pos, top) < (smp.width + w) / 2 + 3:
                return False
        return True

    def autopilot_points(self):
        pts = [(SPAWN[0], START_TOP + PATH_HEIGHT, SPAWN[2])]
        last = self.samples[0]
        for smp in self.samples[1:]:
            if smp.s > self.path_end:
                break
            turned = abs(smp.yaw - last.yaw) > 4 or abs(smp.pitch - last.pitch) > 3
            gap_edge = smp.road != last.road
            if smp.s - last.s >= 8 or (turned and smp.s - last.s >= 2.5) or (gap_edge and smp.s - last.s >= 1):
                pts.append(add(smp.pos, (0, PATH_HEIGHT, 0)))
                last = smp
        end = self.at(self.path_end)
        pts.append(add(end.pos, (0, PATH_HEIGHT, 0)))
        return pts

    def death_plane(self):
        xs = [smp.pos[0] for smp in self.samples]
        zs = [smp.pos[2] for smp in self.samples]
        cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
        sx, sz = max(xs) - min(xs) + 400, max(zs) - min(zs) + 400
        return placed("Death Plane", (cx, DEATH_Y, cz), None, [sp.box_collider((sx, 4, sz), trigger=True)],
                      tag=sp.TAGS["Death"]), placed("Ground", (cx, -40.0, cz), None,
                                                [sp.mesh("plane", (sx * 3, 1, sz * 3), GRASS, shadows=False)])

    def template(self):
        track, rails, pillars = self.road_objects()
        death, ground = self.death_plane()
        children = [placed("Track", None, None, None, track)]
        if rails:
            children.append(placed("Rails", None, None, None, rails))
        for g in ("Coins", "Checkpoints", "Hazards", "Movers", "Stunts", "Decor"):
            if self.groups[g]:
                children.append(placed(g, None, None, None, self.groups[g]))
        children.append(placed("Pillars", None, None, None, pillars))
        children.append(death)
        children.append(ground)
        children.append(placed("AutopilotPath", None, None, [sp.waypoint_path(self.autopilot_points())],
                               tag=sp.PATH_TAG))
        root = placed(self.root, None, None, None, children)
        root = {"name": root["name"], "comment": "Generated by tools/levels/build_levels.py from "
                "assets/levels/%s; edit the track file, not this one." % self.fname, "children": root["children"]}
        return root

    def marker(self):
        return {"index": self.index, "title": self.title, "finish": self.finish,
                "movable": self.movable or FAR_AWAY}


def takeoff_speed(gap, drop, lip_pitch):
    """Least speed at the lip that carries the car across `gap` metres to a far side `drop` metres lower
    (plus a metre of margin), or None when no speed does."""
    th = math.radians(lip_pitch)
    x = gap + 1.0
    c, s = math.cos(th), math.sin(th)
    # y(x) = x tan th - g x^2 / (2 v^2 cos^2 th) >= -drop
    # The wheels and suspension take a landing 0.3 m short of the far edge's height.
    denom = 2 * c * c * (x * math.tan(th) + drop + 0.3)
    if denom <= 0:
        return None
    return math.sqrt(G * x * x / denom)


def loop_track(name, start, forward_move):
    """Looks only: a narrow ribbon under the car's wheels along its prepared loop (heading +z)."""
    parts = []
    pts = sp.loop_points(forward_move)
    for k in range(sp.LOOP_STEPS):
        (z0, y0), (z1, y1) = pts[k], pts[k + 1]
        alpha = math.degrees(math.atan2(y1 - y0, z1 - z0))
        e = (-alpha, 0, 0)
        up = rotate(e, (0, 1, 0))
        mid = (0, (y0 + y1) / 2, (z0 + z1) / 2)
        ln = math.hypot(z1 - z0, y1 - y0) + 0.6
        parts.append(placed("Part %d" % (k + 1), sub(mid, mul(up, 0.2)), e, [sp.mesh("box", (4.5, 0.4, ln), BLUE)]))
        for side in (1, -1):
            parts.append(placed("Curb %d%s" % (k + 1, "R" if side > 0 else "L"), add(add(mid, (side * 2.4, 0, 0)),
                                                                                  mul(up, 0.15)), e,
                                [sp.mesh("box", (0.3, 0.7, ln), WHITE)]))
    return placed(name, start, None, None, parts)


def loop_ring(name, centre, yaw, radius, width, lift=1.0, mat=ORANGE):
    """Looks only: a ring standing across the road for the car to roll through."""
    parts = []
    n = 24
    for k in range(n):
        a = 2 * math.pi * (k + 0.5) / n
        pos = (radius * math.sin(a), radius + lift - radius * math.cos(a), 0)
        size = (2 * math.pi * radius / n + 0.1, 0.5, 0.8)
        parts.append(placed("Part %02d" % (k + 1), pos, (0, 0, math.degrees(a)), [sp.mesh("box", size, mat)]))
    return placed(name, centre, (0, yaw, 0), None, parts)


# Files ----------------------------------------------------------------------------------------------------

def dump(value, indent=0):
    """JSON with one line per object that has no children, so diffs stay readable."""
    pad = " " * indent
    if isinstance(value, dict) and ("children" in value or "objects" in value or "levels" in value):
        items = []
        for k, v in value.items():
            if k in ("children", "levels") and isinstance(v, list):
                inner = ",\n".join(pad + "  " + dump(x, indent + 2) for x in v)
                items.append('%s  "%s": [\n%s\n%s  ]' % (pad, k, inner, pad))
            else:
                items.append("%s  %s: %s" % (pad, json.dumps(k), json.dumps(v, separators=(", ", ": "))))
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    return json.dumps(value, separators=(", ", ": "))


def build_one(path, index):
    fname = path.name
    try:
        data = json.loads(path.read_text())
    except json.JSONDecodeError as ex:
        raise TrackError("%s: not valid JSON (%s)" % (fname, ex))
    if not isinstance(data, dict):
        raise TrackError("%s: a track file is a JSON object with \"pieces\"" % fname)
    lvl = Level(fname, data, index)
    lvl.layout()
    return lvl


def scenario_text(index):
    # The autopilot as it drives by default finishes every level; the medals are the racing autopilot's
    # and the bots' business (tools/levels/par_times.py, tests/levels/test_bots.py).
    return ("# Level %02d driven by the autopilot from the spawn to the finish.\n"
            "# Generated by tools/levels/build_levels.py; run tools/levels/run_levels.py for the whole table.\n"
            "pref int LevelToPlay %d\n"
            "scene gameplay\n"
            "autopilot on\n"
            "seconds 90\n"
            "expect log \"Level Complete\"\n"
            "expect no-log \"Car Triggered With Death Plane\"\n" % (index, index))


def cmake_text(passing):
    lines = ["# Autopilot runs of the levels (generated by tools/levels/build_levels.py). Only the levels listed",
             "# in tests/levels/autopilot_passing.json are registered: those the autopilot finishes reliably.",
             "# The gameplay scene must exist for any of them to run."]
    lines.append("if(EXISTS ${SKY_ASSETS}/scenes/gameplay.json)")
    for i in passing:
        lines.append("  sky_scenario(level_%02d levels_%02d.scenario)" % (i, i))
    lines.append("endif()")
    return "\n".join(lines) + "\n"


def level_count(tracks):
    """How many levels there are: the track files level00, level01, ... without a gap."""
    n = 0
    while (tracks / ("level%02d.track.json" % n)).exists():
        n += 1
    stray = sorted(p.name for p in tracks.glob("level*.track.json")
                   if not any(p.name == "level%02d.track.json" % i for i in range(n)))
    if n == 0:
        raise TrackError("%s: no track files (the first level is level00.track.json)" % tracks)
    if stray:
        raise TrackError("%s: level%02d.track.json is missing, so the levels end before it (levels are "
                         "numbered in a row from 00)" % (stray[0], n))
    return n


def catalogue(levels):
    """The one list of levels both scenes read; entries may gain fields, readers ignore unknown ones."""
    par = par_times.load()
    entries = []
    for l in levels:
        e = {"index": l.index, "title": l.title, "template": "template:levels/level%02d" % l.index}
        if l.index in par:
            e["par"] = par[l.index]  # from the racing autopilot's and the bots' times (tools/levels/par_times.py)
        entries.append(e)
    return {"levels": entries}


def build_levels(tracks):
    return [build_one(tracks / ("level%02d.track.json" % i), i) for i in range(level_count(tracks))]


def write_templates(out, levels):
    """The level templates levelNN.json into the folder `out` (the game makes its own from the tracks)."""
    out.mkdir(parents=True, exist_ok=True)
    for lvl in levels:
        (out / ("level%02d.json" % lvl.index)).write_text(dump(lvl.template()) + "\n")


def build_all(out, tracks):
    """Writes every generated file under `out` (a repository-shaped folder). Returns the levels."""
    levels = build_levels(tracks)
    (out / "assets" / "levels").mkdir(parents=True, exist_ok=True)
    (out / "assets" / "levels" / "markers.json").write_text(dump({"levels": [l.marker() for l in levels]}) + "\n")
    (out / "assets" / "levels" / "catalogue.json").write_text(json.dumps(catalogue(levels), indent=1) + "\n")
    sdir = out / "tests" / "scenarios"
    sdir.mkdir(parents=True, exist_ok=True)
    for lvl in levels:
        (sdir / ("levels_%02d.scenario" % lvl.index)).write_text(
            scenario_text(lvl.index))
    passing_file = REPO / "tests" / "levels" / "autopilot_passing.json"
    passing = json.loads(passing_file.read_text())["levels"] if passing_file.exists() else []
    (sdir / "levels.cmake").write_text(cmake_text(passing))
    return levels


def generated(count):
    return ["assets/levels/markers.json", "assets/levels/catalogue.json", "tests/scenarios/levels.cmake"] + \
           ["tests/scenarios/levels_%02d.scenario" % i for i in range(count)]


def summary(levels):
    rows = ["| level | title | length | narrowest | longest gap | coins (1/2/3) | features |",
            "|---|---|---|---|---|---|---|"]
    for l in levels:
        narrow = min(smp.width for smp in l.samples if smp.road)
        gap = max([g[1] for g in l.gaps], default=0)
        rows.append("| %d | %s | %.0f m | %g m | %s | %d / %d / %d | %s |" % (
            l.index, l.title, l.s, narrow, ("%g m" % gap) if gap else "-", l.counts["coin"], l.counts["double"],
            l.counts["triple"], ", ".join(sorted(l.features)) or "-"))
    return "\n".join(rows)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="fail when the committed files are out of date")
    ap.add_argument("--track", type=Path, help="build only this track file")
    ap.add_argument("--index", type=int, default=0, help="level index for --track")
    ap.add_argument("--out", type=Path, help="output folder (default: the repository)")
    ap.add_argument("--templates", type=Path, help="write every level template into this folder, nothing else")
    ap.add_argument("--tracks", type=Path, default=REPO / "assets" / "levels", help="folder of track files")
    ap.add_argument("--summary", action="store_true", help="print a table of the levels")
    args = ap.parse_args(argv)
    try:
        if args.track:
            lvl = build_one(args.track, args.index)
            out = args.out or Path(tempfile.mkdtemp())
            out.mkdir(parents=True, exist_ok=True)
            (out / ("level%02d.json" % args.index)).write_text(dump(lvl.template()) + "\n")
            print("%s: %.0f m, finish at %s" % (args.track.name, lvl.s, lvl.finish["position"]))
            return 0
        if args.templates:
            levels = build_levels(args.tracks)
            write_templates(args.templates, levels)
            print("wrote %d level templates into %s" % (len(levels), args.templates))
            return 0
        if args.check:
            tmp = Path(tempfile.mkdtemp())
            try:
                built = build_all(tmp, args.tracks)
                files = generated(len(built))
                stale = [f for f in files if not (REPO / f).exists() or
                         (REPO / f).read_bytes() != (tmp / f).read_bytes()]
            finally:
                shutil.rmtree(tmp, ignore_errors=True)
            # The game makes the level templates from the tracks; a template file left there would be stale.
            leftover = sorted((REPO / "assets" / "templates" / "levels").glob("*.json"))
            for f in leftover:
                print("%s is no longer generated (the game makes it from its track file): delete it"
                      % f.relative_to(REPO), file=sys.stderr)
            if stale or leftover:
                for f in stale:
                    print("%s is out of date: run python3 -m tools.levels.build_levels and commit the result" % f,
                          file=sys.stderr)
                return 1
            print("levels up to date (%d files)" % len(files))
            return 0
        levels = build_all(args.out or REPO, args.tracks)
        if args.summary:
            print(summary(levels))
        else:
            print("built %d levels" % len(levels))
        return 0
    except TrackError as ex:
        print(str(ex), file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
