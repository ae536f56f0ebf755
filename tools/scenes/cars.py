"""The drivable car templates (assets/templates/cars/carN.json) and the look-alike models that the scenes
show without physics (intro display cars, fake cars, the menu's show car).

Layout of every car template (the game's scripts rely on these indices and names):
  root "CarN" (tag "Player"): RigidBody, CarController, CarCollisionController, TweenComponent (stunts),
                              AudioSource (engine)
    0 Body            the model; its child 1 is the stunt effect (inactive)
    1 Colliders       compound boxes of the body
    2 UnderWaterEffect splash and bubbles (inactive), shown by GameManager.carUnderWater
    3 Pos             parent of the checkpoint effects
    4 Pos2            where a checkpoint effect appears
    5..8 WheelFL, WheelFR, WheelRL, WheelRR   wheel visuals driven by CarController
    9 NitroFlame      flame particles + NOSInitial
   10 Neon            tag "Neon": the underglow strips, its PointLight and the NeonColorLoader

Body carries the ColorLoader. Every car draws its paint and neon with materials of its own
(materials/carN_paint, carN_neon, written here), and each copy's appliers take private copies of those,
so painting a car never repaints a track piece, another car, or another copy.

The paint and neon tables below are shared by the garage shop (garage.py) and every car's appliers: a
slot bought in the shop shows the same colour on every car.
"""

from .scenelib import (GUARD_LAYER, LOOP_STEPS, RAIL_LAYER, STUNT_FORWARD, STUNT_IDS, TAGS, bind, box_collider, comp,
                      copy_of, loop_points, obj, part, read_json, sound)

# Paint slots 0..6 of the shop (slot 0 is the factory paint) and an eighth entry the appliers accept.
PAINT_COLORS = ["#e8322b", "#2a6fe8", "#ff8a1f", "#2fb24a", "#ffd22e", "#8e44d8", "#f4f1ea", "#2b2f36"]
PAINT_NAMES = ["Racing red", "Ocean blue", "Sunset", "Lime", "Taxi yellow", "Violet", "Pearl"]
PAINT_PRICES = [0, 500, 750, 1000, 1250, 1500, 2500]
# Neon: entry 0 is a car without a bought neon (no glow); shop slot n is entry n + 1.
NEON_COLORS = [[0, 0, 0, 0], "#22e6ff", "#ff2bd6", "#8cff2e", "#ff9a1f", "#3b5bff", "#ff2e3b", "#ffffff"]
NEON_NAMES = ["Cyan", "Magenta", "Lime", "Amber", "Blue", "Red"]
NEON_PRICES = [500, 750, 1000, 1250, 1500, 2000]
PALETTE_FALLBACK = "#ffffff"  # shown with the palette flag set and no palette colour stored
PALETTE_PRICE = 3000          # coins for the palette colour on show (or one rewarded video)

