"""The two small scenes of the template menu scripts (docs/template-menu.md), reachable by name only:

  "Garage"  (assets/scenes/template_garage.json)  the template menu: MainMenu, MainUtility, LevelManager and
            LevelSelect (locks, three stars and a best time per entry, the select dialog), a show car on a
            turntable, and a MenuCamera that switches itself off because the scene's name contains "Garage".
  "Day_Car" (assets/scenes/template_day_car.json) the template level: LevelLoader shows one of six level
            objects by "LevelID"; PauseMen fades the scene in and pauses, resumes, retries and exits to
            "Garage"; a second level list under the pause menu switches levels in place.

The names are the defaults of LevelSelect.levelName ("Day_Car") and PauseMen.garageName ("Garage"), so no
field has to name them. Neither the game's menu nor its gameplay scene holds any of these scripts.
"""

import math

from . import cars
from .scenelib import (BLUE, GOLD, GREEN, GREY, bind, button, comp, image, label, look_euler, mesh, music,
                      obj, panel, part, rect, scene, sky, stretch, sun, text)

GARAGE = "Garage"
DAY_CAR = "Day_Car"
ENTRIES = 6          # level list entries = level objects of Day_Car
GAME_LEVELS = 20     # LevelManager buttons: the game's own levels
WEBSITE = "https://skyway-stunts.example/template"

LEVEL_TITLES = ["Harbour Run", "Twin Ramps", "Pillar Bend", "Sky Bridge", "Rolling Hills", "Grand Finale"]

RED = "#d9432f"


# The level list (LevelSelect) ------------------------------------------------------------------------

def _entry(i, root, on_pick):
    """One entry of a level list: a button that picks the level, its best time, three stars and a lock."""
    col, row = i % 3, i // 3
    pos = (-250 + 250 * col, -40 + 170 * row)
    star_x = (-44, 0, 44)
    stars = [obj("Star%d" % (k + 1), [rect((0.5, 0), (star_x[k], 44), (38, 38)),
                                       image(GOLD, icon="star", raycast=False)], active=False)
             for k in range(3)]
    return button("Entry%d" % i, "", [bind(root + ":LevelSelect", "SelectLevel", i)] + on_pick,
                  (0.5, 0.5), pos, (220, 150), color="#24324f", radius=18, children=[
                      label("Title", "Level %d" % (i + 1), (0.5, 0), (0, 18), (200, 30), font=22, bold=True),
                      obj("Stars", [rect((0.5, 0), (0, 0), (200, 70), pivot=(0.5, 0))], children=stars),
                      label("BestTime", "00:00", (0.5, 1), (0, -26), (200, 30), font=20, color="#c8d2ea"),
                      obj("Lock", [stretch(), image([0.02, 0.03, 0.06, 0.78], 18)], children=[
                          label("Text", "LOCKED", (0.5, 0.5), (0, 0), (200, 40), font=24, bold=True,
                                color="#ff8a6a")]),
                  ])


def level_list(name, parent_path, in_garage, loading, hider, close=None):
    """A LevelSelect panel with ENTRIES entries and its select dialog; `hider` ("/Obj:Class" with a SetFalse
    operation) closes the panel and the dialog, which have no script of their own."""
    root = parent_path + "/" + name
    entries = [_entry(i, root, []) for i in range(ENTRIES)]
    e = lambda i, rest: "%s/Entries/Entry%d/%s" % (root, i, rest)  # noqa: E731
    select = comp("LevelSelect",
                  Locks=[e(i, "Lock") for i in range(ENTRIES)],
                  star1Level=[e(i, "Stars/Star1") for i in range(ENTRIES)],
                  star2Level=[e(i, "Stars/Star2") for i in range(ENTRIES)],
                  star3Level=[e(i, "Stars/Star3") for i in range(ENTRIES)],
                  bestTime=[e(i, "BestTime:Text") for i in range(ENTRIES)],
                  selectDialog=root + "/SelectDialog", loading=loading, inGarage=in_garage)
    dialog = panel("SelectDialog", [
        label("Question", "Start this level?", (0.5, 0), (0, 60), (440, 50), font=32, bold=True),
        label("Hint", "Your best time and stars stay with the level.", (0.5, 0), (0, 110), (440, 40), font=18,
              color="#c8d2ea"),
        button("PlayButton", "Play", [bind(root + ":LevelSelect", "SelectLevelNow")], (0.5, 1), (-110, -60),
               (190, 70), color=GREEN, icon="play"),
        button("CancelButton", "Cancel", [bind(hider, "SetFalse", root + "/SelectDialog")], (0.5, 1), (110, -60),
               (190, 70), color=GREY),
    ], (0.05, 0.07, 0.12, 0.97), size=(500, 260), active=False)
    return panel(name, [
        label("Heading", "Choose a level", (0.5, 0), (0, 44), (600, 56), font=40, bold=True, color=GOLD),
        obj("Entries", [rect((0.5, 0.5), (0, 40), (760, 360))], children=entries),
        button("CloseButton", "", close or [bind(hider, "SetFalse", root)], (1, 0), (-44, 44), (64, 64), color=RED,
               icon="close", radius=32),
        dialog,
    ], (0.06, 0.09, 0.16, 0.95), size=(860, 560), active=False, extra=[select])


