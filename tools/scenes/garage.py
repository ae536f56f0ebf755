"""The garage module of the menu scene: the car carousel, the wallet, the paint and neon shop and the
palette. menu.py places what `module(back)` returns as the hub's garage panel; `back` is the list of
bindings its Back button runs (the hub's module switch). Every field and binding takes its reference from
the object a builder here returned: each builder gives the fields of the panel's components it makes the
objects for in `.keep(vs={...}, shop={...})`, and `module` gathers them. `REWARDED` is the menu scene's
rewarded-video button, which the panel carries.

The panel carries its own small 3D showroom (a turntable and a camera drawn over the menu's view), so
the garage shows its car whatever the rest of the menu scene has on screen. docs/garage.md has the
wiring and the prices."""

from . import cars
from .scenelib import (BLUE, GOLD, GREEN, GREY, ORANGE, bind, button, comp, fields_of, image, label,
                      look_euler, mesh, obj, panel, part, rect, stretch, text)

STAGE = (400.0, 0.0, 400.0)  # the showroom, far from anything else of the menu scene

DARK = (0.06, 0.09, 0.16, 0.88)

RANDOM_COLORS = ["#ff4d6d", "#ffd22e", "#22e6ff", "#8cff2e", "#ff9a1f", "#b26bff"]

# The menu scene's rewarded-video button, which the garage panel carries; made first, since the offers
# module binds to it as well: showRewarded(0) pays 500 coins, the palette's video apply index 2.
REWARDED_VIDEO = obj("RewardedVideo", [comp("ReelAdsRewardedButton")],
                     comment="Starts rewarded videos and pays them (0: 500 coins, 2: the palette colour).")
REWARDED = REWARDED_VIDEO.ref("ReelAdsRewardedButton")


def _fill(shell, made):
    """Gives an object made first (its own buttons bind to it) what its builder made."""
    shell.set_components(made.get("components"))
    if made.get("children"):
        shell["children"] = made["children"]
    return shell


def _stage():
    """`.vs`: the carousel's turntable point."""
    x, y, z = STAGE
    eye = (x + 0.0, 2.6, z - 8.6)
    point = obj("Point", [], pos=(0, 0.55, 0), rot=(0, 35, 0),
                comment="VehicleSelect.point: the shown car stands here and turns with the table.")
    return obj("Showroom", [], pos=(0, 0, 0), children=[
        obj("GarageCamera", [comp("Camera", fieldOfView=42, nearClip=0.2, farClip=400, depth=10)], pos=eye,
            rot=look_euler(eye, (x + 1.0, 0.8, z))),
        obj("Floor", [mesh("cylinder", (70, 0.2, 70), "asphalt", shadows=False)], pos=(x, -0.1, z)),
        obj("Turntable", [mesh("cylinder", (7, 0.3, 7), "metal"), comp("Rotator", dir=[0, 1, 0], speed=18)],
            pos=(x, 0.05, z), children=[
                part("Ring", "cylinder", (7.4, 0.2, 7.4), "orange", pos=(0, -0.05, 0)),
                point,
            ]),
    ], comment="The garage's 3D stage; its camera draws over the menu's while the garage is open.").keep(
        vs=dict(point=point))


def _wallet():
    """`.amount`: the coin label the wallet writes (and the hub's garage coin label)."""
    amount = obj("Amount", [rect(amin=(0, 0), amax=(1, 1), pos=(24, 0), size=(-64, 0)),
                            text("0", 34, GOLD, bold=True)])
    return obj("Wallet", [rect((1, 0), (-160, 52), (270, 66)), image(list(DARK), 33, outline=2,
                                                                     outline_color=[1, 0.82, 0.18, 0.6])],
               children=[
                   obj("Icon", [rect((0, 0.5), (36, 0), (40, 40)), image(GOLD, icon="coin", raycast=False)]),
                   amount,
               ]).keep(amount=amount.ref("Text"))


def _stats():
    """`.shop`: the shop's three stat sliders."""
    rows, sliders = [], {}
    for i, (name, field) in enumerate((("Acceleration", "accelerationSlider"), ("Brake", "brakeSlider"),
                                       ("Handling", "handlingSlider"))):
        y = 22 + 44 * i
        bar = obj(name + "Bar", [rect((0, 0), (250, y + 12), (180, 18)),
                                 comp("Slider", value=0, minValue=0, maxValue=10, interactable=False,
                                      showHandle=False, fillColor=GOLD)])
        rows += [label(name + "Label", name, (0, 0), (82, y + 12), (150, 36), font=23, color="#c8d2ea", align="left"),
                 bar]
        sliders[field] = bar.ref("Slider")
    return obj("Stats", [rect((0, 0), (200, 190), (360, 156)), image(list(DARK), 18)], children=rows).keep(
        shop=sliders)


