"""The menu scene (build index 0, assets/scenes/menu.json): the chosen car on a turntable behind the
interface, and the hub's modules in `allModules` order (MODULES): 0 main menu (settings, rate-us, exit and
gifts panels inside it), 1 mode selection, 2 level selection, 3 garage (garage.py), 4 offers; then the
loading screen on top. A module is one builder and one entry of MODULES (docs/menu.md, "Adding a panel"). The route to a level: Play -> mode -> level -> loading. docs/menu.md describes the wiring;
keep it in step with this file. The level tiles placed among the level buttons are templates written here
too (templates/tiles/level_promoN.json). The ad service is run-wide (tools/scenes/run_objects.py); the
scene carries the flag holder, kept across scene loads."""

from . import cars
from . import garage
from . import levels_info
from . import controls
from . import my_tracks
from . import rate_us
from . import run_records
from . import tiles
from .scenelib import (BLUE, GAMEPLAY_SCENE, GOLD, GREEN, GREY, ORANGE, SETTINGS, bind, build_index, button,
                      comp, fields_of, image, label, look_euler, mesh, music, obj, panel, part, rect, scene,
                      settings_switches, sky, sound, stretch, sun, text)

HUB_TAG = "MenuHub"
TILE_TAG = "Cross Promo AD"

# The objects the buttons bind to, made first; their builders give them components and children.
HUB_OBJECT = obj("Hub", tag=HUB_TAG, comment="The hub: one module of allModules at a time (0 main menu, 1 mode, "
                                             "2 level, 3 garage, 4 offers).")
HUB = HUB_OBJECT.ref("sceneSwitchManager")
MAIN_MENU = obj("MainMenu")
MM = MAIN_MENU.ref("mainMenuManager")
MODE_SELECTION = obj("ModeSelection", active=False)
MODE = MODE_SELECTION.ref("modeSelectionManager")
LEVEL_SELECTION = obj("LevelSelection", active=False)
LEVELS = LEVEL_SELECTION.ref("levelSelectionManager")
GIFTS_PANEL = obj("GiftsPanel", active=False)  # in the main menu; the offers module opens it too
LOADING_SCREEN = obj("LoadingScreen", comment="Starts a level: loading panel, adverts, then the asynchronous load.")
LOAD = LOADING_SCREEN.ref("loading")

GAMEPLAY_INDEX = build_index(GAMEPLAY_SCENE)  # load_screen takes the scene's build index
STORE_PAGE = rate_us.STORE_PAGE
SOCIAL = {
    "facebook": "https://www.facebook.com/skywaystunts",
    "twitter": "https://twitter.com/skywaystunts",
    "youtube": "https://www.youtube.com/@skywaystunts",
}

# Colours of this scene's interface beside scenelib's palette.
PANEL = (0.07, 0.1, 0.18, 0.94)
DIM = (0.0, 0.02, 0.06, 0.62)
# A modal box sits this much below the centre, so on a short screen (844x390: 652 reference pixels tall)
# its top stays clear of the 50-pixel top banner.
BELOW_BANNER = 30

# Level list layout: five buttons a row, a row of promotion tiles after the first and the third row.
COLUMNS = 5
CELL_W, CELL_H = 190, 150
BUTTON_W, BUTTON_H = 172, 128
PROMO_H = 120
HEADER_H = 70
VIEW_H = 500                          # the list's viewport at 1280 x 720, for the scroll positions
PROMO_AFTER_ROWS = (0, 2)
TILES_PER_PROMO_ROW = 2


def click(*more):
    return [bind(HUB, "playButtonClickSound")] + list(more)


def open_module(builder, from_mode=False):
    """The hub binding that shows the module `builder` makes (its index in MODULES)."""
    return bind(HUB, "turnOnModuleFromMode" if from_mode else "turnOnModule", MODULES.index(builder))


def show(thing):
    return bind(HUB, "showEntity", thing.path)


def hide(thing):
    return bind(HUB, "hideEntity", thing.path)


# Promotion tiles -----------------------------------------------------------------------------------

def tile_body(i, name, on_click, comps_first, tag=None, active=None):
    return tiles.tile_body(i, name, comps_first, on_click, badge=60, line_font=18, tag=tag, active=active)


def scene_tile(i, name, active=False):
    """A tile in the scene: opens its own app's page through the main menu."""
    url = tiles.APPS[i % tiles.TILE_COUNT][3]
    return tile_body(i, name, click(bind(MM, "linkOpener", url)), [stretch()], active=active)


