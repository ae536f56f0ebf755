"""Promotion tiles (assets/templates/tiles/promoN.json): interface tiles that advertise our other apps.
Each tile fills its parent (a "PromoSlot" on a panel) and opens its address through
GameManager.linkOpener, found by tag at click time so the same tile works on any panel."""

from .scenelib import bind, comp, image, obj, rect, stretch, text

GM_BY_TAG = "tag:GameController:GameManager"

APPS = [
    ("Skyway Stunts 2", "Higher. Faster. Crazier.", "#2a6fe8", "https://play.google.com/store/apps/details?id=com.skywaystunts.two"),
    ("Drift Island", "Slide around a tropical island", "#ff8a1f", "https://play.google.com/store/apps/details?id=com.skywaystunts.driftisland"),
    ("Monster Ramps", "Big wheels, bigger jumps", "#3cc24a", "https://play.google.com/store/apps/details?id=com.skywaystunts.monsterramps"),
    ("Bridge Builder Rush", "Build it before the bus arrives", "#8e44d8", "https://play.google.com/store/apps/details?id=com.skywaystunts.bridgerush"),
]


def tile_body(i, name, comps_first, on_click, badge=64, line_font=17, **flags):
    """The look of promotion tile i (colour, badge, title, line, the "AD" mark) as a button object; the
    templates and the menu's in-scene tiles both use it."""
    title, line, color, _url = APPS[i % len(APPS)]
    return obj(name, comps_first + [
        image(color, 16, outline=3, outline_color=[1, 1, 1, 0.6]),
        comp("Button", onClick=on_click),
    ], children=[
        obj("Badge", [rect((0, 0.5), (46, 0), (badge, badge)), image("#ffffff", 14, icon="play", raycast=False)]),
        # One line, clear of the tile's top edge: a long title takes a smaller font instead of wrapping.
        obj("Title", [rect(amin=(0, 0), amax=(1, 0.55), pos=(40, 4), size=(-100, -4)),
                      text(title, 24 if len(title) <= 14 else 20, "#ffffff", "left", bold=True, wrap=False)]),
        obj("Line", [rect(amin=(0, 0.5), amax=(1, 1), pos=(40, -4), size=(-100, 0)),
                     text(line, line_font, "#e8eefc", "left")]),
        obj("Ad", [rect((1, 0), (-22, 14), (36, 20)), image([0, 0, 0, 0.35], 6, raycast=False)],
            children=[obj("AdText", [stretch(), text("AD", 13, "#ffffff", bold=True, shadow=False)])]),
    ], **flags)


def promo_tile(i):
    title, _line, _color, url = APPS[i]
    return tile_body(i, "Promo%d" % i, [stretch()],
                     [bind(GM_BY_TAG, "playButtonClickSound"), bind(GM_BY_TAG, "linkOpener", url)],
                     comment="Promotion tile for " + title)


TILE_COUNT = len(APPS)


def write_all(write):
    for i in range(TILE_COUNT):
        write("templates/tiles/promo%d.json" % i, promo_tile(i))