# The cars, one entry each, in car-number order: the name, the garage's price (coins; 0 for the car every
# player owns) and stat bars (0 to 10: acceleration, brake, handling), then the look (paint and trim
# materials, body proportions in metres, wheels) and the handling. The car catalogue, the templates and
# the scenes are all written from these entries.
CARS = [
    {   # car0: a low sporty coupe
        "name": "Coupe", "price": 0, "stats": (7, 6, 8),
        "paint": "red", "trim": "white", "length": 4.3, "width": 1.86, "body_h": 0.5,
        "body_y": 0.3, "cabin": (2.0, 0.46, -0.25, 0.86), "wheel_r": 0.36, "wheel_w": 0.3, "axle_z": (1.38, -1.32),
        "track": 0.86, "mass": 1150, "extras": "spoiler",
        "tune": {"engineTorque": 8600, "maxSpeed": 175, "brakeForce": 2600, "handbrakeForce": 4000, "maxSteerAngle": 30,
                 "steeringSensitivity": 1.1, "suspensionRest": 0.42, "suspensionStiffness": 30,
                 "suspensionDamping": 3.2, "frictionSlip": 2.4, "downforce": 4.5, "airLeveling": 3.2,
                 "nitroForce": 9500},
    },
    {   # car1: a long muscle car with a hood scoop and racing stripes
        "name": "Muscle", "price": 2500, "stats": (9, 7, 5),
        "paint": "blue", "trim": "white", "length": 4.8, "width": 1.96, "body_h": 0.62,
        "body_y": 0.36, "cabin": (1.9, 0.48, -0.45, 0.84), "wheel_r": 0.4, "wheel_w": 0.34, "axle_z": (1.55, -1.5),
        "track": 0.9, "mass": 1450, "extras": "muscle",
        "tune": {"engineTorque": 10800, "maxSpeed": 185, "brakeForce": 3000, "handbrakeForce": 4600, "maxSteerAngle": 28,
                 "steeringSensitivity": 0.95, "suspensionRest": 0.45, "suspensionStiffness": 27,
                 "suspensionDamping": 3.0, "frictionSlip": 2.1, "downforce": 4.0, "airLeveling": 2.8,
                 "nitroForce": 11000},
    },
    {   # car2: an open dune buggy with a roll cage and big wheels
        "name": "Buggy", "price": 4000, "stats": (5, 5, 9),
        "paint": "orange", "trim": "yellow", "length": 3.5, "width": 1.8, "body_h": 0.36,
        "body_y": 0.42, "cabin": None, "wheel_r": 0.5, "wheel_w": 0.42, "axle_z": (1.2, -1.15),
        "track": 0.95, "mass": 900, "extras": "buggy",
        "tune": {"engineTorque": 6800, "maxSpeed": 150, "brakeForce": 1900, "handbrakeForce": 3000, "maxSteerAngle": 34,
                 "steeringSensitivity": 1.2, "suspensionRest": 0.55, "suspensionStiffness": 22,
                 "suspensionDamping": 2.6, "frictionSlip": 2.8, "downforce": 3.5, "airLeveling": 3.8,
                 "nitroForce": 8000},
    },
    {   # car3: a pickup truck with a cab and an open bed
        "name": "Pickup", "price": 6000, "stats": (6, 9, 4),
        "paint": "green", "trim": "metal", "length": 5.1, "width": 2.0, "body_h": 0.7,
        "body_y": 0.45, "cabin": (1.7, 0.62, 0.55, 0.9), "wheel_r": 0.44, "wheel_w": 0.36, "axle_z": (1.65, -1.55),
        "track": 0.92, "mass": 1700, "extras": "pickup",
        "tune": {"engineTorque": 11500, "maxSpeed": 155, "brakeForce": 3500, "handbrakeForce": 5200, "maxSteerAngle": 30,
                 "steeringSensitivity": 1.0, "suspensionRest": 0.5, "suspensionStiffness": 26,
                 "suspensionDamping": 3.0, "frictionSlip": 2.3, "downforce": 4.2, "airLeveling": 2.6,
                 "nitroForce": 12000},
    },
]

CAR_FIELDS = ("name", "price", "stats", "paint", "trim", "length", "width", "body_h", "body_y", "cabin", "wheel_r",
              "wheel_w", "axle_z", "track", "mass", "extras", "tune")


def _check_cars():
    for i, car in enumerate(CARS):
        missing = [k for k in CAR_FIELDS if k not in car]
        if missing:
            raise SystemExit("tools/scenes/cars.py: car %d (%s) has no %s: give every entry of CARS each of %s"
                             % (i, car.get("name", "unnamed"), ", ".join(missing), ", ".join(CAR_FIELDS)))
        if not isinstance(car["price"], int) or car["price"] < 0 or len(car["stats"]) != 3:
            raise SystemExit("tools/scenes/cars.py: car %d (%s): price is a whole number of coins, stats three bars"
                             % (i, car["name"]))


_check_cars()
CAR_COUNT = len(CARS)
CATALOGUE = "cars/catalogue.json"


def catalogue():
    """The car catalogue (assets/cars/catalogue.json): the one list of the cars, their prices and stats and
    the paint, neon and palette prices, which the garage scene is built from and the game reads
    (game/state/car_catalogue.h)."""
    return {
        "comment": "Generated by tools/scenes/build_scenes.py from tools/scenes/cars.py; edit the generator.",
        "cars": [{"index": i, "name": car["name"], "template": "template:cars/car%d" % i, "price": car["price"],
                  "stats": dict(zip(("acceleration", "brake", "handling"), car["stats"]))}
                 for i, car in enumerate(CARS)],
        "paint": [{"name": n, "color": c, "price": p} for n, c, p in zip(PAINT_NAMES, PAINT_COLORS, PAINT_PRICES)],
        "neon": [{"name": n, "color": c, "price": p} for n, c, p in zip(NEON_NAMES, NEON_COLORS[1:], NEON_PRICES)],
        "palettePrice": PALETTE_PRICE,
    }


