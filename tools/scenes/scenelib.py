"""The one helper library for writing scene and template files (docs/scenes.md) from Python: the
scene generator (tools/scenes) and the level builder (tools/levels) both build with it.

Objects are `Node`s: dicts in the scene-file layout that also know where they sit once placed in a tree.
A reference is taken from the object itself (`node.path`, `node.ref("Text")`) and written out as its path
when the file is written, so a path is never typed by hand. Every component class name, field and tag the
tools write lives in one function or table here. Stdlib only.
"""

import json
import math
import os
import re

from . import fieldlists

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(REPO, "assets")

# The build list's names of the scenes the game switches between (game/state/scene_names.h). Bindings
# name scenes by these; an operation that takes a build index gets it from build_index.
MENU_SCENE = "menu"
GAMEPLAY_SCENE = "gameplay"


def build_index(name):
    """The index of the scene called `name` in assets/build.json."""
    with open(os.path.join(ASSETS, "build.json")) as f:
        names = [entry["name"] for entry in json.load(f)["scenes"]]
    if name not in names:
        raise SystemExit("assets/build.json has no scene named '%s'; add it to the build list" % name)
    return names.index(name)


# Decimals kept for positions, sizes and other vectors. The level builder works to the millimetre (3).
PRECISION = 4


def vec(v):
    return [round(float(x), PRECISION) for x in v]


# Tags ----------------------------------------------------------------------------------------------
# The track's trigger tags, by the name of their constant in game::tags (game/state/tags.h);
# build_scenes.py --check fails when the two tables differ.
TAGS = {
    "Coin": "coin",
    "DoubleCoin": "double coin",
    "TrippleCoin": "tripple coin",
    "LevelComplete": "Level Complete",
    "Bomb": "bomb",
    "UnderWater": "Under Water",
    "Death": "Death",
    "CheckPoint": "Check Point",
    "CarAnimationPlayer": "Car Animation Player",
    "Player": "Player",
}
TAGS_HEADER = os.path.join(REPO, "game", "state", "tags.h")
PATH_TAG = "AutopilotPath"      # the autopilot's path of a level (engine/vehicle finds it by this tag)

# Layers of the levels' rails (which no wheel stands on: the cars' wheelLayerMask leaves them out) and of
# the invisible walls on top of them (which the gameplay scene's follow camera leaves out as well).
RAIL_LAYER = 8
GUARD_LAYER = 9

# Car tween ids the stunt triggers play (the car template carries them), by stunt kind.
STUNT_IDS = {"jump": "stunt_jump", "loop": "stunt_loop", "roll": "stunt_roll"}
# How far forward each stunt's tweens carry the car (metres): the level builder lands the track there.
STUNT_FORWARD = {"jump": 40, "loop": 30, "roll": 30}
# The loop the "stunt_loop" tweens carry the car round, and the level builder lays its ribbon along:
# LOOP_STEPS straight moves around a LOOP_RADIUS circle, nose up first.
LOOP_RADIUS = 7.0
LOOP_STEPS = 8


def loop_points(forward_move):
    """The loop's corners as (forward, up) metres from its start, travelling `forward_move` over the loop."""
    pts = []
    for k in range(LOOP_STEPS + 1):
        th = 2 * math.pi * k / LOOP_STEPS
        pts.append((LOOP_RADIUS * math.sin(th) + forward_move * k / LOOP_STEPS, LOOP_RADIUS * (1 - math.cos(th))))
    return pts


def cpp_tags(header=TAGS_HEADER):
    """{constant name: text} of the game::tags table in the C++ header."""
    with open(header, encoding="utf-8") as f:
        body = f.read()
    block = re.search(r"namespace tags \{(.*?)\}", body, re.S)
    if not block:
        raise SystemExit("%s: no 'namespace tags' block found" % header)
    return dict(re.findall(r'constexpr const char\* (\w+) = "([^"]*)";', block.group(1)))


def tag_differences(header=TAGS_HEADER):
    """Lines that say where TAGS and the C++ table disagree (none when they match)."""
    cpp = cpp_tags(header)
    out = []
    for name in sorted(set(TAGS) | set(cpp)):
        if TAGS.get(name) != cpp.get(name):
            out.append("tag %s: tools/scenes/scenelib.py has %r, %s has %r"
                       % (name, TAGS.get(name), os.path.relpath(header, REPO), cpp.get(name)))
    return out


# Objects and references ----------------------------------------------------------------------------

class Ref:
    """A reference to an object, or to one of its components, written as "/A/B" or "/A/B:Class" when its
    file is written (the object must be in that file)."""
    __slots__ = ("node", "cls")

    def __init__(self, node, cls=None):
        self.node, self.cls = node, cls

    def text(self, file_token):
        path = self.node.path_text(file_token)
        return path + ":" + self.cls if self.cls else path