def full_screen_message(name, words, color=(0.02, 0.03, 0.06, 0.92), active=False, extra=None, font=44):
    return obj(name, [stretch(), image(list(color))] + (extra or []), active=active, children=[
        label("Text", words, (0.5, 0.5), (0, 0), (900, 80), font=font, bold=True)])


# The template menu: "Garage" --------------------------------------------------------------------------

def _game_levels_panel():
    path = "/Canvas/GameLevels"
    buttons = []
    for i in range(GAME_LEVELS):
        col, row = i % 5, i // 5
        buttons.append(button("Level%d" % (i + 1), str(i + 1), [
            bind(path + ":LevelManager", "OnLevelButtonClick", i),
            bind("/MainUtility:MainUtility", "LoadLevel", "gameplay"),
        ], (0.5, 0.5), (-280 + 140 * col, -135 + 90 * row), (110, 72), color="#3b4457", radius=16,
            interactable=False))
    manager = comp("LevelManager", buttons=[path + "/Grid/Level%d:Button" % (i + 1) for i in range(GAME_LEVELS)],
                   Unlockedimage=path + "/UnlockedLook:Image")
    return panel("GameLevels", [
        label("Heading", "The game's levels", (0.5, 0), (0, 44), (600, 56), font=40, bold=True, color=GOLD),
        label("Hint", "Completed levels and the next one are open", (0.5, 0), (0, 92), (600, 34), font=20,
              color="#c8d2ea"),
        obj("Grid", [rect((0.5, 0.5), (0, 20), (720, 380))], children=buttons),
        obj("UnlockedLook", [rect((0, 0), (0, 0), (10, 10)), image(GREEN, 16, outline=2,
                                                                    outline_color=[1, 1, 1, 0.4])],
            active=False, comment="The picture an unlocked level button takes (LevelManager.Unlockedimage)."),
        button("BackToGame", "Game menu", [bind(path + ":LevelManager", "onBackButtonClick")], (0.5, 1),
               (0, -50), (240, 64), color=BLUE, icon="home", font=24),
        button("CloseButton", "", closes(path), (1, 0), (-44, 44),
               (64, 64), color=RED, icon="close", radius=32),
    ], size=(860, 600), active=False, extra=[manager])


UTIL = "/MainUtility:MainUtility"


def opens(path):
    # A garage panel takes the place of the main menu while it is up.
    return [bind(UTIL, "SetTrue", path), bind(UTIL, "SetFalse", "/Canvas/Menu")]


def closes(path):
    return [bind(UTIL, "SetFalse", path), bind(UTIL, "SetTrue", "/Canvas/Menu")]