def _round_button(name, icon, on_click, anchor, pos, size=120):
    return obj(name, [rect(anchor, pos, (size, size)), image("#1b2438d9", size / 2, outline=3,
                                                             outline_color=[1, 1, 1, 0.5]),
                      comp("Button", onClick=list(on_click))], children=[
        obj("Icon", [rect((0.5, 0.5), (0, 0), (size * 0.55, size * 0.55)), image("#ffffff", icon=icon, raycast=False)])])


def _selected_note():
    """The "Your car" note over the select button: shown by it, hidden by every carousel step."""
    return obj("Selected", [rect((0.5, 1), (-330, -170), (280, 44)), image("#2fb24ae6", 22)], active=False,
               children=[obj("Label", [stretch(), text("Your car", 24, "#ffffff", bold=True)])])


def _carousel(vs, shop, selected):
    """`.vs`: the padlock; `.shop`: the stat sliders."""
    after_step = [bind(shop, "changeSliderValues"), bind(shop, "hideEntity", selected.path)]
    lock = obj("Lock", [rect((0.5, 0), (0, 250), (86, 86)), image("#ffffffdd", icon="lock", raycast=False)])
    name = label("CarName", "", (0.5, 0), (0, 174), (520, 48), font=34, bold=True)
    stats = _stats()
    return obj("CarouselControls", [stretch()], children=[
        _round_button("PrevButton", "arrow-left", [bind(vs, "PrevCar")] + after_step, (0, 0.5), (90, -20)),
        _round_button("NextButton", "arrow-right", [bind(vs, "NextCar")] + after_step, (1, 0.5), (-90, -20)),
        name,
        lock,
        stats,
    ]).keep(vs=dict(Lock=lock, carNameText=name.ref("Text")), shop=stats.shop)


def _select_buttons(vs, shop, back, selected):
    """`.vs`: the carousel's buttons and price; `.shop`: the customize button's glow."""
    drive = [bind(vs, "SelectCar"), bind(shop, "setComingFromGarageBool")] + list(back)
    customize = [bind(vs, "OpenCustomizeMenu"), bind(shop, "hideHandsIcon")]
    price = obj("Price", [rect(amin=(0, 0), amax=(1, 1), pos=(20, 0), size=(-60, 0)),
                          text("Coins: 0", 30, GOLD, bold=True)])
    price_label = obj("PriceLabel", [rect((0.5, 1), (0, -200), (360, 60)), image(list(DARK), 30)], children=[
        obj("Icon", [rect((0, 0.5), (40, 0), (40, 40)), image(GOLD, icon="coin", raycast=False)]),
        price,
    ])
    buy = button("BuyButton", "Buy car", [bind(vs, "BuyCar")], (0.5, 1), (0, -100), (320, 90), color=GREEN,
                 icon="coin", font=34)
    select = button("SelectButton", "Select", [bind(vs, "SelectCar"), bind(shop, "showEntity", selected.path)],
                    (0.5, 1), (-330, -100), (280, 90),
                    color=BLUE, icon="check", font=32)
    glow = obj("Glow", [rect((1, 0), (-14, 14), (22, 22)), image("#ffffff", 11, raycast=False),
                        comp("TweenComponent", tweens=[
                            {"id": "glow", "property": "imageColor", "toColor": "#ffffff", "duration": 0.8,
                             "ease": "inOutSine", "loops": -1, "loopType": "yoyo"}])])
    customize_button = button("CustomizeButton", "Customize", customize, (0.5, 1), (0, -100), (300, 90),
                              color=ORANGE, icon="gear", font=32, children=[glow])
    drive_button = button("DriveButton", "Drive", drive, (0.5, 1), (330, -100), (280, 90), color=GREEN, icon="play",
                          font=32)
    shop_button = button("ShopButton", "Get coins", [bind(vs, "buyFromShop")], (1, 1), (-150, -100), (240, 80),
                         color=GREY, active=False)
    return obj("SelectButtons", [stretch()], children=[
        price_label, buy, select, customize_button, drive_button, selected, shop_button,
    ]).keep(vs=dict(Buy=buy, PriceLabel=price_label, StartButton=select, customizeButton=customize_button,
                    upgradesButton=drive_button, vehiclePriceText=price.ref("Text"), shopButton=shop_button),
            shop=dict(customizeImage=glow))