def tile_slot(name, first, count, anchor, pos, size):
    """A slot of promotion tiles; `.tiles` are its tiles."""
    kids = [scene_tile(first + k, "Tile%d" % k) for k in range(count)]
    return obj(name, [rect(anchor, pos, size)], children=kids).keep(tiles=kids)


def level_tile_template(i):
    # The level panel places copies of these and gives each copy its app's address.
    return tile_body(i, "LevelPromo%d" % i, [bind("tag:%s:sceneSwitchManager" % HUB_TAG, "playButtonClickSound")],
                     [stretch()], tag=TILE_TAG)


def write_all(write):
    for i in range(tiles.TILE_COUNT):
        write("templates/tiles/level_promo%d.json" % i, level_tile_template(i))


# Pieces --------------------------------------------------------------------------------------------

def coins_pill(name, anchor, pos):
    """A coin counter; `.coins` is its label."""
    coins = obj("Coins", [rect(amin=(0, 0), amax=(1, 1), pos=(24, 0), size=(-70, 0)),
                          text("0", 30, GOLD, "center", bold=True)])
    return obj(name, [rect(anchor, pos, (230, 62)), image([0, 0, 0, 0.55], 31, outline=2,
                                                          outline_color=[1, 0.82, 0.18, 0.6])], children=[
        obj("Icon", [rect((0, 0.5), (36, 0), (40, 40)), image(GOLD, icon="coin", raycast=False)]),
        coins,
    ]).keep(coins=coins)


def round_button(name, icon, on_click, anchor, pos, color=GREY, size=72):
    icon_child = obj("Icon", [rect((0.5, 0.5), (0, 0), (size * 0.58, size * 0.58)),
                              image("#ffffff", icon=icon, raycast=False)])
    return button(name, None, on_click, anchor, pos, (size, size), color=color, radius=size / 2,
                  children=[icon_child])


def back_button(name, on_click):
    return button(name, "Back", on_click, (0, 0), (105, 50), (170, 64), color=GREY, icon="arrow-left", font=24)


def title(name, value, y=150, size=(760, 70), font=50):
    return label(name, value, (0.5, 0), (0, y), size, font=font, bold=True)


def back_action(*buttons):
    """While shown, the panel takes every pointer from what was drawn before it; the back action (Escape,
    Android Back) presses the first shown button of the list (none: it is swallowed)."""
    return comp("ModalPanel", backButtons=[b.ref("Button") for b in buttons])


def modal(name, box_children, size, back, color=PANEL):
    """A panel over the whole screen: a dim layer that takes every press, and the box in the middle;
    `back` is the box's button that the back action presses. Made empty and filled by `fill_modal`, since
    the box's buttons usually hide the panel itself."""
    return panel(name, [panel("Box", box_children, color, size=size, pos=(0, BELOW_BANNER), active=True)], DIM,
                 full=True, extra=[back_action(back)])


def modal_shell(name):
    """The full-screen panel of a modal dialog, made first so its own buttons can hide it."""
    return obj(name, active=False)


def fill_modal(shell, box_children, size, back, color=PANEL):
    made = modal(shell["name"], box_children, size, back, color)
    shell.set_components(made["components"])
    shell["children"] = made["children"]
    return shell


# Main menu and its panels --------------------------------------------------------------------------

def settings_panel():
    """`.manager`: the main menu manager's indicator fields."""
    shell = modal_shell("SettingsPanel")
    rows = settings_switches("mainMenuManager", 108, 62, -180, 130, 320)
    last = 108 + 62 * (len(SETTINGS) - 1)
    done = button("BackButton", "Done", click(hide(shell)), (0.5, 1), (150, -56), (260, 66), color=GREEN,
                  icon="check", font=24)
    page = controls.controls_page(click, hide, BELOW_BANNER)
    return fill_modal(shell, [
        label("Title", "Settings", (0.5, 0), (0, 52), (500, 60), font=40, bold=True),
    ] + rows + [
        label("Note", "The driving controls apply from the next level you start.", (0.5, 0), (0, last + 57),
              (640, 40), font=20, color="#c8d2ea"),
        button("ControlsButton", "Controls", click(show(page)), (0.5, 1), (-150, -56), (260, 66), color=BLUE,
               icon="gear", font=24),
        done,
    ], (760, last + 164), done).keep(manager=rows.indicators, page=page)


