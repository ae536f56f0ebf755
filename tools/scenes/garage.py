"""The garage module of the menu scene: the car carousel, the wallet, the paint and neon shop and the
palette. menu.py places what `module(back)` returns as the hub's garage panel; `back` is the list of
bindings its Back button runs (the hub's module switch) and `path` is where the panel sits in the scene
(every reference below is built from it). `rewarded_video()` is the menu scene's rewarded-video button.

The panel carries its own small 3D showroom (a turntable and a camera drawn over the menu's view), so
the garage shows its car whatever the rest of the menu scene has on screen. docs/garage.md has the
wiring and the prices."""

import cars
from scenelib import (bind, button, comp, image, label, look_euler, mesh, obj, panel, part, rect, stretch,
                      text)

PATH = "/Canvas/GaragePanel"

STAGE = (400.0, 0.0, 400.0)  # the showroom, far from anything else of the menu scene

GREEN = "#2fb24a"
BLUE = "#2a6fe8"
ORANGE = "#ff8a1f"
GREY = "#59637a"
GOLD = "#ffd22e"
DARK = (0.06, 0.09, 0.16, 0.88)

RANDOM_COLORS = ["#ff4d6d", "#ffd22e", "#22e6ff", "#8cff2e", "#ff9a1f", "#b26bff"]


def wallet_label(path=PATH):
    """The garage's coin label: the wallet writes it, and the hub's `vehicleSelectionCoinsText` names it."""
    return path + "/Wallet/Amount:Text"


def rewarded_target(path=PATH):
    """Binding target of the menu scene's rewarded-video button, which the garage panel carries: the
    offers panel's video button calls showRewarded(0) on it, the palette's video apply index 2."""
    return path + "/RewardedVideo:ReelAdsRewardedButton"


def _rewarded_video():
    return obj("RewardedVideo", [comp("ReelAdsRewardedButton")],
               comment="Starts rewarded videos and pays them (0: 500 coins, 2: the palette colour).")


def _refs(path):
    return {
        "vs": path + ":VehicleSelect",
        "shop": path + ":vehicleSelectionManager",
        "paint": path + "/CustomizeMenu:ColorPicker",
        "neon": path + "/CustomizeMenu:NeonColorPicker",
        "rewarded": rewarded_target(path),
    }


def _stage():
    x, y, z = STAGE
    eye = (x + 0.0, 2.6, z - 8.6)
    return obj("Showroom", [], pos=(0, 0, 0), children=[
        obj("GarageCamera", [comp("Camera", fieldOfView=42, nearClip=0.2, farClip=400, depth=10)], pos=eye,
            rot=look_euler(eye, (x + 1.0, 0.8, z))),
        obj("Floor", [mesh("cylinder", (70, 0.2, 70), "asphalt", shadows=False)], pos=(x, -0.1, z)),
        obj("Turntable", [mesh("cylinder", (7, 0.3, 7), "metal"), comp("Rotator", dir=[0, 1, 0], speed=18)],
            pos=(x, 0.05, z), children=[
                part("Ring", "cylinder", (7.4, 0.2, 7.4), "orange", pos=(0, -0.05, 0)),
                obj("Point", [], pos=(0, 0.55, 0), rot=(0, 35, 0),
                    comment="VehicleSelect.point: the shown car stands here and turns with the table."),
            ]),
    ], comment="The garage's 3D stage; its camera draws over the menu's while the garage is open.")


def _wallet():
    return obj("Wallet", [rect((1, 0), (-160, 52), (270, 66)), image(list(DARK), 33, outline=2,
                                                                     outline_color=[1, 0.82, 0.18, 0.6])],
               children=[
                   obj("Icon", [rect((0, 0.5), (36, 0), (40, 40)), image(GOLD, icon="coin", raycast=False)]),
                   obj("Amount", [rect(amin=(0, 0), amax=(1, 1), pos=(24, 0), size=(-64, 0)),
                                  text("0", 34, GOLD, bold=True)]),
               ])


def _stats():
    rows = []
    for i, name in enumerate(("Acceleration", "Brake", "Handling")):
        y = 22 + 44 * i
        rows += [label(name + "Label", name, (0, 0), (82, y + 12), (150, 36), font=23, color="#c8d2ea", align="left"),
                 obj(name + "Bar", [rect((0, 0), (250, y + 12), (180, 18)),
                                    comp("Slider", value=0, minValue=0, maxValue=10, interactable=False,
                                         showHandle=False, fillColor=GOLD)])]
    return obj("Stats", [rect((0, 0), (200, 190), (360, 156)), image(list(DARK), 18)], children=rows)


