"""What the rate-us panels of the menu and of the gameplay scene share: the title, the line and the five
stars. A star lights itself and the ones before it through the star operations of `target`
(`resetAllStarsColor`, `rateUsAnimation`); `click` wraps a star's bindings the way its scene's buttons
are wrapped (the click sound first). `contents` returns the panel's children and the five stars."""

from .scenelib import bind, comp, image, label, obj, rect

GOLD = "#ffd22e"
STORE_PAGE = "https://play.google.com/store/apps/details?id=com.skywaystunts.game"  # what "Rate now" opens


def contents(target, click):
    stars = []
    for k in range(5):
        picks = [bind(target, "resetAllStarsColor")] + [bind(target, "rateUsAnimation", j)
                                                             for j in range(1, k + 1)]
        stars.append(obj("Star%d" % k, [
            rect((0.5, 0), (-180 + 90 * k, 180), (78, 78)),
            image("#ffffff", icon="star"),
            comp("TweenComponent", ignoreTimeScale=True, tweens=[
                {"id": "star_fill", "property": "imageColor", "toColor": GOLD, "duration": 0.25, "ease": "outQuad",
                 "delay": 0.06 * k}]),
            comp("Button", onClick=click(*picks)),
        ]))
    return [
        label("Title", "Enjoying Skyway Stunts?", (0.5, 0), (0, 60), (640, 60), font=38, bold=True),
        label("Line", "Tap the stars and rate us on the store.", (0.5, 0), (0, 115), (600, 40), font=22,
              color="#c8d2ea"),
    ] + stars, stars
