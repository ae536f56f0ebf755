"""The track editor scene (assets/scenes/editor.json, "editor" in the build list), opened by the main
menu's Create button: the track being edited, live, under an orbit camera, and the interface around it:
the tool bar (back, undo, redo, replace, delete, move, frame, test drive, prove, save, publish) along the
top, the palette of pieces along the bottom, above it the selected piece's parameters as rows of value
buttons, the selected piece and the problems in words. TrackEditor (game/editor/track_editor.h) sits on
the full-screen viewport behind the buttons, so drags and the wheel on the view move the camera. The
palette and the value rows come from the same lists as the game's (PIECES, PARAM_ROWS below mirror
game/editor/piece_palette.cpp; the editor fills the value buttons' captions itself). docs/editor.md."""

from .scenelib import (BLUE, GREEN, GREY, ORANGE, bind, button, comp, image, label, mesh, obj, part, rect, scene,
                       sky, stretch, sun, text)

# The palette, in the order of pieceKinds(): (type, caption, icon).
PIECES = [
    ("start", "Start", "piece-start"),
    ("straight", "Straight", "piece-straight"),
    ("curve", "Curve", "piece-curve"),
    ("ramp", "Ramp", "piece-ramp"),
    ("kicker", "Kicker", "piece-kicker"),
    ("gap", "Gap", "piece-gap"),
    ("stunt", "Stunt", "piece-loop"),
    ("bridge", "Bridge", "piece-bridge"),
    ("checkpoint", "Checkpoint", "piece-checkpoint"),
    ("coins", "Coins", "coin"),
    ("finish", "Finish", "piece-finish"),
]
PARAM_ROWS = 3       # the most parameters a piece has (a curve: turn, radius, bank)
VALUES_PER_ROW = 6   # TrackEditor::kValuesPerRow

VIEWPORT = obj("Viewport")
TE = VIEWPORT.ref("TrackEditor")

PANEL = (0.05, 0.08, 0.15, 0.82)


TOOL_W = 100  # a tool button's cell: 12 of them span 1200 of the 1280 reference pixels


def tool(name, caption, call, i, color=BLUE, icon=None, label_node=None):
    """A tool bar button: its icon above its caption, like the palette's."""
    caption_node = label_node or obj("Label", [rect((0.5, 1), (0, -12), (TOOL_W, 22)), text(caption, 15, bold=True)])
    return button(name, None, [bind(TE, call)], (0.5, 0), ((i - 5.5) * TOOL_W, 37), (TOOL_W - 6, 64), color=color,
                  radius=12, children=[obj("Icon", [rect((0.5, 0), (0, 22), (30, 30)),
                                                    image("#ffffff", icon=icon, raycast=False)]), caption_node])


def tool_bar(replace_label):
    tools = [
        ("BackButton", "Menu", "back", GREY, "arrow-left"),
        ("UndoButton", "Undo", "undo", BLUE, "undo"),
        ("RedoButton", "Redo", "redo", BLUE, "redo"),
        ("ReplaceButton", "Replace", "toggleReplace", "#7d3cc8", "restart"),
        ("DeleteButton", "Delete", "removeSelected", "#c0392b", "close"),
        ("MoveBackButton", "Earlier", "moveBack", BLUE, "arrow-left"),
        ("MoveForwardButton", "Later", "moveForward", BLUE, "arrow-right"),
        ("FrameButton", "Frame", "frameSelected", BLUE, "home"),
        ("TestDriveButton", "Drive (T)", "testDrive", GREEN, "play"),
        ("ProveButton", "Prove", "prove", ORANGE, "steering-wheel"),
        ("SaveButton", "Save draft", "saveDraft", BLUE, "check"),
        ("PublishButton", "Publish", "publish", GREEN, "star"),
    ]
    kids = [tool(n, c, call, i, color, icon, replace_label if call == "toggleReplace" else None)
            for i, (n, c, call, color, icon) in enumerate(tools)]
    return obj("ToolBar", [rect(amin=(0, 0), amax=(1, 0), pos=(0, 37), size=(0, 74)), image(list(PANEL))],
               children=kids)