def _garage_canvas():
    util = UTIL
    menu = [
        label("Title", "TEMPLATE GARAGE", (0, 0), (40, 40), (700, 80), font=56, bold=True, color=GOLD,
              align="left", pivot=(0, 0)),
        label("Subtitle", "Level list, best times and stars of the template levels", (0, 0), (42, 112),
              (700, 34), font=20, color="#c8d2ea", align="left", pivot=(0, 0)),
        button("LevelsButton", "Levels", opens("/Canvas/LevelList"), (0, 0.5), (190, -150),
               (300, 76), color=GREEN, icon="play"),
        button("DriveButton", "Drive", [bind("/MainMenu:MainMenu", "LoadLevel", DAY_CAR)], (0, 0.5), (190, -60),
               (300, 76), color=BLUE, icon="steering-wheel"),
        button("GameLevelsButton", "Game levels", opens("/Canvas/GameLevels"), (0, 0.5),
               (190, 30), (300, 76), color=BLUE, icon="star"),
        button("WebsiteButton", "Website", [bind(util, "OpenURL", WEBSITE)], (0, 0.5), (190, 120), (300, 76),
               color=GREY, icon="home"),
        button("QuitButton", "Quit", [bind(util, "ToggleObject", "/Canvas/ExitMenu")], (0, 0.5), (190, 210),
               (300, 76), color=RED, icon="close"),
    ]
    exit_menu = panel("ExitMenu", [
        label("Question", "Quit Skyway Stunts?", (0.5, 0), (0, 70), (460, 50), font=34, bold=True),
        button("YesButton", "Quit", [bind(util, "Exit")], (0.5, 1), (-110, -60), (190, 70), color=RED),
        button("NoButton", "Stay", [bind(util, "SetFalse", "/Canvas/ExitMenu")], (0.5, 1), (110, -60), (190, 70),
               color=GREEN),
    ], (0.05, 0.07, 0.12, 0.97), size=(500, 240), active=False)
    return obj("Canvas", [comp("Canvas", referenceResolution=[1280, 720], match=0.5)], children=[
        obj("Menu", [stretch()], children=menu),
        label("Keys", "Esc: quit menu", (1, 1), (-20, -20), (300, 30), font=16, color="#ffffffaa", align="right",
              pivot=(1, 1)),
        level_list("LevelList", "/Canvas", True, "/Canvas/Loading", util, closes("/Canvas/LevelList")),
        _game_levels_panel(),
        exit_menu,
        full_screen_message("Loading", "Loading..."),
    ])


def garage():
    eye = (7.4, 3.1, -9.0)
    car_at = (0.8, 0.7, 0)
    return scene(GARAGE, "Template menu scene (by name only). Generated by tools/scenes/build_scenes.py.", [
        obj("MainUtility", [comp("MainUtility", Loading="/Canvas/Loading", exitMenu="/Canvas/ExitMenu",
                                 startingScore=1400, xx=1280, yy=720)]),
        obj("MainMenu", [comp("MainMenu", Loading="/Canvas/Loading")]),
        music(0.3),
        sun((52, -35, 0), intensity=1.0, shadows=True, shadowDistance=25),
        sky("sky_sunset", ambientIntensity=0.75, fogStart=40, fogEnd=160),
        obj("GarageCamera", [comp("Camera", fieldOfView=42, nearClip=0.2, farClip=300), comp("AudioListener")],
            tag="MainCamera", pos=eye, rot=look_euler(eye, (-0.6, 0.6, 0))),
        obj("MenuCamera", [comp("Camera", fieldOfView=60, depth=1, nearClip=0.2, farClip=300),
                           comp("MenuCamera")], pos=(0, 14, -14), rot=look_euler((0, 14, -14), (0, 0, 0)),
            comment="Would draw over the garage camera; it switches itself off here (the scene is a Garage)."),
        obj("Floor", [mesh("box", (30, 0.2, 30), "asphalt", shadows=False)], pos=(0, -0.1, 0)),
        obj("BackWall", [mesh("box", (30, 8, 0.4), "metal")], pos=(0, 4, 7)),
        obj("SideWall", [mesh("box", (0.4, 8, 30), "metal")], pos=(-9, 4, 0)),
        obj("Stripe", [mesh("box", (30, 0.6, 0.42), "orange")], pos=(0, 2.6, 6.9)),
        obj("Lamps", [], children=[part("Lamp%d" % k, "box", (3.2, 0.12, 0.5), "white", pos=(x, 7.6, 0))
                                   for k, x in enumerate((-4, 0, 4))]),
        obj("Turntable", [mesh("cylinder", (6, 0.3, 6), "metal"), comp("Rotator", dir=[0, 1, 0], speed=18)],
            pos=(car_at[0], 0.15, car_at[2]), children=[
                part("Ring", "cylinder", (6.4, 0.16, 6.4), "orange", pos=(0, -0.08, 0)),
                cars.display_model(1, "ShowCar", pos=(0, 0.5, 0), rot=(0, 35, 0)),
            ]),
        obj("ToolBox", [mesh("box", (1.4, 1.0, 0.6), "red")], pos=(-7.5, 0.5, 4.5)),
        obj("Tyres", [], children=[part("Tyre%d" % k, "cylinder", (1.1, 0.4, 1.1), "metal",
                                        pos=(-7.4, 0.2 + 0.42 * k, 1.6)) for k in range(3)]),
        _garage_canvas(),
    ])


