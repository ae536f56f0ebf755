"""Scene-file pieces the level builder writes: every component class name and field it uses lives here,
so a renamed class or field is changed in one place. Each function returns plain JSON data (dicts and
lists) in the scene-file form of docs/scenes.md."""

# Material assets (assets/materials/*.json).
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

# Tags the car's trigger handler reacts to (exact texts).
TAG_COIN = {"coin": "coin", "double": "double coin", "triple": "tripple coin"}
TAG_CHECKPOINT = "Check Point"
TAG_WATER = "Under Water"
TAG_DEATH = "Death"
TAG_BOMB = "bomb"
TAG_STUNT = "Car Animation Player"
TAG_PATH = "AutopilotPath"

# Layers of the rails (which no wheel stands on: the cars' wheelLayerMask leaves them out) and of the
# invisible walls on top of them (which the gameplay scene's follow camera leaves out as well).
RAIL_LAYER = 8
GUARD_LAYER = 9

# Car tween ids the stunt triggers play (the car template carries them).
STUNT_IDS = {"jump": "stunt_jump", "loop": "stunt_loop", "roll": "stunt_roll"}


def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, position=None, rotation=None, components=None, children=None, tag=None, active=None, layer=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None and any(abs(x) > 1e-9 for x in position):
        o["position"] = r3(position)
    if rotation is not None and any(abs(x) > 1e-9 for x in rotation):
        o["rotation"] = r3(rotation)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def material(name):
    return "asset:materials/" + name


def mesh(shape, size, mat, offset=None, shadows=True):
    c = {"class": "MeshRenderer", "shape": shape, "size": r3(size), "material": material(mat)}
    if offset is not None:
        c["offset"] = r3(offset)
    if not shadows:
        c["castShadows"] = False
    return c


def box_collider(size, center=None, trigger=False, friction=None):
    c = {"class": "BoxCollider", "size": r3(size)}
    if center is not None and any(abs(x) > 1e-9 for x in center):
        c["center"] = r3(center)
    if trigger:
        c["isTrigger"] = True
    if friction is not None:
        c["friction"] = friction
    return c


def sphere_collider(radius, trigger=False):
    c = {"class": "SphereCollider", "radius": round(radius, 3)}
    if trigger:
        c["isTrigger"] = True
    return c


def capsule_collider(radius, height, direction):
    return {"class": "CapsuleCollider", "radius": round(radius, 3), "height": round(height, 3),
            "direction": direction}


def kinematic_body():
    # Moving track parts: held by their tween or path, they push the car but nothing pushes them.
    return {"class": "RigidBody", "mass": 500, "isKinematic": True, "useGravity": False}


def rotator(axis, speed):
    return {"class": "Rotator", "dir": r3(axis), "speed": speed}


def tween(tid, prop, to, duration, ease="inOutQuad", loops=1, loop_type=None, delay=0.0):
    t = {"id": tid, "property": prop, "to": r3(to), "duration": duration, "ease": ease}
    if loops != 1:
        t["loops"] = loops
    if loop_type:
        t["loopType"] = loop_type
    if delay:
        t["delay"] = delay
    return t


def tween_component(tweens, play_on_start=False):
    c = {"class": "TweenComponent", "tweens": tweens}
    if play_on_start:
        c["playOnStart"] = True
    return c


def waypoint_path(points):
    return {"class": "WaypointPath", "points": [r3(p) for p in points]}


def path_follower(path_ref, speed):
    # Disabled at start: the animation trigger enables it.
    return {"class": "PathFollower", "enabled": False, "path": path_ref, "speed": speed, "loop": False,
            "orientToPath": True}


def audio_source(clip, volume=1.0):
    return {"class": "AudioSource", "clip": "asset:sounds/" + clip, "volume": volume, "spatial": True,
            "minDistance": 8, "maxDistance": 120}


def dust_burst(color):
    return {"class": "ParticleSystem", "looping": False, "duration": 0.3, "emissionRate": 0, "burst": 60,
            "lifetime": 1.4, "speed": 5, "spread": 70, "size": 0.7, "endSize": 1.8,
            "startColor": r3(color + [0.85]), "endColor": r3(color + [0.0]), "gravity": 0.15,
            "radius": 3, "randomness": 0.4, "drag": 1.2}


def animation_player(refs):
    return {"class": "animationPlayer", "objectsToPlay": refs}


def car_animation_player(stunt_id):
    return {"class": "carAnimationPlayer", "id": stunt_id}