def _round_button(name, icon, on_click, anchor, pos, size=120):
    return obj(name, [rect(anchor, pos, (size, size)), image("#1b2438d9", size / 2, outline=3,
                                                             outline_color=[1, 1, 1, 0.5]),
                      comp("Button", onClick=list(on_click))], children=[
        obj("Icon", [rect((0.5, 0.5), (0, 0), (size * 0.55, size * 0.55)), image("#ffffff", icon=icon, raycast=False)])])


def _carousel(r, path):
    after_step = [bind(r["shop"], "changeSliderValues"), bind(r["shop"], "hideEntity", path + "/SelectButtons/Selected")]
    return obj("CarouselControls", [stretch()], children=[
        _round_button("PrevButton", "arrow-left", [bind(r["vs"], "PrevCar")] + after_step, (0, 0.5), (90, -20)),
        _round_button("NextButton", "arrow-right", [bind(r["vs"], "NextCar")] + after_step, (1, 0.5), (-90, -20)),
        obj("Lock", [rect((0.5, 0), (0, 205), (86, 86)), image("#ffffffdd", icon="lock", raycast=False)]),
        _stats(),
    ])


def _select_buttons(r, back, path):
    drive = [bind(r["vs"], "SelectCar"), bind(r["shop"], "setComingFromGarageBool")] + list(back)
    customize = [bind(r["vs"], "OpenCustomizeMenu"), bind(r["shop"], "hideHandsIcon")]
    return obj("SelectButtons", [stretch()], children=[
        obj("PriceLabel", [rect((0.5, 1), (0, -200), (360, 60)), image(list(DARK), 30)], children=[
            obj("Icon", [rect((0, 0.5), (40, 0), (40, 40)), image(GOLD, icon="coin", raycast=False)]),
            obj("Price", [rect(amin=(0, 0), amax=(1, 1), pos=(20, 0), size=(-60, 0)),
                          text("Coins: 0", 30, GOLD, bold=True)]),
        ]),
        button("BuyButton", "Buy car", [bind(r["vs"], "BuyCar")], (0.5, 1), (0, -100), (320, 90), color=GREEN,
               icon="coin", font=34),
        button("SelectButton", "Select", [bind(r["vs"], "SelectCar"), bind(r["shop"], "showEntity", path + "/SelectButtons/Selected")],
               (0.5, 1), (-330, -100), (280, 90),
               color=BLUE, icon="check", font=32),
        button("CustomizeButton", "Customize", customize, (0.5, 1), (0, -100), (300, 90), color=ORANGE,
               icon="gear", font=32, children=[
                   obj("Glow", [rect((1, 0), (-14, 14), (22, 22)), image("#ffffff", 11, raycast=False),
                                comp("TweenComponent", tweens=[
                                    {"id": "glow", "property": "imageColor", "toColor": "#ffffff", "duration": 0.8,
                                     "ease": "inOutSine", "loops": -1, "loopType": "yoyo"}])]),
               ]),
        button("DriveButton", "Drive", drive, (0.5, 1), (330, -100), (280, 90), color=GREEN, icon="play", font=32),
        obj("Selected", [rect((0.5, 1), (-330, -170), (280, 44)), image("#2fb24ae6", 22)], active=False, children=[
            obj("Label", [stretch(), text("Your car", 24, "#ffffff", bold=True)])]),
        button("ShopButton", "Get coins", [bind(r["vs"], "buyFromShop")], (1, 1), (-150, -100), (240, 80),
               color=GREY, active=False),
    ])


def _slot_tile(name, colour, owned_click, locked_click, price, pos, lock=True):
    """One shop slot: the owned button (applies the slot) under the locked placeholder (previews it),
    whose price tag shows the price; the shop's refresh shows one or the other."""
    x, y = pos
    swatch = colour if isinstance(colour, str) else list(colour)
    owned = button(name + "Owned", None, owned_click, (0, 0), (x, y), (96, 96), color=swatch, radius=16,
                   active=False)
    locked = obj(name + "Locked", [rect((0, 0), (x, y), (96, 96)), image(swatch, 16, outline=2,
                                                                         outline_color=[0, 0, 0, 0.4]),
                                   comp("Button", onClick=locked_click)], children=[
        obj("Shade", [stretch(), image("#00000066", 16, raycast=False)]),
        obj("LockIcon", [rect((0.5, 0), (0, 30), (34, 34)), image("#ffffff", icon="lock", raycast=False)]),
        obj("PriceTag", [rect((0.5, 1), (0, -18), (92, 30)), text(str(price), 22, GOLD, bold=True)]),
    ])
    return owned, locked