def paint_material(index):
    return "car%d_paint" % index


def neon_material(index):
    return "car%d_neon" % index


def _extras(s):
    L, W, H, y = s["length"], s["width"], s["body_h"], s["body_y"]
    top = y + H / 2
    out = []
    if s["extras"] == "spoiler":
        out += [part("SpoilerWing", "box", (W * 0.9, 0.06, 0.34), s["trim"], (0, top + 0.32, -L / 2 + 0.2)),
                part("SpoilerPostL", "box", (0.08, 0.3, 0.14), s["trim"], (-W * 0.32, top + 0.15, -L / 2 + 0.22)),
                part("SpoilerPostR", "box", (0.08, 0.3, 0.14), s["trim"], (W * 0.32, top + 0.15, -L / 2 + 0.22)),
                part("Stripe", "box", (0.36, 0.02, L * 0.98), s["trim"], (0, top + 0.005, 0))]
    elif s["extras"] == "muscle":
        out += [part("HoodScoop", "box", (0.6, 0.16, 0.8), "metal", (0, top + 0.08, L * 0.22)),
                part("StripeL", "box", (0.22, 0.02, L * 0.98), s["trim"], (-0.2, top + 0.005, 0)),
                part("StripeR", "box", (0.22, 0.02, L * 0.98), s["trim"], (0.2, top + 0.005, 0)),
                part("Bumper", "box", (W * 1.02, 0.16, 0.16), "metal", (0, y - 0.1, L / 2 + 0.02)),
                part("ExhaustL", "cylinder", (0.14, 0.3, 0.14), "metal", (-0.5, y - 0.18, -L / 2), rot=(90, 0, 0)),
                part("ExhaustR", "cylinder", (0.14, 0.3, 0.14), "metal", (0.5, y - 0.18, -L / 2), rot=(90, 0, 0))]
    elif s["extras"] == "buggy":
        cage_h = 1.05
        zc = -0.2
        out += [part("Seat", "box", (0.9, 0.5, 0.6), "asphalt", (0, top + 0.25, zc - 0.2)),
                part("Engine", "box", (1.0, 0.45, 0.8), "metal", (0, top + 0.2, -L / 2 + 0.5)),
                part("Nose", "wedge", (W * 0.8, 0.3, 0.9), s["paint_mat"], (0, top + 0.15, L / 2 - 0.45))]
        for side, x in (("L", -W * 0.38), ("R", W * 0.38)):
            out += [part("CageFront" + side, "box", (0.08, cage_h, 0.08), s["trim"], (x, top + cage_h / 2, zc + 0.55),
                         rot=(-12, 0, 0)),
                    part("CageRear" + side, "box", (0.08, cage_h, 0.08), s["trim"], (x, top + cage_h / 2, zc - 0.75)),
                    part("CageSide" + side, "box", (0.08, 0.08, 1.35), s["trim"], (x, top + cage_h, zc - 0.1))]
        out += [part("CageTopF", "box", (W * 0.76, 0.08, 0.08), s["trim"], (0, top + cage_h, zc + 0.55)),
                part("CageTopR", "box", (W * 0.76, 0.08, 0.08), s["trim"], (0, top + cage_h, zc - 0.75)),
                part("Flag", "box", (0.02, 0.3, 0.45), "checker", (W * 0.38, top + cage_h + 0.9, zc - 0.95)),
                part("FlagPole", "box", (0.03, 0.9, 0.03), "metal", (W * 0.38, top + cage_h + 0.45, zc - 0.75))]
    elif s["extras"] == "pickup":
        bed_z = -L / 2 + 1.15
        out += [part("BedFloor", "box", (W * 0.92, 0.08, 2.1), "wood", (0, top + 0.02, bed_z)),
                part("BedWallL", "box", (0.08, 0.36, 2.1), s["paint_mat"], (-W * 0.46, top + 0.18, bed_z)),
                part("BedWallR", "box", (0.08, 0.36, 2.1), s["paint_mat"], (W * 0.46, top + 0.18, bed_z)),
                part("Tailgate", "box", (W * 0.92, 0.36, 0.08), s["paint_mat"], (0, top + 0.18, -L / 2 + 0.06)),
                part("RoofLights", "box", (1.0, 0.1, 0.16), "yellow", (0, top + 0.7, 0.75)),
                part("Grille", "box", (W * 0.7, 0.3, 0.04), "metal", (0, y + 0.05, L / 2 + 0.01))]
    return out