def palette():
    buttons = []
    for i, (kind, caption, icon) in enumerate(PIECES):
        buttons.append(button(kind.capitalize() + "Piece", None, [bind(TE, "paletteClick", kind)], (0, 0.5),
                              (62 + i * 112, 0), (104, 96), color="#24395f", radius=14, children=[
                                  obj("Icon", [rect((0.5, 0), (0, 34), (52, 52)),
                                               image("#ffffff", icon=icon, raycast=False)]),
                                  obj("Label", [rect((0.5, 1), (0, -16), (104, 26)), text(caption, 17, bold=True)]),
                              ]))
    return obj("Palette", [rect(amin=(0, 1), amax=(1, 1), pos=(0, -56), size=(0, 112)), image(list(PANEL))],
               children=[obj("Pieces", [rect((0.5, 0.5), (0, 0), (112 * len(PIECES), 112))], children=buttons)])


def param_rows():
    rows, values = [], []
    for r in range(PARAM_ROWS):
        kids = [obj("Caption", [rect((0, 0.5), (60, 0), (120, 44)), text("", 18, "#c8d2ea", bold=True)])]
        for c in range(VALUES_PER_ROW):
            b = button("Value%d" % c, "", [bind(TE, "pickValue", r * 16 + c)], (0, 0.5), (170 + c * 104, 0),
                       (98, 44), color="#24395f", font=17, radius=10)
            b["children"] = [obj("Label", [stretch(4), text("", 17, bold=True)])]
            values.append(b)
            kids.append(b)
        rows.append(obj("Param%d" % r, [rect((0.5, 1), (0, -(130 + (PARAM_ROWS - 1 - r) * 52)), (800, 48))],
                        children=kids))
    return rows, values


def interface():
    replace_label = obj("Label", [rect((0.5, 1), (0, -12), (TOOL_W, 22)), text("Replace", 15, bold=True)])
    title = obj("TitleField", [rect((0, 0), (20, 86), (320, 42), pivot=(0, 0)), image("#f2f4f7", 10, outline=2),
                               comp("InputField", text="", placeholder="Name your track", characterLimit=40,
                                    fontSize=22, onEndEdit=[bind(TE, "titleEdited")])])
    status = label("Status", "", (0, 0), (20, 134), (760, 60), font=20, align="left", pivot=(0, 0))
    problems = label("Problems", "", (1, 0), (-20, 92), (520, 300), font=18, color="#ffd9a0", align="right",
                     pivot=(1, 0))
    for t in (status, problems):
        t["components"][1]["wrap"] = True
    # The selection arrows: a plate each with its arrow on it, as big as a thumb on a phone.
    def arrow(name, call, x, icon):
        return button(name, None, [bind(TE, call)], (0, 0), (x, 230), (78, 60), color=BLUE, radius=12,
                      children=[obj("Icon", [rect((0.5, 0.5), (0, 0), (36, 36)),
                                             image("#ffffff", icon=icon, raycast=False)])])
    prev = arrow("PreviousPiece", "selectPrevious", 59, "arrow-left")
    nxt = arrow("NextPiece", "selectNext", 145, "arrow-right")
    rows, values = param_rows()
    VIEWPORT.set_components([
        stretch(),
        comp("TrackEditor", cameraObject=CAMERA.path, selectionMarker=MARKER.path,
             statusText=status.ref("Text"), problemText=problems.ref("Text"),
             paramRows=[r.path for r in rows], valueButtons=[v.path for v in values],
             titleField=title.ref("InputField"), replaceLabel=replace_label.ref("Text")),
    ])
    return obj("Canvas", [comp("Canvas", referenceResolution=[1280, 720], match=0.5)],
               children=[VIEWPORT, tool_bar(replace_label), title, status, problems, prev, nxt] + rows + [palette()])


CAMERA = obj("EditorCamera", [comp("Camera", fieldOfView=50, nearClip=0.5, farClip=2500)], pos=(0, 60, -60))
MARKER = obj("SelectionMarker", [], children=[
    part("Post", "box", (1.0, 6.0, 1.0), "orange", pos=(0, 5.0, 0)),
    part("Head", "box", (3.0, 3.0, 3.0), "orange", pos=(0, 9.0, 0), rot=(45, 0, 45)),
    part("Line", "box", (14.0, 0.3, 0.6), "orange", pos=(0, 0.4, 0)),
], comment="Stands over the selected piece's start, a bar across the road there; TrackEditor moves it.")


def build():
    return scene("editor", "The track editor (Create). Generated by tools/scenes/build_scenes.py; edit the "
                 "generator, not this file.", [
                     sun((50, -40, 0), intensity=1.05, shadows=True, shadowDistance=120),
                     sky("sky_clear", fogStart=600, fogEnd=2400),
                     CAMERA,
                     MARKER,
                     obj("Sea", [mesh("water", (6000, 1, 6000), "water", shadows=False)], pos=(0, -22, 400)),
                     interface(),
                 ])