class Node(dict):
    """A scene object: a dict in the file's layout that learns its parent when its file is written."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self._parent = None
        self._file = None

    @property
    def path(self):
        return Ref(self)

    def ref(self, cls):
        return Ref(self, cls)

    def keep(self, **named):
        """Names the parts a caller wires to (`panel.keep(title=t).title`); returns the object."""
        self.__dict__.update(named)
        return self

    def set_components(self, comps):
        """Gives an object made before its components could be (they refer to it or its children)."""
        rest = [(k, v) for k, v in self.items() if k not in ("components", "children")]
        kids = self.get("children")
        self.clear()
        self.update(rest)
        if comps:
            self["components"] = list(comps)
        if kids:
            self["children"] = kids
        return self

    def find(self, rel):
        """The descendant at "Child/Grandchild"; a name that is not there is an error."""
        node = self
        for name in rel.split("/"):
            kids = [c for c in node.get("children", ()) if isinstance(c, Node) and c.get("name") == name]
            if len(kids) != 1:
                raise KeyError("%s has %d children named '%s'" % (node.get("name"), len(kids), name))
            node = kids[0]
        return node

    def path_text(self, file_token):
        if self._file is not file_token:
            raise ValueError("a reference names object '%s', which is not in the file being written"
                             % self.get("name", self.get("template")))
        names, n = [], self
        while n is not None:
            if "name" not in n:
                raise ValueError("a reference names a copy of %s that has no name" % n.get("template"))
            names.append(n["name"])
            n = n._parent
        return "/" + "/".join(reversed(names))


def resolve(value):
    """The file's JSON value with every Ref written as its path (a scene {"objects": [...]} or one
    template root)."""
    token = object()
    roots = value["objects"] if isinstance(value, dict) and not isinstance(value, Node) and "objects" in value \
        else [value]

    def place(node, parent):
        if not isinstance(node, Node):
            return
        if node._file is token:
            raise ValueError("object '%s' is placed twice in one file" % node.get("name"))
        node._file, node._parent = token, parent
        for child in node.get("children", ()):
            place(child, node)

    for root in roots:
        place(root, None)

    def written(v):
        if isinstance(v, Ref):
            return v.text(token)
        if isinstance(v, dict):
            return {k: written(x) for k, x in v.items()}
        if isinstance(v, (list, tuple)):
            return [written(x) for x in v]
        return v

    return written(value)


def _set_flags_and_pose(o, active, pos, rot, scale):
    """The keys an object and a template copy share, in the order the files list them."""
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = vec(pos)
    if rot is not None:
        o["rotation"] = vec(rot)
    if scale is not None:
        o["scale"] = vec(scale)
    return o


def obj(name, comps=None, children=None, pos=None, rot=None, scale=None, tag=None, active=None,
        layer=None, comment=None):
    o = Node(name=name)
    if comment:
        o["comment"] = comment
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    _set_flags_and_pose(o, active, pos, rot, scale)
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def copy_of(template, name=None, pos=None, rot=None, active=None, scale=None):
    """A copy of a template file ("template:cars/car0") placed in the tree."""
    o = Node(template=template)
    if name:
        o["name"] = name
    return _set_flags_and_pose(o, active, pos, rot, scale)


def comp(cls, **fields):
    c = {"class": cls}
    c.update(fields)
    return c


def wired(v):
    """A builder's value as a field value: objects (and lists of them) become references to them."""
    if isinstance(v, (list, tuple)):
        return [wired(x) for x in v]
    return v.path if isinstance(v, Node) else v


def fields_of(owner, *given):
    """One component's fields gathered from what its builders gave (dicts of field -> value or object);
    a field given twice is an error, so each is written by the one builder that makes its object."""
    out = {}
    for fields in given:
        for name, value in fields.items():
            if name in out:
                raise SystemExit("%s wiring: %s is given twice" % (owner, name))
            out[name] = wired(value)
    return out


def mesh(shape, size=(1, 1, 1), mat="white", offset=None, shadows=None):
    c = {"class": "MeshRenderer", "shape": shape, "size": vec(size), "material": material(mat)}
    if offset is not None:
        c["offset"] = vec(offset)
    if shadows is not None:
        c["castShadows"] = shadows
    return c


def box_collider(size, center=None, trigger=False, friction=None):
    c = {"class": "BoxCollider", "size": vec(size)}
    if center is not None:
        c["center"] = vec(center)
    if trigger:
        c["isTrigger"] = True
    if friction is not None:
        c["friction"] = friction
    return c