# The template level: "Day_Car" ------------------------------------------------------------------------

def _deck(name, length, pos, mat="asphalt", rot=None, width=10):
    return part(name, "box", (width, 0.5, length), mat, pos=pos, rot=rot)


def _pillars(prefix, zs, height, x=0.0, mat="metal"):
    return [part("%s%d" % (prefix, k), "cylinder", (1.4, height, 1.4), mat, pos=(x, height / 2, z))
            for k, z in enumerate(zs)]


def _ramp(name, pos, length=10, height=2.5, mat="track_stripes", rot=(0, 0, 0)):
    return obj(name, [mesh("wedge", (10, height, length), mat)], pos=(pos[0], pos[1] + height / 2, pos[2]),
               rot=rot)


def _level_shapes(i):
    h = 8.0  # deck height over the sea
    if i == 0:  # Harbour Run: a long straight with one kicker
        return [_deck("Deck", 120, (0, h, 50)), _ramp("Kicker", (0, h + 0.25, 60))] + \
            _pillars("Pillar", range(0, 110, 18), h)
    if i == 1:  # Twin Ramps: two kickers over two gaps
        return [_deck("DeckA", 40, (0, h, 10)), _deck("DeckB", 30, (0, h, 60)), _deck("DeckC", 30, (0, h, 105)),
                _ramp("RampA", (0, h + 0.25, 24)), _ramp("RampB", (0, h + 0.25, 69))] + \
            _pillars("Pillar", (0, 20, 55, 65, 100, 110), h)
    if i == 2:  # Pillar Bend: a deck that turns through 90 degrees on tall pillars
        parts = [_deck("Straight", 50, (0, h + 4, 15))]
        for k in range(8):
            a = math.pi / 2 * (k + 0.5) / 8
            parts.append(_deck("Bend%d" % k, 7.5, (30 - 30 * math.cos(a), h + 4, 40 + 30 * math.sin(a)),
                               rot=(0, math.degrees(a), 0)))
        parts.append(_deck("Exit", 40, (50, h + 4, 70), rot=(0, 90, 0)))
        return parts + _pillars("Pillar", (0, 25), h + 4) + \
            [part("BendPillar%d" % k, "cylinder", (1.6, h + 4, 1.6), "metal",
                  pos=(30 - 30 * math.cos(a), (h + 4) / 2, 40 + 30 * math.sin(a)))
             for k, a in enumerate((0.3, 0.8, 1.3))]
    if i == 3:  # Sky Bridge: a high bridge between two towers
        return [_deck("Bridge", 110, (0, h + 10, 50), mat="wood", width=8),
                part("TowerA", "box", (3, 30, 3), "white", pos=(0, 15, 10)),
                part("TowerB", "box", (3, 30, 3), "white", pos=(0, 15, 90)),
                part("Cable", "box", (0.3, 0.3, 82), "yellow", pos=(0, 29, 50)),
                part("RailL", "box", (0.3, 1.0, 110), "orange", pos=(-4, h + 10.7, 50)),
                part("RailR", "box", (0.3, 1.0, 110), "orange", pos=(4, h + 10.7, 50))]
    if i == 4:  # Rolling Hills: up and down wedges one after another
        parts = [_deck("Start", 20, (0, h, 0))]
        for k in range(4):
            z = 14 + 22 * k
            parts.append(_ramp("Up%d" % k, (0, h + 0.25, z), length=11, height=3, mat="grass"))
            parts.append(_ramp("Down%d" % k, (0, h + 0.25, z + 11), length=11, height=3, mat="grass",
                               rot=(0, 180, 0)))
        parts.append(_deck("Base", 100, (0, h - 0.1, 50), mat="sand"))
        return parts + _pillars("Pillar", range(0, 100, 20), h)
    # Grand Finale: a wide platform with a banked approach and a podium
    return [_deck("Approach", 60, (0, h, 10)), _ramp("Launch", (0, h + 0.25, 34), height=3.5),
            part("Platform", "cylinder", (44, 1.0, 44), "purple", pos=(0, h + 1, 78)),
            part("Podium", "box", (8, 2, 4), "white", pos=(0, h + 2.5, 86)),
            part("Trophy", "cylinder", (1.4, 2.4, 1.4), "yellow", pos=(0, h + 4.7, 86))] + \
        _pillars("Pillar", (0, 20, 60, 78, 96), h)