def rate_us_panel():
    shell = modal_shell("RateUsPanel")
    contents, stars = rate_us.contents(MM, click)
    no = button("NoButton", "Later", click(hide(shell)), (0.5, 0), (-140, 300), (250, 70), color=GREY, icon="close")
    return fill_modal(shell, contents + [
        button("YesButton", "Rate now", click(bind(MM, "linkOpener", STORE_PAGE), hide(shell)), (0.5, 0),
               (140, 300), (250, 70), color=GREEN, icon="star"),
        no,
    ], (700, 400), no).keep(manager=dict(stars=stars))


def exit_panel():
    shell = modal_shell("ExitPanel")
    left = tile_slot("LeftSlot", 0, 2, (0.5, 0), (-250, 200), (230, 130))
    middle = tile_slot("MiddleSlot", 2, 2, (0.5, 0), (0, 200), (230, 130))
    right = tile_slot("RightSlot", 1, 2, (0.5, 0), (250, 200), (230, 130))
    no = button("NoButton", "Keep playing", click(bind(MM, "onExitNoButtonClick"), hide(shell)), (0.5, 1),
                (-140, -56), (250, 70), color=GREEN, icon="play", font=24)
    return fill_modal(shell, [
        label("Title", "Leave Skyway Stunts?", (0.5, 0), (0, 52), (640, 60), font=38, bold=True),
        label("Line", "Try one of our other games:", (0.5, 0), (0, 100), (600, 40), font=22, color="#c8d2ea"),
        left, middle, right,
        button("YesButton", "Quit", click(bind(MM, "exitButton")), (0.5, 1), (140, -56), (250, 70), color=GREY,
               icon="close"),
        no,
    ], (780, 420), no).keep(manager=dict(exitLeftAds=left.tiles, exitRightAds=right.tiles, exitMiddleAds=middle.tiles))


def reward_row(name, y, unpaid, paid, icon, color, on_click):
    """A gift's button; `.unpaid` and `.paid` are its two captions."""
    unpaid_label = obj("Unpaid", [rect(amin=(0, 0), amax=(1, 1), pos=(30, 0), size=(-90, 0)),
                                  text(unpaid, 24, bold=True)])
    paid_label = obj("Paid", [rect(amin=(0, 0), amax=(1, 1), pos=(30, 0), size=(-90, 0)),
                              text(paid, 24, "#d8ffd8", bold=True)], active=False)
    return button(name, None, on_click, (0.5, 0), (0, y), (560, 70), color=color, icon=None, radius=18, children=[
        obj("Icon", [rect((0, 0.5), (44, 0), (44, 44)), image("#ffffff", icon=icon, raycast=False)]),
        unpaid_label, paid_label,
    ]).keep(unpaid=unpaid_label.ref("Text"), paid=paid_label.ref("Text"))


def gifts_panel():
    """`.hub`: the hub's fields of the four rewards' captions and of the panel's coin label."""
    shell = GIFTS_PANEL
    pill = coins_pill("GiftsCoins", (1, 0), (-140, 48))
    rows = [
        reward_row("FacebookButton", 160, "Like us on Facebook  +500", "Liked - thank you!", "star", "#3b5bab",
                   click(bind(HUB, "facebookLikeButton"), bind(HUB, "linkOpener", SOCIAL["facebook"]))),
        reward_row("TwitterButton", 242, "Follow us on Twitter  +500", "Followed - thank you!", "arrow-right",
                   "#1d8fd8", click(bind(HUB, "twitterFollowButton"), bind(HUB, "linkOpener", SOCIAL["twitter"]))),
        reward_row("ShareButton", 324, "Share the game  +500", "Shared - thank you!", "arrow-up", GREEN,
                   click(bind(HUB, "shareButton"), bind(HUB, "shareGameButton"))),
        reward_row("YoutubeButton", 406, "Subscribe on YouTube  +500", "Subscribed - thank you!", "play",
                   "#d03030", click(bind(HUB, "youtubeSubscribeButton"), bind(HUB, "linkOpener", SOCIAL["youtube"]))),
    ]
    hub = dict(giftsPanelCoinsText=pill.coins.ref("Text"))
    for (unpaid, paid), row in zip((("fbT1", "fbT2"), ("tWT1", "tWT2"), ("sHT1", "sHT2"), ("yTT1", "yTT2")), rows):
        hub[unpaid], hub[paid] = row.unpaid, row.paid
    close = button("CloseButton", "Close", click(hide(shell)), (0.5, 1), (0, -46), (240, 62), color=GREY, icon="close",
                   font=24)
    return fill_modal(shell, [
        label("Title", "Free coins", (0.5, 0), (-120, 50), (420, 60), font=40, bold=True),
        label("Line", "500 coins for each, once. The coins show up a few seconds later.", (0.5, 0), (0, 98),
              (640, 36), font=20, color="#c8d2ea"),
        pill,
    ] + rows + [close], (720, 560), close).keep(hub=hub)