def sphere_collider(radius, trigger=False):
    c = {"class": "SphereCollider", "radius": round(radius, PRECISION)}
    if trigger:
        c["isTrigger"] = True
    return c


def capsule_collider(radius, height, direction):
    return {"class": "CapsuleCollider", "radius": round(radius, PRECISION), "height": round(height, PRECISION),
            "direction": direction}


def kinematic_body():
    # Moving track parts: held by their tween or path, they push the car but nothing pushes them.
    return {"class": "RigidBody", "mass": 500, "isKinematic": True, "useGravity": False}


def rotator(axis, speed):
    return {"class": "Rotator", "dir": vec(axis), "speed": speed}


def tween(tid, prop, to, duration, ease="inOutQuad", loops=1, loop_type=None, delay=0.0):
    t = {"id": tid, "property": prop, "to": vec(to), "duration": duration, "ease": ease}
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
    return {"class": "WaypointPath", "points": [vec(p) for p in points]}


def path_follower(path_ref, speed):
    # Disabled at start: the animation trigger enables it.
    return {"class": "PathFollower", "enabled": False, "path": path_ref, "speed": speed, "loop": False,
            "orientToPath": True}


def audio_source(clip, volume=1.0):
    """A spatial one-shot sound of the track."""
    return {"class": "AudioSource", "clip": sound(clip), "volume": volume, "spatial": True,
            "minDistance": 8, "maxDistance": 120}


def dust_burst(color):
    return {"class": "ParticleSystem", "looping": False, "duration": 0.3, "emissionRate": 0, "burst": 60,
            "lifetime": 1.4, "speed": 5, "spread": 70, "size": 0.7, "endSize": 1.8,
            "startColor": vec(color + [0.85]), "endColor": vec(color + [0.0]), "gravity": 0.15,
            "radius": 3, "randomness": 0.4, "drag": 1.2}


def animation_player(refs):
    return {"class": "animationPlayer", "objectsToPlay": refs}


def car_animation_player(stunt_id):
    return {"class": "carAnimationPlayer", "id": stunt_id}


def part(name, shape, size, mat, pos=(0, 0, 0), rot=None, children=None, extra=None, active=None):
    """A visual part: one primitive mesh on its own object."""
    comps = [mesh(shape, size, mat)]
    if extra:
        comps += extra
    return obj(name, comps, children=children, pos=pos, rot=rot, active=active)


def sun(rot, **light):
    """The scene's sun: a directional Light turned by `rot`."""
    return obj("Sun", [comp("Light", **light)], rot=rot)


def sky(sky_material, **environment):
    """The sky box and the scene's ambient light and fog, on one object "Sky"."""
    return obj("Sky", [comp("SkyBox", material=material(sky_material)), comp("Environment", **environment)])


def music(volume, comment=None):
    """The scene's music: a looping source that MusicPlayer turns on or off by the stored "Music"."""
    return obj("Music", [comp("AudioSource", clip=sound("music"), loop=True, volume=volume), comp("MusicPlayer")],
               comment=comment)


def bind(target, call, arg=None):
    b = {"target": target, "call": call}
    if arg is not None:
        b["arg"] = arg
    return b


def sound(name):
    return "asset:sounds/" + name


def material(name):
    return "asset:materials/" + name


# Geometry ------------------------------------------------------------------------------------------

def look_euler(eye, at):
    """Euler angles (degrees, the engine's Y*X*Z order) that turn +z from `eye` towards `at`."""
    dx, dy, dz = at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 3), round(yaw, 3), 0.0]