def _flag(name, pos, mat):
    return obj(name, [], pos=pos, children=[
        part("Pole", "cylinder", (0.25, 6, 0.25), "white", pos=(0, 3, 0)),
        part("Cloth", "box", (2.2, 1.3, 0.08), mat, pos=(1.2, 5.2, 0)),
    ])


def _level(i):
    themes = ["orange", "red", "green", "yellow", "blue", "purple"]
    deck_top = 8.25 + {2: 4, 3: 10}.get(i, 0)
    car = cars.display_model(i % cars.CAR_COUNT, "Car", pos=(0, deck_top, -6))
    finish_z = {0: 104, 1: 114, 2: 70, 3: 100, 4: 94, 5: 72}[i]
    finish_x = 64 if i == 2 else 0
    finish_y = {2: 12.3, 3: 18.3}.get(i, 8.3)
    finish = part("Finish", "box", (10, 0.06, 3), "checker", pos=(finish_x, finish_y, finish_z),
                  rot=(0, 90, 0) if i == 2 else None)
    title = obj("Title", [comp("Canvas", referenceResolution=[1280, 720], match=0.5, sortingOrder=-1)], children=[
        label("Name", "Level %d: %s" % (i + 1, LEVEL_TITLES[i]), (0.5, 0), (0, 40), (800, 56), font=38, bold=True,
              color=GOLD),
    ])
    return obj("Level%d" % (i + 1), [], comment="Level id %d: %s." % (i, LEVEL_TITLES[i]), children=[
        obj("Track", [], children=_level_shapes(i)),
        finish, car,
        _flag("FlagA", (-4.4, deck_top, -2), themes[i]), _flag("FlagB", (4.4, deck_top, -2), themes[i]),
        title,
    ])