def appliers(index):
    """The body-paint applier (on Body) for car `index`."""
    return comp("ColorLoader", Colors=PAINT_COLORS, CurrentPaltterColor=PALETTE_FALLBACK,
                mat="asset:materials/" + paint_material(index), CarID=str(index))


def neon(index, s):
    """The car's neon: glowing strips under the body edges and a light that colours the road around it."""
    L, W, y, H = s["length"], s["width"], s["body_y"], s["body_h"]
    under = y - H / 2 - 0.04
    mat = neon_material(index)
    strips = [part("StripL", "box", (0.07, 0.05, L * 0.8), mat, (-W * 0.46, under, 0)),
              part("StripR", "box", (0.07, 0.05, L * 0.8), mat, (W * 0.46, under, 0)),
              part("StripF", "box", (W * 0.8, 0.05, 0.07), mat, (0, under, L * 0.42)),
              part("StripB", "box", (W * 0.8, 0.05, 0.07), mat, (0, under, -L * 0.42))]
    return obj("Neon", [comp("NeonColorLoader", Colors=NEON_COLORS, mat="asset:materials/" + mat, CarID=str(index))],
               children=strips + [obj("Glow", [comp("PointLight", color=[0, 0, 0, 1], intensity=3.5, range=4.5)],
                                      pos=(0, under - 0.15, 0))],
               tag="Neon")


def body_model(s, stunt_effect=True, name="Body", index=0):
    """The visual model. Child 1 is the stunt effect on drivable cars (scripts find it by index)."""
    L, W, H, y = s["length"], s["width"], s["body_h"], s["body_y"]
    top = y + H / 2
    s = dict(s, paint_mat=paint_material(index))
    kids = [part("Chassis", "box", (W, H, L), s["paint_mat"], (0, y, 0))]
    kids.append(copy_of("template:effects/stunt_sparkle", "StuntEffect", pos=(0, top, 0)) if stunt_effect
                else obj("Trim", [], pos=(0, top, 0)))
    if s["cabin"]:
        cl, ch, cz, cw = s["cabin"]
        kids += [part("Cabin", "box", (W * cw, ch, cl), s["paint_mat"], (0, top + ch / 2, cz)),
                 part("Windshield", "box", (W * cw * 0.96, ch * 0.8, 0.05), "glass", (0, top + ch * 0.48, cz + cl / 2 + 0.01)),
                 part("RearWindow", "box", (W * cw * 0.96, ch * 0.7, 0.05), "glass", (0, top + ch * 0.5, cz - cl / 2 - 0.01)),
                 part("SideWindowL", "box", (0.04, ch * 0.62, cl * 0.8), "glass", (-W * cw / 2 - 0.01, top + ch * 0.5, cz)),
                 part("SideWindowR", "box", (0.04, ch * 0.62, cl * 0.8), "glass", (W * cw / 2 + 0.01, top + ch * 0.5, cz))]
    kids += [part("HeadlightL", "box", (0.36, 0.14, 0.05), "yellow", (-W * 0.32, y + 0.08, L / 2 + 0.01)),
             part("HeadlightR", "box", (0.36, 0.14, 0.05), "yellow", (W * 0.32, y + 0.08, L / 2 + 0.01)),
             part("TaillightL", "box", (0.34, 0.12, 0.05), "red", (-W * 0.34, y + 0.1, -L / 2 - 0.01)),
             part("TaillightR", "box", (0.34, 0.12, 0.05), "red", (W * 0.34, y + 0.1, -L / 2 - 0.01))]
    kids += _extras(s)
    return obj(name, [appliers(index)], children=kids)