# Interface -----------------------------------------------------------------------------------------
# UiRect: anchors are fractions of the parent (0,0 top-left, 1,1 bottom-right), anchoredPosition moves
# the pivot from the anchor point in reference pixels (y down), sizeDelta adds to the anchored size.

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, amin=None, amax=None):
    amin = amin if amin is not None else anchor
    amax = amax if amax is not None else anchor
    r = {"class": "UiRect", "anchorMin": list(amin), "anchorMax": list(amax),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def stretch(inset=0):
    return rect(amin=(0, 0), amax=(1, 1), size=(-2 * inset, -2 * inset))


def image(color, radius=0.0, icon=None, outline=None, raycast=None, outline_color=None):
    c = {"class": "Image", "color": color, "cornerRadius": radius}
    if icon:
        c["icon"] = icon
    if outline:
        c["outline"] = outline
        c["outlineColor"] = outline_color or [0, 0, 0, 0.35]
    if raycast is not None:
        c["raycastTarget"] = raycast
    return c


def text(value, size=28, color="#ffffff", align="center", bold=False, shadow=True, wrap=True):
    return {"class": "Text", "text": value, "fontSize": size, "color": color, "align": align,
            "bold": bold, "shadow": shadow, "wrap": wrap}


def label(name, value, anchor=(0.5, 0.5), pos=(0, 0), size=(300, 50), font=28, color="#ffffff",
          align="center", bold=False, active=None, extra=None, amin=None, amax=None, pivot=None):
    comps = [rect(anchor, pos, size, amin=amin, amax=amax, pivot=pivot),
             text(value, font, color, align, bold)]
    if extra:
        comps += extra
    return obj(name, comps, active=active)


def button(name, caption, on_click, anchor=(0.5, 0.5), pos=(0, 0), size=(260, 70), color="#2a6fe8",
           icon=None, font=28, active=None, children=None, radius=18, text_color="#ffffff",
           interactable=True):
    comps = [rect(anchor, pos, size), image(color, radius, icon=icon if not caption else None,
                                            outline=2, outline_color=[1, 1, 1, 0.25]),
             {"class": "Button", "interactable": interactable, "onClick": list(on_click)}]
    kids = []
    if caption and icon:
        kids.append(obj("Icon", [rect((0, 0.5), (size[1] * 0.55, 0), (size[1] * 0.6, size[1] * 0.6)),
                                 image("#ffffff", icon=icon, raycast=False)]))
        kids.append(obj("Label", [rect(amin=(0, 0), amax=(1, 1), pos=(size[1] * 0.4, 0),
                                       size=(-size[1] * 0.8, 0)),
                                  text(caption, font, text_color, bold=True)]))
    elif caption:
        kids.append(obj("Label", [stretch(6), text(caption, font, text_color, bold=True)]))
    if children:
        kids += children
    return obj(name, comps, children=kids, active=active)


def panel(name, children, color=(0.06, 0.09, 0.16, 0.86), anchor=(0.5, 0.5), size=(760, 520),
          pos=(0, 0), active=False, radius=28, full=False, extra=None):
    r = stretch() if full else rect(anchor, pos, size)
    comps = [r, image(list(color), 0 if full else radius, outline=0 if full else 3,
                      outline_color=[1, 1, 1, 0.18])]
    if extra:
        comps += extra
    return obj(name, comps, children=children, active=active)


# Colours of the interface, the one palette of every scene.
BLUE = "#2a6fe8"
GREEN = "#2fb24a"
ORANGE = "#ff8a1f"
GREY = "#59637a"
GOLD = "#ffd22e"


# Settings panels -----------------------------------------------------------------------------------

# The stored settings of the settings panels, the menu's and the level's, in the order they are shown
# (game/common/setting_switch.cpp lists the same keys, with what writing each does). A row: the store key,
# the caption, and one button per value on one spot, (value, object name, caption, icon, colour). The
# button of the stored value shows; pressing it writes the next value of the row.
SETTINGS = (
    ("Sound", "Sound", ((1, "SoundOn", "Sound on", "sound-on", GREEN),
                        (0, "SoundOff", "Sound off", "sound-off", GREY))),
    ("Music", "Music", ((0, "MusicOn", "Music on", "music", GREEN), (1, "MusicOff", "Music off", "music", GREY))),
    # "SteeringPosition" 0 (left) shows ControlRight: the button that moves the controls to the right.
    ("SteeringPosition", "Controls side", ((0, "ControlRight", "Left  >  move right", "arrow-right", BLUE),
                                           (1, "ControlLeft", "Right  >  move left", "arrow-left", BLUE))),
    # "Control" 0 (arrows) shows DriveSteering: the button that switches to the steering wheel.
    ("Control", "Drive with", ((0, "DriveSteering", "Arrows  >  wheel", "steering-wheel", BLUE),
                               (1, "DriveArrows", "Wheel  >  arrows", "arrow-up", BLUE))),
    # "GhostsOff" 0 (shown) shows GhostOn, the button that hides them.
    ("GhostsOff", "Ghost", ((0, "GhostOn", "Ghost on", "play", GREEN),
                            (1, "GhostOff", "Ghost off", "close", GREY))),
    # "CameraDistance": the follow camera's place, near -> normal -> far -> near.
    ("CameraDistance", "Camera", ((1, "CameraNear", "Camera near", "arrow-down", BLUE),
                                  (0, "CameraNormal", "Camera normal", "arrow-right", BLUE),
                                  (2, "CameraFar", "Camera far", "arrow-up", BLUE))),
)


def settings_switches(controller, top, step, caption_x, button_x, button_width, font=26):
    """The rows of a settings panel, one per setting of SETTINGS from `top` down by `step`: a caption that
    carries the setting's SettingSwitch, and the switch's buttons on one spot beside it. Returns the
    objects (captions, then buttons) with `.indicators`: the fields of the `controller` class (GameManager,
    mainMenuManager) that hold a button of the same name, compared without case, each with its button."""
    objects, buttons, named = [], [], {}
    for row, (key, caption, choices) in enumerate(SETTINGS):
        y = top + row * step
        caption_obj = label("Row" + caption.replace(" ", ""), caption, (0.5, 0), (caption_x, y), (280, 56),
                            font=font, align="left", bold=True)
        switch = caption_obj.ref("SettingSwitch")
        row_buttons = []
        for i, (value, name, text_, icon, color) in enumerate(choices):
            if not all((name, text_, icon, color)) or not isinstance(value, int):
                raise SystemExit("scenelib.SETTINGS: setting %s, button %d: give a whole value, a name, a "
                                 "caption, an icon and a colour" % (key, i))
            after = choices[(i + 1) % len(choices)][0]
            b = button(name, text_, [bind(switch, "choose", after)], (0.5, 0), (button_x, y), (button_width, 62),
                       color=color, icon=icon, font=22, active=None if i == 0 else False)
            row_buttons.append(b)
            named[name.lower()] = b
        caption_obj["components"].append(comp("SettingSwitch", key=key, values=[c[0] for c in choices],
                                               buttons=[b.path for b in row_buttons]))
        objects.append(caption_obj)
        buttons += row_buttons
    indicators = {f: named[f.lower()] for f in fieldlists.names(controller) if f.lower() in named}
    if not indicators:
        raise SystemExit("settings panel: %s has no indicator field (a field named as a button of "
                         "scenelib.SETTINGS)" % controller)
    return _Rows(objects + buttons, indicators)


class _Rows(list):
    def __init__(self, items, indicators):
        super().__init__(items)
        self.indicators = indicators


# Output --------------------------------------------------------------------------------------------

def _compact(value, indent, level):
    """JSON with small objects and lists on one line, so the files stay readable and diffable."""
    flat = json.dumps(value, separators=(", ", ": "))
    pad = " " * (indent * level)
    if len(flat) + len(pad) <= 110 or not isinstance(value, (dict, list)) or not value:
        return flat
    inner = " " * (indent * (level + 1))
    if isinstance(value, list):
        items = [inner + _compact(v, indent, level + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    items = [inner + json.dumps(k) + ": " + _compact(v, indent, level + 1) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + pad + "}"


def field_problems(value):
    """Lines naming each component entry of a file's JSON value that sets a field its class lacks; checked
    for the classes with a field list (fieldlists.py), base classes' fields included. `enabled` is every
    component's."""
    out = []

    def walk(v, path):
        if isinstance(v, list):
            for x in v:
                walk(x, path)
            return
        if not isinstance(v, dict):
            return
        if "name" in v or "template" in v:
            path = path + "/" + str(v.get("name", v.get("template")))
        for c in v.get("components", ()):
            cls = c.get("class") if isinstance(c, dict) else None
            known = fieldlists.class_fields(cls) if isinstance(cls, str) else None
            if known is None:
                continue
            unknown = sorted(set(c) - {"class", "enabled"} - {f.name for f in known})
            if unknown:
                header, macro = fieldlists.headers().list_of(cls)
                out.append("%s: %s has no field %s (its list: %s in %s)"
                           % (path or "/", cls, ", ".join(repr(f) for f in unknown), macro, header))
        for key in ("objects", "children"):
            walk(v.get(key, ()), path)

    walk(value, "")
    return out


def file_text(value, where="a generated file"):
    """The text of a generated file: references written as paths, small objects and lists on one line.
    A component field its class's list lacks stops the tools, naming `where` and the object."""
    resolved = resolve(value)
    problems = field_problems(resolved)
    if problems:
        raise SystemExit("\n".join("%s: %s" % (where, p) for p in problems))
    return _compact(resolved, 2, 0) + "\n"


def write_json(rel_path, value):
    """Writes assets/REL_PATH (only when its text changes)."""
    return write_file(os.path.join("assets", rel_path), value)


def write_file(repo_path, value):
    """Writes the generated file at REPO/repo_path (only when its text changes)."""
    path = os.path.join(REPO, repo_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    body = file_text(value, repo_path)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != body:
        with open(path, "w", encoding="utf-8") as f:
            f.write(body)
    return path


def read_json(rel_path):
    path = os.path.join(ASSETS, rel_path)
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def scene(name, comment, objects):
    return {"name": name, "comment": comment, "objects": objects}