def _slot_tile(name, colour, owned_click, locked_click, price, pos, lock=True):
    """One shop slot: the owned button (applies the slot) under the locked placeholder (previews it),
    whose price tag shows the price; the shop's refresh shows one or the other. `.tag` is the price tag."""
    x, y = pos
    swatch = colour if isinstance(colour, str) else list(colour)
    owned = button(name + "Owned", None, owned_click, (0, 0), (x, y), (96, 96), color=swatch, radius=16,
                   active=False)
    tag = obj("PriceTag", [rect((0.5, 1), (0, -18), (92, 30)), text(str(price), 22, GOLD, bold=True)])
    locked = obj(name + "Locked", [rect((0, 0), (x, y), (96, 96)), image(swatch, 16, outline=2,
                                                                         outline_color=[0, 0, 0, 0.4]),
                                   comp("Button", onClick=locked_click)], children=[
        obj("Shade", [stretch(), image("#00000066", 16, raycast=False)]),
        obj("LockIcon", [rect((0.5, 0), (0, 30), (34, 34)), image("#ffffff", icon="lock", raycast=False)]),
        tag,
    ]).keep(tag=tag)
    return owned, locked


def _hand(name, pos):
    """A pointing hand for the first visit; it pulses until the player taps what it points at."""
    return obj(name, [rect((0, 0), pos, (56, 56)), image(GOLD, icon="hand", raycast=False),
                      comp("TweenComponent", playOnStart=True, tweens=[
                          {"id": "pulse", "property": "scale", "to": [1.25, 1.25, 1], "duration": 0.5, "loops": -1,
                           "loopType": "yoyo"}])], active=False)


def _slots(prefix, count, colour, owned_click, locked_click, prices):
    """A shop's slot tiles, four a row: the tiles in scene order, the owned buttons and the locked ones."""
    tiles, owned, locked = [], [], []
    for n in range(count):
        col, row = n % 4, n // 4
        o, l = _slot_tile("%s%d" % (prefix, n), colour(n), owned_click(n), locked_click(n), prices[n],
                          (68 + 112 * col, 70 + 112 * row))
        tiles += [o, l]
        owned.append(o)
        locked.append(l)
    return tiles, owned, locked


