"""The "My tracks" tab of the menu's level selection (MyTracksPanel, game/menu/level_selection_manager_tracks.h):
two tab buttons over the list, the panel that takes the level list's place (a page of track rows with
their Play, Edit, Copy, Rename, Delete and Share buttons, paging, Import, the message line) and its question
dialog. menu.py's level_selection places what `build` returns; the rows' count is the panel's page size.
"""
from .scenelib import GREEN, GREY, bind, button, comp, image, label, obj, rect, stretch, text

ROWS = 5  # MyTracksPanel::kRowsPerPage
ROW_H = 82
TOP_BAR_H = 70
RED = "#c8402e"
TAB_ON, TAB_OFF = "#2a6fe8", GREY  # the lit tab and the other
# Row buttons: (name, caption, op, colour); the op takes the row's number.
ACTIONS = (("Play", "Play", "play", GREEN), ("Edit", "Edit", "edit", "#2a6fe8"), ("Copy", "Copy", "duplicate", GREY),
           ("Rename", "Rename", "rename", GREY), ("Delete", "Delete", "remove", RED), ("Share", "Share", "share", "#7a4fd0"))
ACTION_W, ACTION_GAP = 104, 8


def _row(i, panel_ref, click):
    kids = [
        obj("Title", [rect(amin=(0, 0), amax=(0, 0), pivot=(0, 0.5), pos=(20, 24), size=(460, 36)),
                      text("", 26, "#ffffff", align="left", bold=True)]),
        obj("Line", [rect(amin=(0, 0), amax=(0, 0), pivot=(0, 0.5), pos=(20, 58), size=(470, 28)),
                     text("", 17, "#c8d2ea", align="left")]),
    ]
    right = len(ACTIONS) * (ACTION_W + ACTION_GAP)
    for k, (name, caption, op, color) in enumerate(ACTIONS):
        x = -right + k * (ACTION_W + ACTION_GAP) + ACTION_W / 2
        kids.append(button(name + "Button", caption, click(bind(panel_ref, op, i)), (1, 0.5), (x, 0), (ACTION_W, 60),
                           color=color, font=21, radius=14))
    return obj("Track%d" % (i + 1), [rect(amin=(0, 0), amax=(1, 0), pivot=(0.5, 0),
                                          pos=(0, TOP_BAR_H + i * ROW_H), size=(-20, ROW_H - 8)),
                                     image([1, 1, 1, 0.07], 14)], children=kids)


def build(panel_obj, levels_view, heading, loader_ref, gameplay_index, click, modal_shell, fill_modal):
    """`panel_obj`: the tab's container (made by the caller, so the levels' manager can name it); `heading`:
    the panel's title label, which says "My tracks" while the tab shows. Returns
    (tab buttons, the filled panel, the dialog)."""
    panel_ref = panel_obj.ref("MyTracksPanel")
    tabs = [
        button("LevelsTab", "Levels", click(bind(panel_ref, "showLevels")), (1, 0), (-310, 50), (170, 60),
               color=TAB_ON, font=24),
        button("MyTracksTab", "My tracks", click(bind(panel_ref, "showTracks")), (1, 0), (-125, 50), (190, 60),
               color=TAB_OFF, font=24),
    ]
    rows = [_row(i, panel_ref, click) for i in range(ROWS)]
    page = label("Page", "1 / 1", (0.5, 0), (0, TOP_BAR_H / 2), (140, 44), font=24)
    empty = label("EmptyNote", "No tracks yet. Build one with Create, finish it to publish it, or import a "
                  "friend's code with Import.", (0.5, 0), (0, TOP_BAR_H + 120), (760, 110), font=24,
                  color="#dfe6f5", active=False)
    message = label("Message", "", (0.5, 1), (0, -28), (1000, 40), font=21, color="#ffe08a")
    bar = [
        button("ImportButton", "Import", click(bind(panel_ref, "importTrack")), (0, 0), (95, TOP_BAR_H / 2),
               (170, 56), color=GREEN, font=23),
        button("PreviousPage", "<", click(bind(panel_ref, "previousPage")), (0.5, 0), (-120, TOP_BAR_H / 2),
               (70, 56), color=GREY, font=28),
        page,
        button("NextPage", ">", click(bind(panel_ref, "nextPage")), (0.5, 0), (120, TOP_BAR_H / 2), (70, 56),
               color=GREY, font=28),
    ]

    dialog = modal_shell("TrackDialog")
    question = obj("Question", [rect((0.5, 0), (0, 70), (600, 110)), text("", 25, "#ffffff")])
    name_field = obj("NameField", [rect((0.5, 0), (0, 150), (460, 54)), image("#f2f4f7", 10, outline=2),
                                   comp("InputField", text="", placeholder="track name", characterLimit=64,
                                        fontSize=24)], active=False)
    yes = button("YesButton", "OK", click(bind(panel_ref, "confirm")), (0.5, 1), (-130, -50), (220, 64),
                 color=RED, font=25)
    no = button("NoButton", "Cancel", click(bind(panel_ref, "cancel")), (0.5, 1), (130, -50), (220, 64),
                color=GREY, font=25)
    fill_modal(dialog, [question, name_field, yes, no], (680, 320), no)

    panel_obj.set_components([
        rect(amin=(0, 0), amax=(1, 1), pos=(0, 80), size=(-100, -220)),
        image([0, 0, 0, 0.35], 20),
        comp("MyTracksPanel", levelsView=levels_view.path, rows=[r.path for r in rows], pageText=page.ref("Text"),
             emptyNote=empty.ref("Text"), messageText=message.ref("Text"), dialog=dialog.path,
             dialogText=question.ref("Text"), dialogInput=name_field.ref("InputField"),
             dialogYesLabel=yes.find("Label").ref("Text"), loader=loader_ref,
             gameplayScene=gameplay_index, editorScene="editor", levelsTab=tabs[0].ref("Image"),
             tracksTab=tabs[1].ref("Image"), tabOnColor=TAB_ON, tabOffColor=TAB_OFF,
             titleText=heading.ref("Text"), levelsTitle=heading["components"][1]["text"]),
    ])
    panel_obj["children"] = bar + rows + [empty, message]
    return tabs, panel_obj, dialog