WHEEL_NAMES = ["WheelFL", "WheelFR", "WheelRL", "WheelRR"]


def wheel_positions(s):
    zf, zr = s["axle_z"]
    x = s["track"]
    return [(-x, 0.0, zf), (x, 0.0, zf), (-x, 0.0, zr), (x, 0.0, zr)]


def wheel_visual(s, name, pos):
    r, w = s["wheel_r"], s["wheel_w"]
    return obj(name, [], children=[
        part("Tire", "cylinder", (2 * r, w, 2 * r), "asphalt", rot=(0, 0, 90)),
        part("Rim", "cylinder", (1.1 * r, w + 0.02, 1.1 * r), "metal", rot=(0, 0, 90)),
    ], pos=pos)


def display_model(index, name, with_wheels=True, extra_comps=None, active=None, pos=None, rot=None,
                  children=None, tag=None):
    """A car that looks like car `index` but has no physics: for the intro, fake cars and menus. It wears
    the stored paint and neon like the drivable car."""
    s = CARS[index]
    kids = [body_model(s, stunt_effect=False, index=index)]
    if with_wheels:
        kids += [wheel_visual(s, n, p) for n, p in zip(WHEEL_NAMES, wheel_positions(s))]
    kids.append(neon(index, s))
    if children:
        kids += children
    return obj(name, extra_comps or [], children=kids, active=active, pos=pos, rot=rot, tag=tag)


def showroom_template(index):
    """The garage's copy of car `index`: tagged "Player" as the shown car, with no body, engine or input,
    so it stands still on the turntable."""
    return display_model(index, "ShowroomCar%d" % index, tag=TAGS["Player"])


def car_materials(index):
    """The car's own paint (a copy of its style's colour material) and neon glow."""
    base = read_json("materials/%s.json" % CARS[index]["paint"]) or {"color": PAINT_COLORS[0]}
    paint = dict(base)
    paint["color"] = PAINT_COLORS[0]
    paint.setdefault("shininess", 0.45)
    glow = {"color": [0, 0, 0, 0], "unlit": True, "transparent": True}
    return paint, glow


# Stunts --------------------------------------------------------------------------------------------
# The "Car Animation Player" triggers of the levels play every tween with one of these ids (all tweens
# in the scene with that id). Positions are relative and in world axes: each stunt carries the car 30-40 m
# along world +z and puts it down at the height it started, so stunt sections face +z. A rotation tween
# runs for the whole stunt and, being after CarCollisionController on the object, wins over its spin; the
# body is held kinematic while the tweens move it and released (standing still) at the end, when
# `restoreControl` hands the car back to the player.

def _seq(car, base_id, segments, first_extra):
    """Position tweens played one after another: each one's onComplete plays the next by id."""
    tw = []
    ids = [base_id] + ["%s_%d" % (base_id, i + 2) for i in range(len(segments) - 1)]
    me, body = car.ref("TweenComponent"), car.ref("RigidBody")
    for i, (delta, dur, ease) in enumerate(segments):
        t = {"id": ids[i], "property": "position", "relative": True, "to": list(delta), "duration": dur,
             "ease": ease}
        if i == 0:
            t["onStart"] = [bind(body, "setKinematic", 1)]
        if i + 1 < len(segments):
            t["onComplete"] = [bind(me, "playById", ids[i + 1])]
        else:
            t["onComplete"] = [bind(body, "setKinematic", 0), bind(car.ref("CarCollisionController"), "restoreControl")]
        tw.append(t)
    tw.insert(1, first_extra)
    return tw