def _customize(vs, shop, menu, carousel, select_buttons, palette):
    """Fills `menu`, the customize menu (made first: its palette button hides it). `.shop`: the slots,
    price tags, tab dots, hands and buy buttons."""
    paint = menu.ref("ColorPicker")
    neon = menu.ref("NeonColorPicker")
    paint_tiles, paint_owned, paint_locked = _slots(
        "Paint", 7, lambda n: cars.PAINT_COLORS[n], lambda n: [bind(paint, "SetColor", n)],
        lambda n: [bind(shop, "SetColorColor", n)], cars.PAINT_PRICES)
    hand3 = _hand("Hand3", (404, 258))
    buy_paint = button("BuyPaint", "Buy paint", [bind(shop, "onColorBuyClick")], (0.5, 1), (0, -40), (300, 72),
                       color=GREEN, icon="coin", active=False)
    palette_open = [bind(shop, "showColorPallete"), bind(shop, "resetPalletePreference"),
                    bind(shop, "hideEntity", menu.path), bind(shop, "hintDone", 3),
                    bind(shop, "hideEntity", buy_paint.path)]
    palette_button = button("PaletteButton", "Any", palette_open, (0, 0), (68 + 112 * 3, 70 + 112), (96, 96),
                              color="#ffffff", text_color="#202840", radius=16, font=24, children=[
                                  obj("Ring", [rect((0.5, 0.5), (0, 0), (84, 84)),
                                               image([0, 0, 0, 0], 42, outline=6,
                                                     outline_color=[1, 0.3, 0.6, 1], raycast=False)])])
    paint_tiles.append(palette_button)
    paint_tiles.append(buy_paint)
    neon_tiles, neon_owned, neon_locked = _slots(
        "Neon", 6, lambda n: cars.NEON_COLORS[n + 1], lambda n: [bind(neon, "SetColor", n + 1)],
        lambda n: [bind(shop, "SetNeonColor", n)], cars.NEON_PRICES)
    buy_neon = button("BuyNeon", "Buy neon", [bind(shop, "onNeonBuyClick")], (0.5, 1), (0, -40), (300, 72),
                      color=GREEN, icon="coin", active=False)
    no_neon = button("NoNeon", "Off", [bind(neon, "SetColor", 0)], (0, 0), (68 + 112 * 2, 70 + 112),
                     (96, 96), color="#2a3550", radius=16, font=24)
    neon_tiles.append(no_neon)
    neon_tiles.append(buy_neon)

    def dots(prefix, colours):
        return [obj("%s%d" % (prefix, i), [rect((1, 0.5), (-20 - 16 * (3 - i), 0), (12, 12)),
                                            image(c, 6, raycast=False)], active=False)
                for i, c in enumerate(colours)]

    paint_slots = obj("PaintSlots", [rect(amin=(0, 0), amax=(1, 1), pos=(0, 80), size=(0, -160), pivot=(0.5, 0))],
                      children=paint_tiles + [hand3])
    neon_slots = obj("NeonSlots", [rect(amin=(0, 0), amax=(1, 1), pos=(0, 80), size=(0, -160), pivot=(0.5, 0))],
                     children=neon_tiles, active=False)
    hand1, hand2 = _hand("Hand1", (130, 110)), _hand("Hand2", (370, 110))
    paint_dots = dots("Dot", cars.PAINT_COLORS[:4])
    neon_dots = dots("Dot", [cars.NEON_COLORS[k] for k in (1, 2, 3, 4)])
    paint_tab = [bind(shop, "showEntity", paint_slots.path), bind(shop, "hideEntity", neon_slots.path),
                 bind(shop, "hintDone", 1), bind(shop, "hideEntity", buy_neon.path)]
    neon_tab = [bind(shop, "showEntity", neon_slots.path), bind(shop, "hideEntity", paint_slots.path),
                bind(shop, "hintDone", 2), bind(shop, "hideEntity", buy_paint.path)]
    paint_tab_button = button("PaintTab", "Paint", paint_tab, (0, 0), (130, 40), (220, 64), color=BLUE, font=28,
                              children=paint_dots)
    neon_tab_button = button("NeonTab", "Neon", neon_tab, (0, 0), (370, 40), (220, 64), color="#7a3ff0", font=28,
                             children=neon_dots)
    done = [bind(shop, "hideEntity", menu.path), bind(shop, "showEntity", carousel.path),
            bind(shop, "showEntity", select_buttons.path), bind(shop, "hideEntity", palette.path),
            bind(vs, "refreshCar")]
    _fill(menu, obj("CustomizeMenu", [rect((1, 0.5), (-270, 40), (500, 530), pivot=(0.5, 0.5)), image(list(DARK), 24),
                                      comp("ColorPicker", Colors=cars.PAINT_COLORS),
                                      comp("NeonColorPicker", Colors=cars.NEON_COLORS)], children=[
        paint_tab_button,
        neon_tab_button,
        paint_slots,
        neon_slots,
        button("DoneButton", "Done", done, (0.5, 1), (0, -44), (240, 68), color=GREY, icon="check"),
        hand1, hand2,
    ]))
    return menu.keep(shop=dict(
        colorButtons=paint_owned, colorDuplicateImage=paint_locked, colorPriceTags=[l.tag for l in paint_locked],
        neonButtons=neon_owned, neonDuplicateImage=neon_locked, neonPriceTags=[l.tag for l in neon_locked],
        colorColorChangesImages=paint_dots, neonColorChangeImages=neon_dots,
        handIcon1=hand1, handIcon2=hand2, handIcon3=hand3, colorBuyButton=buy_paint, neonBuyButton=buy_neon,
        paintTab=paint_tab_button, neonTab=neon_tab_button, paintSlots=paint_slots, paletteButton=palette_button,
        noNeonButton=no_neon))