# The hub's modules ---------------------------------------------------------------------------------
# Each module is one builder in MODULES: it fills its object (made first, above, when other builders bind
# to it), wires its buttons and returns the object; `.hub` on it names the hub fields it gives (its coin
# labels). Buttons open a module with open_module(builder).

def main_menu():
    settings, rate, exit_, gifts = settings_panel(), rate_us_panel(), exit_panel(), gifts_panel()
    pill = coins_pill("CoinsPill", (0, 0), (140, 50))
    promo = tile_slot("PromoSlot", 0, tiles.TILE_COUNT, (1, 0.5), (-205, 30), (360, 104))
    exit_button = round_button("ExitButton", "close", click(show(exit_), bind(MM, "onExitButtonClick")), (1, 1),
                               (-60, -60), "#a83232", 80)
    comps = [stretch(), comp("mainMenuManager", **fields_of(
                 "mainMenuManager", dict(totalCoinsText=pill.coins.ref("Text")), settings.manager, exit_.manager,
                 rate.manager, dict(mainMenuAds=promo.tiles))),
             back_action(exit_button)]
    side = lambda name, caption, on, icon, color, y: button(name, caption, on, (0, 1), (175, y), (290, 72),
                                                            color=color, icon=icon, font=26)
    MAIN_MENU.set_components(comps)
    MAIN_MENU["children"] = [
        pill,
        round_button("SettingsButton", "gear", click(show(settings), bind(MM, "checkAllSettingsPreferenceAtStart")),
                     (1, 0), (-55, 50)),
        round_button("ShareButton", "arrow-up", click(bind(HUB, "shareGameButton")), (1, 0), (-140, 50), BLUE),
        round_button("RateButton", "star", click(show(rate), bind(MM, "resetAllStarsColor")), (1, 0), (-225, 50),
                     ORANGE),
        label("Title", "SKYWAY STUNTS", (0.5, 0), (0, 150), (900, 90), font=72, color=GOLD, bold=True),
        label("Subtitle", "Stunt driving high above the sea", (0.5, 0), (0, 212), (800, 44), font=28),
        button("PlayButton", "Play", click(open_module(mode_selection)), (0.5, 1), (0, -100), (340, 100),
               color=GREEN, icon="play", font=42),
        side("GarageButton", "Garage", click(open_module(garage_module)), "steering-wheel", BLUE, -270),
        side("OffersButton", "Offers", click(open_module(offers)), "coin", ORANGE, -185),
        side("CreateButton", "Create", click(bind(MM, "onCreateButtonClick")), "piece-curve", "#1f9e8f", -355),
        side("GiftsButton", "Free coins", click(show(gifts), bind(HUB, "checkIfOfferAvailedOrNot")), "star",
             "#8e44d8", -100),
        exit_button,
        promo,
        settings, settings.page, rate, exit_, gifts,
    ]
    return MAIN_MENU.keep(hub=dict(mainMenuCoinsText=pill.coins.ref("Text"), **gifts.hub))


# Mode selection ------------------------------------------------------------------------------------

MODES = [("DayButton", "Day", "Sunny tracks high above the sea", BLUE, "sun"),
         ("AutumnButton", "Autumn", "The same tracks in autumn colours, with progress of their own", ORANGE, "leaf")]


def mode_card(i):
    name, caption, line, color, _ = MODES[i]
    return button(name, None, click(bind(MODE, "modeToPlay", i), open_module(level_selection, from_mode=True)),
                  (0.5, 0.5), ((-1 if i == 0 else 1) * 230, -10), (420, 240), color=color, radius=26, children=[
                      obj("Icon", [rect((0.5, 0), (0, 62), (76, 76)), image("#ffffff", icon="play", raycast=False)]),
                      obj("Caption", [rect((0.5, 0), (0, 135), (380, 56)), text(caption + " mode", 38, bold=True)]),
                      obj("Line", [rect((0.5, 0), (0, 190), (380, 60)), text(line, 20, "#f0f4ff")]),
                  ])