def stunt_tweens(car):
    tweens = []
    # A long jump: 40 m with an 8 m high arc and a full turn about the car's own vertical axis.
    half = STUNT_FORWARD["jump"] // 2
    tweens += _seq(car, STUNT_IDS["jump"], [((0, 8, half), 1.2, "outQuad"), ((0, -8, half), 1.2, "inQuad")],
                   {"id": STUNT_IDS["jump"], "property": "rotation", "relative": True, "to": [0, 360, 0],
                    "duration": 2.4, "ease": "inOutSine"})
    # A loop-the-loop: 30 m forward around a 7 m circle, nose up first, in eight straight pieces.
    total = 2.6
    pts = [(0.0, up, fwd) for fwd, up in loop_points(STUNT_FORWARD["loop"])]
    segs = [(tuple(round(b - a, 4) for a, b in zip(pts[k], pts[k + 1])), total / LOOP_STEPS, "linear")
            for k in range(LOOP_STEPS)]
    tweens += _seq(car, STUNT_IDS["loop"], segs,
                   {"id": STUNT_IDS["loop"], "property": "rotation", "relative": True, "to": [-360, 0, 0],
                    "duration": total, "ease": "linear"})
    # A barrel roll: 30 m forward with a 2.5 m hop and a full roll about the car's own forward axis.
    half = STUNT_FORWARD["roll"] // 2
    tweens += _seq(car, STUNT_IDS["roll"], [((0, 2.5, half), 1.1, "outQuad"), ((0, -2.5, half), 1.1, "inQuad")],
                   {"id": STUNT_IDS["roll"], "property": "rotation", "relative": True, "to": [0, 0, 360],
                    "duration": 2.2, "ease": "inOutSine"})
    return tweens


def car_template(index):
    s = CARS[index]
    car = obj("Car%d" % index, tag=TAGS["Player"],
              comment="%s: drivable car %d (see tools/scenes/cars.py for the layout)" % (s["name"], index))
    L, W, H, y = s["length"], s["width"], s["body_h"], s["body_y"]
    top = y + H / 2
    visuals = [wheel_visual(s, n, p) for n, p in zip(WHEEL_NAMES, wheel_positions(s))]
    wheels = []
    for i, (v, p) in enumerate(zip(visuals, wheel_positions(s))):
        wheels.append({"position": list(p), "front": i < 2, "powered": True if s["extras"] != "pickup" else i >= 2,
                       "radius": s["wheel_r"], "visual": v.path})
    controller = comp("CarController", wheels=wheels, useNitro=True, nitroCapacity=100, nitroDrain=30,
                      nitroRefill=8, engineClip=sound("engine"),
                      # No wheel stands on a level's rails or on the invisible walls on them: pressed against
                      # a rail, a car stays on the road.
                      wheelLayerMask=~((1 << RAIL_LAYER) | (1 << GUARD_LAYER)), **s["tune"])
    colliders = [box_collider((W, H, L), center=(0, y, 0), friction=0.5)]
    if s["cabin"]:
        cl, ch, cz, cw = s["cabin"]
        colliders.append(box_collider((W * cw, ch, cl), center=(0, top + ch / 2, cz), friction=0.5))
    elif s["extras"] == "buggy":
        colliders.append(box_collider((W * 0.8, 1.0, 1.4), center=(0, top + 0.5, -0.2), friction=0.5))
    pos, pos2 = obj("Pos", [], pos=(0, top + 0.6, 0)), obj("Pos2", [], pos=(0, top + 0.6, 0.4))
    car.set_components([
        comp("RigidBody", mass=s["mass"], drag=0.02, angularDrag=0.4, continuousCollision=True,
             centerOfMass=[0, -0.25, 0.05]),
        controller,
        comp("CarCollisionController", rotateSpeed=360, Pos=pos.path, Pos2=pos2.path,
             CheckPOint="template:effects/checkpoint_effect"),
        comp("TweenComponent", tweens=stunt_tweens(car)),
        comp("AudioSource", clip=sound("engine"), loop=True, playOnAwake=True, volume=0.8, spatial=False),
    ])
    car["children"] = [
        body_model(s, index=index),
        obj("Colliders", colliders),
        copy_of("template:effects/water_splash", "UnderWaterEffect", pos=(0, 0.2, 0)),
        pos, pos2,
    ] + visuals + [
        copy_of("template:effects/nitro_flame", "NitroFlame", pos=(0, y - 0.1, -L / 2 - 0.15)),
        neon(index, s),
    ]
    return car


def write_all(write):
    write(CATALOGUE, catalogue())
    for i in range(CAR_COUNT):
        write("templates/cars/car%d.json" % i, car_template(i))
        write("templates/cars/showroom_car%d.json" % i, showroom_template(i))
        paint, glow = car_materials(i)
        write("materials/%s.json" % paint_material(i), paint)
        write("materials/%s.json" % neon_material(i), glow)