def _hand(name, pos):
    """A pointing hand for the first visit; it pulses until the player taps what it points at."""
    return obj(name, [rect((0, 0), pos, (56, 56)), image(GOLD, icon="hand", raycast=False),
                      comp("TweenComponent", playOnStart=True, tweens=[
                          {"id": "pulse", "property": "scale", "to": [1.25, 1.25, 1], "duration": 0.5, "loops": -1,
                           "loopType": "yoyo"}])], active=False)


def _customize(r, path):
    C = path + "/CustomizeMenu"
    shop = r["shop"]
    paint_owned, paint_locked, neon_owned, neon_locked = [], [], [], []
    paint_tiles, neon_tiles = [], []
    for n in range(7):
        col, row = n % 4, n // 4
        o, l = _slot_tile("Paint%d" % n, cars.PAINT_COLORS[n], [bind(r["paint"], "SetColor", n)],
                          [bind(shop, "SetColorColor", n)], cars.PAINT_PRICES[n], (68 + 112 * col, 70 + 112 * row))
        paint_tiles += [o, l]
        paint_owned.append(C + "/PaintSlots/" + o["name"])
        paint_locked.append(C + "/PaintSlots/" + l["name"])
    palette_open = [bind(shop, "showColorPallete"), bind(shop, "resetPalletePreference"), bind(shop, "hideEntity", C),
                    bind(shop, "hideEntity", C + "/PaintSlots/Hand3"), bind(shop, "hideEntity", C + "/PaintSlots/BuyPaint")]
    paint_tiles.append(button("PaletteButton", "Any", palette_open, (0, 0), (68 + 112 * 3, 70 + 112), (96, 96),
                              color="#ffffff", text_color="#202840", radius=16, font=24, children=[
                                  obj("Ring", [rect((0.5, 0.5), (0, 0), (84, 84)),
                                               image([0, 0, 0, 0], 42, outline=6,
                                                     outline_color=[1, 0.3, 0.6, 1], raycast=False)])]))
    paint_tiles.append(button("BuyPaint", "Buy paint", [bind(shop, "onColorBuyClick")], (0.5, 1), (0, -40), (300, 72),
                              color=GREEN, icon="coin", active=False))
    for n in range(6):
        col, row = n % 4, n // 4
        o, l = _slot_tile("Neon%d" % n, cars.NEON_COLORS[n + 1], [bind(r["neon"], "SetColor", n + 1)],
                          [bind(shop, "SetNeonColor", n)], cars.NEON_PRICES[n], (68 + 112 * col, 70 + 112 * row))
        neon_tiles += [o, l]
        neon_owned.append(C + "/NeonSlots/" + o["name"])
        neon_locked.append(C + "/NeonSlots/" + l["name"])
    neon_tiles.append(button("NoNeon", "Off", [bind(r["neon"], "SetColor", 0)], (0, 0), (68 + 112 * 2, 70 + 112),
                             (96, 96), color="#2a3550", radius=16, font=24))
    neon_tiles.append(button("BuyNeon", "Buy neon", [bind(shop, "onNeonBuyClick")], (0.5, 1), (0, -40), (300, 72),
                             color=GREEN, icon="coin", active=False))

    def dots(prefix, colours):
        return [obj("%s%d" % (prefix, i), [rect((1, 0.5), (-20 - 16 * (3 - i), 0), (12, 12)),
                                            image(c, 6, raycast=False)], active=False)
                for i, c in enumerate(colours)]

    paint_tab = [bind(shop, "showEntity", C + "/PaintSlots"), bind(shop, "hideEntity", C + "/NeonSlots"),
                 bind(shop, "hideEntity", C + "/Hand1"), bind(shop, "hideEntity", C + "/NeonSlots/BuyNeon")]
    neon_tab = [bind(shop, "showEntity", C + "/NeonSlots"), bind(shop, "hideEntity", C + "/PaintSlots"),
                bind(shop, "hideEntity", C + "/Hand2"), bind(shop, "hideEntity", C + "/PaintSlots/BuyPaint")]
    done = [bind(shop, "hideEntity", C), bind(shop, "showEntity", path + "/CarouselControls"),
            bind(shop, "showEntity", path + "/SelectButtons"), bind(shop, "hideEntity", path + "/Palette"),
            bind(r["vs"], "refreshCar")]
    neon_picker = comp("NeonColorPicker", Colors=cars.NEON_COLORS)
    paint_picker = comp("ColorPicker", Colors=cars.PAINT_COLORS)
    ui = obj("CustomizeMenu", [rect((1, 0.5), (-270, 40), (500, 530), pivot=(0.5, 0.5)), image(list(DARK), 24),
                               paint_picker, neon_picker], active=False, children=[
        button("PaintTab", "Paint", paint_tab, (0, 0), (130, 40), (220, 64), color=BLUE, font=28,
               children=dots("Dot", cars.PAINT_COLORS[:4])),
        button("NeonTab", "Neon", neon_tab, (0, 0), (370, 40), (220, 64), color="#7a3ff0", font=28,
               children=dots("Dot", [cars.NEON_COLORS[k] for k in (1, 2, 3, 4)])),
        obj("PaintSlots", [rect(amin=(0, 0), amax=(1, 1), pos=(0, 80), size=(0, -160), pivot=(0.5, 0))],
            children=paint_tiles + [_hand("Hand3", (404, 258))]),
        obj("NeonSlots", [rect(amin=(0, 0), amax=(1, 1), pos=(0, 80), size=(0, -160), pivot=(0.5, 0))],
            children=neon_tiles, active=False),
        button("DoneButton", "Done", done, (0.5, 1), (0, -44), (240, 68), color=GREY, icon="check"),
        _hand("Hand1", (130, 110)), _hand("Hand2", (370, 110)),
    ])
    refs = {
        "colorButtons": paint_owned, "colorDuplicateImage": paint_locked,
        "colorPriceTags": [p + "/PriceTag" for p in paint_locked],
        "neonButtons": neon_owned, "neonDuplicateImage": neon_locked,
        "neonPriceTags": [p + "/PriceTag" for p in neon_locked],
        "colorColorChangesImages": [C + "/PaintTab/Dot%d" % i for i in range(4)],
        "neonColorChangeImages": [C + "/NeonTab/Dot%d" % i for i in range(4)],
        "handIcon1": C + "/Hand1", "handIcon2": C + "/Hand2", "handIcon3": C + "/PaintSlots/Hand3",
        "colorBuyButton": C + "/PaintSlots/BuyPaint", "neonBuyButton": C + "/NeonSlots/BuyNeon",
    }
    return ui, refs