def mode_selection():
    back = back_button("BackButton", click(open_module(main_menu)))
    pill = coins_pill("CoinsPill", (1, 0), (-140, 50))
    promo = tile_slot("PromoSlot", 1, tiles.TILE_COUNT, (0.5, 1), (0, -78), (560, 104))
    MODE_SELECTION.set_components([stretch(), image([0.02, 0.05, 0.12, 0.55], raycast=True),
                                   comp("modeSelectionManager", totalCoinsText=pill.coins.ref("Text"),
                                        bigAds=[t.path for t in promo.tiles]),
                                   back_action(back)])
    MODE_SELECTION["children"] = [back, pill, title("Title", "Choose a mode"), mode_card(0), mode_card(1), promo]
    return MODE_SELECTION


# Level selection -----------------------------------------------------------------------------------

def list_rows(count):
    """[(kind, first level or tile number, top y)] for the level list, and the content height."""
    rows, y, level_rows = [], HEADER_H, (count + COLUMNS - 1) // COLUMNS
    promo = 0
    for r in range(level_rows):
        rows.append(("levels", r * COLUMNS, y))
        y += CELL_H
        if r in PROMO_AFTER_ROWS and r < level_rows - 1:
            rows.append(("promo", promo, y))
            promo += TILES_PER_PROMO_ROW
            y += PROMO_H
    return rows, y + 20


def column_x(c):
    return (c - (COLUMNS - 1) / 2.0) * CELL_W


def level_button(i, title_text, mode, color):
    made = _level_button(i, title_text, mode, color)
    # Last, over everything: the padlock of a locked level. The level's own button takes no press then;
    # this one says which level opens it (levelSelectionManager shows it while the level is locked).
    made["children"].append(obj("Locked", [stretch(), image([0.02, 0.04, 0.1, 0.62], 18),
                                            comp("Button", onClick=click(bind(LEVELS, "lockedLevelPressed", i)))],
                                active=False, children=[
        obj("Padlock", [rect((0.5, 0), (0, 24), (30, 30)), image("#ffffffe6", icon="lock", raycast=False)])]))
    return made


def _level_button(i, title_text, mode, color):
    return run_records.add_level_badge(button("Level%02d" % (i + 1), None, click(bind(LEVELS, "selectLevel", i), bind(LOAD, "load_screen",
                                                                                          GAMEPLAY_INDEX)),
                  (0.5, 0), (column_x(i % COLUMNS), 0), (BUTTON_W, BUTTON_H), color=color, radius=18,
                  children=[
                      # Child 0: the title; child 1: the number, which takes the unlocked and current colours.
                      obj("Title", [rect(amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), pos=(0, -8), size=(-14, 36)),
                                    text(title_text, 17, "#e8eefc")]),
                      # Below the best-time pill along the top (run_records.add_level_badge).
                      obj("Number", [rect(amin=(0, 0), amax=(1, 1), pos=(0, -2), size=(0, -68)),
                                     text(str(i + 1), 40, "#9aa3b8", bold=True)]),
                  ]), i, mode)


def level_list(name, mode, caption, color, with_slots):
    """One mode's list of level buttons (`.buttons`, by level) with room for promotion tiles (`.spots`)."""
    count = levels_info.LEVEL_COUNT
    titles = levels_info.titles()
    rows, height = list_rows(count)
    kids = [label("Header", caption, (0.5, 0), (0, HEADER_H / 2), (700, 50), font=30, bold=True)]
    buttons, spots = [], []
    for kind, first, y in rows:
        if kind == "levels":
            for i in range(first, min(first + COLUMNS, count)):
                b = level_button(i, titles[i], mode, color)
                b["components"][0]["anchoredPosition"] = [column_x(i % COLUMNS), y + CELL_H / 2]
                buttons.append(b)
                kids.append(b)
        elif with_slots:
            for k in range(TILES_PER_PROMO_ROW):
                x = (k - (TILES_PER_PROMO_ROW - 1) / 2.0) * 470
                spots.append(obj("PromoSpot%d" % (first + k), [rect((0.5, 0), (x, y + PROMO_H / 2), (440, PROMO_H - 16)),
                                                                 comp("Button", onClick=[])]))
                kids.append(spots[-1])
    return obj(name, [rect(amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), size=(0, height))], children=kids,
               active=(mode == 0)).keep(buttons=buttons, spots=spots)