def _pause_canvas():
    pm = "/Canvas:PauseMen"

    def arrow(name, icon, anchor, pos, size, color):
        return obj(name, [rect(anchor, pos, size), image(color, 22, icon=icon, outline=3,
                                                         outline_color=[1, 1, 1, 0.5])])

    pause_panel = panel("PausePanel", [
        label("Heading", "Paused", (0.5, 0), (0, 56), (400, 60), font=48, bold=True, color=GOLD),
        button("ResumeButton", "Resume", [bind(pm, "Resume")], (0.5, 0), (0, 150), (320, 76), color=GREEN,
               icon="play"),
        button("RetryButton", "Retry", [bind(pm, "Retry")], (0.5, 0), (0, 240), (320, 76), color=BLUE,
               icon="restart"),
        button("LevelsButton", "Levels", [bind(pm, "SetTrue", "/Canvas/LevelList"),
                                          bind(pm, "SetFalse", "/Canvas/PausePanel")], (0.5, 0), (0, 330),
               (320, 76), color=BLUE, icon="star"),
        button("ExitButton", "Garage", [bind(pm, "Exit")], (0.5, 0), (0, 420), (320, 76), color=RED, icon="home"),
    ], size=(460, 520), active=False)
    fade = full_screen_message("StartFade", "Get ready...", color=(0.0, 0.0, 0.0, 1.0), active=True, font=48,
                               extra=[comp("TweenComponent", playOnStart=True, tweens=[
                                   {"id": "fade_in", "property": "imageColor", "toColor": [0, 0, 0, 0],
                                    "duration": 2.8, "ease": "inQuad"}])])
    loading = obj("Loading", [stretch(), image([0.02, 0.03, 0.06, 0.92]),
                              text("Loading...", 44, bold=True)], active=False,
                  comment="PauseMen.LoadingText: shown with \"Please Wait...\" on the way out.")
    return obj("Canvas", [comp("Canvas", referenceResolution=[1280, 720], match=0.5),
                          comp("InputSystem", controllType=0),
                          comp("PauseMen", PauseMenu="/Canvas/PausePanel", mobileControlls="/Canvas/MobileControls",
                               startFade="/Canvas/StartFade", LoadingText="/Canvas/Loading:Text",
                               garageName=GARAGE, fadeTime=3.0)], children=[
        button("PauseButton", "", [bind(pm, "Pause")], (1, 0), (-70, 70), (90, 90), color="#000000aa",
               icon="pause", radius=45),
        label("Keys", "Esc: pause", (1, 0), (-70, 130), (200, 30), font=16, color="#ffffffaa"),
        obj("MobileControls", [stretch()], children=[
            arrow("Left", "arrow-left", (0, 1), (100, -100), (130, 130), "#2a6fe8cc"),
            arrow("Right", "arrow-right", (0, 1), (250, -100), (130, 130), "#2a6fe8cc"),
            arrow("Gas", "arrow-up", (1, 1), (-100, -130), (140, 170), "#2fb24acc"),
            arrow("Brake", "arrow-down", (1, 1), (-260, -100), (130, 120), "#e8322bcc"),
        ]),
        pause_panel,
        level_list("LevelList", "/Canvas", False, "/Canvas/Loading", pm,
                   [bind(pm, "SetFalse", "/Canvas/LevelList"), bind(pm, "SetTrue", "/Canvas/PausePanel")]),
        fade,
        loading,
    ])


def day_car():
    pivot = (0, 6, 52)
    eye = (-62, 46, -88)  # relative to the pivot
    world_eye = (pivot[0] + eye[0], pivot[1] + eye[1], pivot[2] + eye[2])
    levels = [_level(i) for i in range(ENTRIES)]
    return scene(DAY_CAR, "Template level scene (by name only). Generated by tools/scenes/build_scenes.py.", [
        obj("LevelLoader", [comp("LevelLoader", Levels=["/Levels/Level%d" % (i + 1) for i in range(ENTRIES)])]),
        music(0.3),
        sun((50, -30, 0), intensity=1.05, shadows=True, shadowDistance=90),
        sky("sky_day", ambientIntensity=0.6, fogStart=150, fogEnd=520),
        obj("Sea", [mesh("plane", (1400, 1, 1400), "water", shadows=False)], pos=(0, 0, 50)),
        obj("Islands", [], children=[
            part("Island%d" % k, "cylinder", (d, 2.4, d), m, pos=(x, 0.2 if m == "sand" else 0.45, z))
            for k, (x, z, d, m) in enumerate([(-70, 20, 40, "sand"), (-78, 22, 26, "grass"), (90, 130, 60, "sand"),
                                              (96, 126, 40, "grass"), (-40, 190, 30, "sand"), (60, -40, 24, "sand")])]),
        obj("CameraPivot", [comp("Rotator", dir=[0, 1, 0], speed=6)], pos=pivot, children=[
            obj("MenuCamera", [comp("Camera", fieldOfView=50, nearClip=0.3, farClip=900), comp("AudioListener"),
                               comp("MenuCamera")], tag="MainCamera", pos=eye,
                rot=look_euler(world_eye, pivot),
                comment="Stays on here (the scene's name has no \"Garage\" in it); carries the listener."),
        ]),
        obj("Levels", [], children=levels),
        _pause_canvas(),
    ])


def write_all(put):
    put("scenes/template_garage.json", garage())
    put("scenes/template_day_car.json", day_car())