def _palette(r, path):
    P = path + "/Palette"
    shop = r["shop"]
    close = [bind(shop, "onPalleteCloseClick"), bind(shop, "hideEntity", P),
             bind(shop, "showEntity", path + "/CustomizeMenu")]
    return panel("Palette", [
        label("Title", "Any colour", (0.5, 0), (0, 36), (400, 50), font=32, bold=True),
        obj("Picker", [rect((0.5, 0), (0, 270), (420, 400)),
                       comp("ColorPickerWidget", color=[1, 1, 1, 1], swatches=[[1, 1, 1, 1]],
                            onSelect=[bind(shop, "paletteColorSelected")])]),
        button("CoinsApply", "Apply  %d" % cars.PALETTE_PRICE, [bind(shop, "applyForThreeThousandCoins")], (0.5, 1),
               (-112, -56), (230, 72), color=GREEN, icon="coin", font=26),
        button("VideoApply", "Free by video", [bind(shop, "applyByRewardedVideo")], (0.5, 1), (-112, -56),
               (230, 72), color=ORANGE, icon="play", font=24, active=False),
        button("CloseButton", "Close", close, (0.5, 1), (124, -56), (200, 72), color=GREY, icon="close", font=26),
    ], DARK, anchor=(1, 0.5), pos=(-270, 30), size=(480, 600)), P


def _not_enough(r, path):
    N = path + "/NotEnoughCoins"
    return panel("NotEnoughCoins", [
        label("Title", "Not enough coins", (0.5, 0), (0, 60), (520, 60), font=40, color="#ff7b6b", bold=True),
        label("Line", "Win levels, or watch a video for 500 coins.", (0.5, 0), (0, 124), (560, 40), font=24,
              color="#c8d2ea"),
        button("VideoButton", "+500 coins", [bind(r["rewarded"], "showRewarded", 0), bind(r["shop"], "hideEntity", N)],
               (0.5, 1), (-140, -70), (250, 76), color=ORANGE, icon="play", font=28),
        button("OkButton", "OK", [bind(r["shop"], "hideEntity", N)], (0.5, 1), (140, -70), (200, 76), color=GREY,
               font=30),
    ], (0.07, 0.1, 0.18, 0.96), size=(640, 320)), N