def scroll_positions(count):
    rows, height = list_rows(count)
    tops = {first: y for kind, first, y in rows if kind == "levels"}
    out = []
    for i in range(count):
        top = tops[(i // COLUMNS) * COLUMNS] - HEADER_H
        p = 1.0 - top / float(max(1, height - VIEW_H))
        out.append(round(min(1.0, max(0.0, p)), 4))
    return out


def level_selection():
    count = levels_info.LEVEL_COUNT
    day = level_list("DayLevels", 0, "Day mode", "#2456b8", True)
    autumn = level_list("AutumnLevels", 1, "Autumn mode", "#b8561e", False)
    view = obj("BackgroundImage", [
        rect(amin=(0, 0), amax=(1, 1), pos=(0, 80), size=(-100, -220)),
        image([0, 0, 0, 0.35], 20),
        comp("ScrollView", content=day.path, horizontal=False, vertical=True, normalizedPosition=[0, 1]),
    ], children=[day, autumn])
    reset = obj("ResetPosition", [])
    note = obj("LockedNote", [rect((0.5, 1), (0, -190), (460, 60)), image("#000000cc", 30, raycast=False),
                              text("", 26, "#ffffff", bold=True)], active=False)
    manager = comp(
        "levelSelectionManager",
        levelBasedOnModes=[day.path, autumn.path],
        crossPromoAdImage=[s.path for s in day.spots],
        crossPromoAdsToAssign=["template:tiles/level_promo%d" % k for k in range(tiles.TILE_COUNT)],
        crossPromoButtons=[s.ref("Button") for s in day.spots],
        crossPromoLinkToAssign=[a[3] for a in tiles.APPS],
        dayLevels=[b.path for b in day.buttons],
        autumnLevels=[b.path for b in autumn.buttons],
        backgroundImage=view.path,
        resetPosition=reset.path,
        unlockedLevelColor=[1, 1, 1, 1],
        currentLevelColor=GOLD,
        myScrollRect=view.ref("ScrollView"),
        scrollrectPosition=scroll_positions(count),
        lockedLevelNote=note.ref("Text"),
        lockedNoteSeconds=2.0,
    )
    tracks_panel = obj("MyTracks", active=False)
    manager["myTracksPanel"] = tracks_panel.path
    heading = title("Title", "Choose a level", y=140)
    tabs, tracks_panel, dialog = my_tracks.build(tracks_panel, view, heading, LOAD, GAMEPLAY_INDEX, click,
                                                 modal_shell, fill_modal)
    back = back_button("BackButton", click(bind(LEVELS, "turnOffAllLevels"), open_module(mode_selection)))
    LEVEL_SELECTION.set_components([stretch(), image([0.02, 0.05, 0.12, 0.72]), manager, back_action(back)])
    LEVEL_SELECTION["children"] = [back, heading, reset, view, note] + tabs + [
        tracks_panel, dialog]
    return LEVEL_SELECTION


# Garage and offers ---------------------------------------------------------------------------------

def garage_module():
    # The garage's wallet label is also the hub's coin label of the garage (the module's `.hub`).
    return garage.module(click(open_module(main_menu)))


def offers():
    back = back_button("BackButton", click(open_module(main_menu)))
    pill = coins_pill("CoinsPill", (1, 0), (-140, 50))
    return obj("Offers", [stretch(), image([0.02, 0.05, 0.12, 0.72]), back_action(back)],
               active=False, children=[
        back, pill,
        title("Title", "Offers"),
        button("OffersVideoButton", None, click(bind(garage.REWARDED, "showRewarded", 0)), (0.5, 0.5), (0, -20),
               (520, 200), color=ORANGE, radius=26, children=[
                   obj("Icon", [rect((0.5, 0), (0, 55), (70, 70)), image("#ffffff", icon="play", raycast=False)]),
                   obj("Caption", [rect((0.5, 0), (0, 120), (480, 50)), text("Watch a video", 34, bold=True)]),
                   # Gold on the button's orange is hard to read: the reward sits on a dark pill.
                   obj("Reward", [rect((0.5, 0), (0, 165), (220, 40)), image([0.1, 0.05, 0.0, 0.55], 20, raycast=False),
                                  text("+500 coins", 26, GOLD, bold=True)]),
               ]),
        button("GiftsButton", "More free coins", click(open_module(main_menu), show(GIFTS_PANEL),
                                                       bind(HUB, "checkIfOfferAvailedOrNot")),
               (0.5, 1), (0, -80), (360, 72), color="#8e44d8", icon="star", font=26),
    ]).keep(hub=dict(offersPanelCoinsText=pill.coins.ref("Text")))


# The hub's modules in `allModules` order; a new module is one builder above and one entry here.
MODULES = (main_menu, mode_selection, level_selection, garage_module, offers)


# Loading screen ------------------------------------------------------------------------------------

def loading_panel():
    bar = obj("ProgressBar", [rect((0.5, 0.5), (0, 60), (700, 34)),
                              comp("Slider", minValue=0, maxValue=1, value=0, interactable=False, showHandle=False)])
    return panel("LoadingPanel", [
        label("Title", "Loading...", (0.5, 0.5), (0, -90), (700, 80), font=48, bold=True),
        label("Hint", "Hold gas on the ramps, let go in the air.", (0.5, 0.5), (0, -20), (800, 40), font=24,
              color="#c8d2ea"),
        bar,
    ], (0.02, 0.03, 0.06, 0.97), full=True, extra=[back_action()]).keep(bar=bar)


# The scene -----------------------------------------------------------------------------------------

def hub(modules, click_sound, note):
    return HUB_OBJECT.set_components([comp(
        "sceneSwitchManager",
        allModules=[m.path for m in modules],
        deleteAllPreferences=False, getFreeCoins=False, numberOfCoinsYouWant=0,
        **fields_of("sceneSwitchManager", *(getattr(m, "hub", {}) for m in modules)),
        buttonClickSound=click_sound.ref("AudioSource"),
        developerMode=False,
        storePageAddress=STORE_PAGE,
        linkCopiedNote=note.path,
    )])


def backdrop():
    eye = (0.0, 2.6, -8.6)
    shows = [cars.display_model(i, "ShowCar%d" % i, pos=(0, 0.56, 0), rot=(0, 30, 0), active=(i == 0))
             for i in range(cars.CAR_COUNT)]
    return [
        sun((48, -30, 0), intensity=1.05, shadows=True, shadowDistance=30),
        sky("sky_sunset", ambientIntensity=0.6, fogStart=60, fogEnd=300),
        obj("MenuCamera", [comp("Camera", fieldOfView=45, nearClip=0.2, farClip=600)], pos=eye,
            rot=look_euler(eye, (0, 0.55, 0))),
        obj("Turntable", [mesh("cylinder", (7, 0.4, 7), "metal"), comp("Rotator", dir=[0, 1, 0], speed=25),
                          comp("turntableCar", cars=[c.path for c in shows])],
            pos=(0, -0.2, 0), children=[part("Ring", "cylinder", (7.4, 0.2, 7.4), "orange", pos=(0, -0.2, 0))] + shows,
            comment="The chosen car (\"CarID\") turning behind the interface."),
        obj("Ground", [mesh("plane", (400, 1, 400), "grass", shadows=False)], pos=(0, -0.45, 0)),
    ]


def build():
    modules = [build_module() for build_module in MODULES]
    note = obj("LinkCopiedNote", [rect((0.5, 1), (0, -200), (360, 64)), image("#2fb24ae6", 30, raycast=False)],
               active=False, children=[obj("Label", [stretch(), text("Link copied", 28, "#ffffff", bold=True)])])
    click_sound = obj("ButtonClick", [comp("AudioSource", clip=sound("click"), volume=0.8)])
    loading = loading_panel()
    LOADING_SCREEN.set_components([comp("loading", load=loading.path, slider=loading.bar.ref("Slider"))])
    return scene("menu", "Menu scene (build index 0). Generated by tools/scenes/build_scenes.py; edit the "
                 "generator, not this file.", [
                     obj("AdsControl", [comp("AdOverlayControl")]),
                     obj("FlagHolder", [comp("dontDestroyOnLoad")], comment="Cross-scene flags, kept across loads."),
                     hub(modules, click_sound, note),
                     LOADING_SCREEN,
                     music(0.35),
                     obj("Sounds", [], children=[click_sound]),
                 ] + backdrop() + [
                     obj("Canvas", [comp("Canvas", referenceResolution=[1280, 720], match=0.5)],
                         children=modules + [note, loading]),
                 ])