def _palette(shop, menu):
    """The palette (its close button shows `menu` again). `.shop`: the palette, its picker and applies."""
    shell = obj("Palette", active=False)
    picker = obj("Picker", [rect((0.5, 0), (0, 270), (420, 400)),
                            comp("ColorPickerWidget", color=[1, 1, 1, 1], swatches=[[1, 1, 1, 1]],
                                 onSelect=[bind(shop, "paletteColorSelected")])])
    coins = button("CoinsApply", "Apply  %d" % cars.PALETTE_PRICE, [bind(shop, "applyForThreeThousandCoins")],
                   (0.5, 1), (-112, -56), (230, 72), color=GREEN, icon="coin", font=26)
    video = button("VideoApply", "Free by video", [bind(shop, "applyByRewardedVideo")], (0.5, 1), (-112, -56),
                   (230, 72), color=ORANGE, icon="play", font=24, active=False)
    close = [bind(shop, "onPalleteCloseClick"), bind(shop, "hideEntity", shell.path),
             bind(shop, "showEntity", menu.path)]
    return _fill(shell, panel("Palette", [
        label("Title", "Any colour", (0.5, 0), (0, 36), (400, 50), font=32, bold=True),
        picker,
        coins,
        video,
        button("CloseButton", "Close", close, (0.5, 1), (124, -56), (200, 72), color=GREY, icon="close", font=26),
    ], DARK, anchor=(1, 0.5), pos=(-270, 30), size=(480, 600))).keep(shop=dict(
        colorPallete=shell, colorRewardedApply=video, colorCoinsApply=coins, palette=picker.ref("ColorPickerWidget")))


def _not_enough(shop):
    """A modal notice: while it is up only its two buttons act (the rest of the garage is shaded and takes
    no press), the back action presses OK, and leaving the garage closes it."""
    shell = obj("NotEnoughCoins", active=False)
    ok = button("OkButton", "OK", [bind(shop, "hideEntity", shell.path)], (0.5, 1), (140, -70), (200, 76),
                color=GREY, font=30)
    return _fill(shell, panel("NotEnoughCoins", [
        label("Title", "Not enough coins", (0.5, 0), (0, 60), (520, 60), font=40, color="#ff7b6b", bold=True),
        label("Line", "Win levels, or watch a video for 500 coins.", (0.5, 0), (0, 124), (560, 40), font=24,
              color="#c8d2ea"),
        button("VideoButton", "+500 coins", [bind(REWARDED, "showRewarded", 0), bind(shop, "hideEntity", shell.path)],
               (0.5, 1), (-140, -70), (250, 76), color=ORANGE, icon="play", font=28),
        ok,
    ], (0.07, 0.1, 0.18, 0.96), size=(640, 320),
        extra=[comp("ModalPanel", backButtons=[ok.ref("Button")], shade=[0, 0, 0, 0.5])]))


def module(back):
    """The garage panel; `.hub`: the hub's garage coin label (the wallet's)."""
    garage = obj("GaragePanel", active=False)
    vs, shop = garage.ref("VehicleSelect"), garage.ref("vehicleSelectionManager")
    stage, wallet = _stage(), _wallet()
    selected = _selected_note()
    carousel = _carousel(vs, shop, selected)
    select_buttons = _select_buttons(vs, shop, back, selected)
    customize = obj("CustomizeMenu", active=False)
    palette = _palette(shop, customize)
    _customize(vs, shop, customize, carousel, select_buttons, palette)
    not_enough = _not_enough(shop)
    loading = label("Loading", "Loading...", (0.5, 0.5), (0, 0), (400, 80), font=40, active=False)
    n = cars.CAR_COUNT
    comps = [
        comp("AudioSource", volume=0.8),
        comp("T_Money", totalMoneyKey="Coins", totalMoneyText=wallet.amount,
             buyClip="asset:sounds/buy", errorClip="asset:sounds/error"),
        comp("VehicleSelect",
             vehicles=["template:cars/showroom_car%d" % i for i in range(n)],
             **fields_of("VehicleSelect", stage.vs, carousel.vs, select_buttons.vs, dict(
                 notEnoughCoinsPanel=not_enough, Loading=loading, mainMenu=carousel, customizeMenu=customize,
                 selectButtons=select_buttons))),
        comp("vehicleSelectionManager",
             randomColors=RANDOM_COLORS,
             NeonColors=cars.NEON_COLORS[1:7], ColorColors=cars.PAINT_COLORS[:7],
             **fields_of("vehicleSelectionManager", carousel.shop, select_buttons.shop, customize.shop,
                         palette.shop, dict(notEnoughCoinsPanel=not_enough))),
    ]
    return _fill(garage, panel("GaragePanel", [
        stage,
        REWARDED_VIDEO,
        button("BackButton", "Back", list(back), (0, 0), (100, 52), (170, 66), color="#3a4a6a", icon="arrow-left"),
        label("Title", "GARAGE", (0.5, 0), (0, 118), (500, 70), font=48, color=GOLD, bold=True),
        wallet,
        carousel,
        select_buttons,
        customize,
        palette,
        not_enough,
        loading,
    ], full=True, color=(0, 0, 0, 0), extra=comps)).keep(hub=dict(vehicleSelectionCoinsText=wallet.amount))