def module(back, path=PATH):
    r = _refs(path)
    leave = list(back)
    customize, crefs = _customize(r, path)
    palette, palette_path = _palette(r, path)
    not_enough, not_enough_path = _not_enough(r, path)
    n = cars.CAR_COUNT
    comps = [
        comp("AudioSource", volume=0.8),
        comp("T_Money", totalMoneyKey="Coins", totalMoneyText=wallet_label(path),
             buyClip="asset:sounds/buy", errorClip="asset:sounds/error"),
        comp("VehicleSelect",
             vehicles=["template:cars/showroom_car%d" % i for i in range(n)],
             point=path + "/Showroom/Turntable/Point",
             Values=cars.CAR_PRICES[:n],
             Lock=path + "/CarouselControls/Lock",
             Buy=path + "/SelectButtons/BuyButton",
             PriceLabel=path + "/SelectButtons/PriceLabel",
             StartButton=path + "/SelectButtons/SelectButton",
             customizeButton=path + "/SelectButtons/CustomizeButton",
             upgradesButton=path + "/SelectButtons/DriveButton",
             notEnoughCoinsPanel=not_enough_path,
             vehiclePriceText=path + "/SelectButtons/PriceLabel/Price:Text",
             Loading=path + "/Loading",
             mainMenu=path + "/CarouselControls",
             customizeMenu=path + "/CustomizeMenu",
             selectButtons=path + "/SelectButtons",
             shopButton=path + "/SelectButtons/ShopButton"),
        comp("vehicleSelectionManager",
             colorPallete=palette_path,
             customizeImage=path + "/SelectButtons/CustomizeButton/Glow",
             notEnoughCoinsPanel=not_enough_path,
             neonBuyButton=crefs["neonBuyButton"],
             colorBuyButton=crefs["colorBuyButton"],
             handIcon1=crefs["handIcon1"], handIcon2=crefs["handIcon2"], handIcon3=crefs["handIcon3"],
             colorRewardedApply=palette_path + "/VideoApply",
             colorCoinsApply=palette_path + "/CoinsApply",
             accelerationSlider=path + "/CarouselControls/Stats/AccelerationBar:Slider",
             brakeSlider=path + "/CarouselControls/Stats/BrakeBar:Slider",
             handlingSlider=path + "/CarouselControls/Stats/HandlingBar:Slider",
             randomColors=RANDOM_COLORS,
             neonButtons=crefs["neonButtons"], neonPriceTags=crefs["neonPriceTags"],
             neonDuplicateImage=crefs["neonDuplicateImage"],
             colorButtons=crefs["colorButtons"], colorPriceTags=crefs["colorPriceTags"],
             colorDuplicateImage=crefs["colorDuplicateImage"],
             neonColorChangeImages=crefs["neonColorChangeImages"],
             colorColorChangesImages=crefs["colorColorChangesImages"],
             neonPrices=cars.NEON_PRICES, colorPrices=cars.PAINT_PRICES,
             accelrationSliderValues=[s[0] for s in cars.CAR_STATS[:n]],
             brakeSliderValues=[s[1] for s in cars.CAR_STATS[:n]],
             handlingSliderValues=[s[2] for s in cars.CAR_STATS[:n]],
             NeonColors=cars.NEON_COLORS[1:7], ColorColors=cars.PAINT_COLORS[:7],
             palette=palette_path + "/Picker:ColorPickerWidget"),
    ]
    return panel("GaragePanel", [
        _stage(),
        _rewarded_video(),
        button("BackButton", "Back", leave, (0, 0), (100, 52), (170, 66), color="#3a4a6a", icon="arrow-left"),
        label("Title", "GARAGE", (0.5, 0), (0, 118), (500, 70), font=48, color=GOLD, bold=True),
        _wallet(),
        _carousel(r, path),
        _select_buttons(r, back, path),
        customize,
        palette,
        not_enough,
        label("Loading", "Loading...", (0.5, 0.5), (0, 0), (400, 80), font=40, active=False),
    ], full=True, color=(0, 0, 0, 0), extra=comps)
