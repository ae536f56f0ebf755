"""Small helpers for writing scene and template files (DESIGN.md section 5) from Python.

Objects are plain dicts in the scene-file layout; these functions only save typing and keep the
conventions (component order, reference paths, UI rect anchors) in one place. Stdlib only.
"""

import json
import math
import os

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(REPO, "assets")


# Objects and components ----------------------------------------------------------------------------

def obj(name, comps=None, children=None, pos=None, rot=None, scale=None, tag=None, active=None,
        layer=None, comment=None):
    o = {"name": name}
    if comment:
        o["comment"] = comment
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = [round(float(v), 4) for v in pos]
    if rot is not None:
        o["rotation"] = [round(float(v), 4) for v in rot]
    if scale is not None:
        o["scale"] = [round(float(v), 4) for v in scale]
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def copy_of(template, name=None, pos=None, rot=None, active=None, scale=None):
    """A copy of a template file ("template:cars/car0") placed in the tree."""
    o = {"template": template}
    if name:
        o["name"] = name
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = [round(float(v), 4) for v in pos]
    if rot is not None:
        o["rotation"] = [round(float(v), 4) for v in rot]
    if scale is not None:
        o["scale"] = [round(float(v), 4) for v in scale]
    return o


def comp(cls, **fields):
    c = {"class": cls}
    c.update(fields)
    return c


def mesh(shape, size=(1, 1, 1), mat="white", offset=None, shadows=None):
    c = {"class": "MeshRenderer", "shape": shape, "size": [round(float(v), 4) for v in size],
         "material": "asset:materials/" + mat}
    if offset is not None:
        c["offset"] = [round(float(v), 4) for v in offset]
    if shadows is not None:
        c["castShadows"] = shadows
    return c


def box_collider(size, center=None, trigger=False, friction=None):
    c = {"class": "BoxCollider", "size": [round(float(v), 4) for v in size]}
    if center is not None:
        c["center"] = [round(float(v), 4) for v in center]
    if trigger:
        c["isTrigger"] = True
    if friction is not None:
        c["friction"] = friction
    return c


def part(name, shape, size, mat, pos=(0, 0, 0), rot=None, children=None, extra=None, active=None):
    """A visual part: one primitive mesh on its own object."""
    comps = [mesh(shape, size, mat)]
    if extra:
        comps += extra
    return obj(name, comps, children=children, pos=pos, rot=rot, active=active)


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


def write_json(rel_path, value):
    path = os.path.join(ASSETS, rel_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    body = _compact(value, 2, 0) + "\n"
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
