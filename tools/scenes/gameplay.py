"""The gameplay scene (build index 1, assets/scenes/gameplay.json): GameManager with every field filled,
the world around the levels, the cameras, the intro, the celebration view and the whole interface.
docs/gameplay-scene.md describes the wiring; keep it in step with this file.

Each builder returns the objects it makes and records the ones GameManager and the panel components
point at in `parts` under the field's name; `game_manager_components` turns that table into GameManager and
the components on the panel objects (PANEL_COMPONENTS), each in the order of its class's field list in the
C++ header, so no path is typed and no field list is typed twice."""

from . import car_recovery
from . import cars
from . import fieldlists
from . import levels_info
from . import rate_us
from . import controls
from . import run_records
from . import scenelib
from . import tiles
from .scenelib import (BLUE, GOLD, GREEN, GREY, GUARD_LAYER, MENU_SCENE, ORANGE, SETTINGS, TAGS, bind,
                      box_collider, button, comp, copy_of, image, label, look_euler, material, mesh, obj,
                      panel, part, rect, scene, settings_switches, sky, sound, stretch, sun, text, wired)

# The objects every button binds to; top-level, so they are made first and filled by build().
MANAGER = obj("GameManager", tag="GameController",
              comment="The level controller; docs/gameplay-scene.md lists what each field points at.")
GM = MANAGER.ref("GameManager")
SWITCHER = obj("SceneSwitcher", [comp("SceneSwitcher")],
               comment="Loads scenes of the build list by name from button bindings (the menu is build index 0).")
MENU_SWITCH = SWITCHER.ref("SceneSwitcher")
REWARDED_VIDEO = obj("RewardedVideo", [comp("ReelAdsRewardedButton")],
                     comment="Starts rewarded videos and pays them: 1 doubles the level reward, 3 revives.")
REWARDED = REWARDED_VIDEO.ref("ReelAdsRewardedButton")

# Colours of this scene's interface beside scenelib's palette.
RED = "#e8322b"
PANEL = (0.07, 0.1, 0.18, 0.93)
OPAQUE_PANEL = (0.07, 0.1, 0.18, 1.0)  # a panel opened over another: nothing of the one below shows through

CELEBRATION = (-700.0, 90.0, -700.0)   # the level-complete stage, far from every level
HELI_END = (0.0, 17.0, -4.0)           # where the intro helicopter hovers over the spawn


def click(*more):
    return [bind(GM, "playButtonClickSound")] + list(more)


def modal(*back_buttons, shade=(0, 0, 0, 0.35)):
    """While shown, the panel takes every pointer from what is under it and shades it; the back action
    (Escape, Android Back) presses the first shown button of the list."""
    return comp("ModalPanel", backButtons=[b.ref("Button") for b in back_buttons], shade=list(shade))


# Panels shown with the bottom-left large advert (pause, level complete, level failed) sit this far right
# of the centre, in the room beside the advert's 300-wide slot, so none of their buttons is under it.
# Every panel's box sits this much below the centre, so on a short screen (844x390: 652 reference pixels
# tall) its top stays clear of the 50-pixel top banner.
BELOW_BANNER = 30
BESIDE_AD_SLOT = (150, BELOW_BANNER)

# Accepted steering values (GameManager checks them; the panel writes them next to the fields).
STEER_ANGLE_RANGE = (5, 60)
SENSITIVITY_RANGE = (0.2, 3)


# World ---------------------------------------------------------------------------------------------

def world(parts):
    islands = []
    spots = [(-160, -30, 140, 60), (210, -34, 320, 80), (-260, -28, 520, 70), (150, -32, -120, 55),
             (-90, -36, 760, 90), (300, -30, 900, 65)]
    for i, (x, y, z, r) in enumerate(spots):
        islands.append(obj("Island%d" % i, [mesh("cylinder", (r, 14, r), "grass")], pos=(x, y, z), children=[
            part("Cliff", "cylinder", (r * 0.8, 30, r * 0.8), "sand", pos=(0, -18, 0)),
            part("Tree0", "capsule", (5, 10, 5), "green", pos=(r * 0.2, 11, -r * 0.1)),
            part("Tree1", "capsule", (4, 8, 4), "green", pos=(-r * 0.25, 10, r * 0.15)),
        ]))
    parts["startObjects"] = islands
    return [
        sun((52, -35, 0), color=[1.0, 0.96, 0.88, 1], intensity=1.05, shadows=True, shadowStrength=0.55,
            shadowDistance=80),
        sky("sky_day", ambientIntensity=0.55, fog=True, fogFromSky=True, fogStart=140, fogEnd=650),
        # Autumn mode's own look: an amber sky, a low warm sun, orange leaves, golden grass and rust rails.
        obj("AutumnLook", [comp("ModeLook", mode=1, skyMaterial=material("sky_autumn"), sun="/Sun:Light",
                                sunColor=[1.0, 0.74, 0.5, 1], sunIntensity=0.95, environment="/Sky:Environment",
                                ambientIntensity=0.5,
                                materialsFrom=[material(m) for m in ("green", "grass", "track_stripes")],
                                materialsTo=[material(m) for m in ("autumn_leaves", "autumn_grass",
                                                                   "autumn_stripes")])],
            comment="ModeLook: applied when \"ModeToPlay\" is 1 (Autumn)."),
        obj("Sea", [mesh("water", (6000, 1, 6000), "water", shadows=False)], pos=(0, -22, 400),
            comment="The sea far below every track; the death planes of the levels catch a falling car first."),
        obj("StartObjects", [], children=islands,
            comment="Islands around the tracks; GameManager.randomMaterialToStart paints them at each run."),
    ]


def markers(parts):
    poses = levels_info.markers()
    fin, mov = [], []
    for i, (f, m) in enumerate(poses):
        fin.append(obj("Level%02d" % i, [], pos=f["position"], rot=f.get("rotation", [0, 0, 0])))
        mov.append(obj("Level%02d" % i, [], pos=m["position"], rot=m.get("rotation", [0, 0, 0])))
    parts.update(
        finalPointPositions=fin, movableObjectsPositions=mov,
        carSpawnPosition=obj("CarSpawnPosition", [], pos=(0, 10.6, 0)),
        levelSpawnPosition=obj("LevelSpawnPosition", [], pos=(0, 0, 0)),
        checkPointPositionSaver=obj("CheckPointPositionSaver", [], pos=(0, 10.6, 0),
                                    comment="Holds the last checkpoint; before the first one it is the spawn."))
    return [
        parts["carSpawnPosition"], parts["levelSpawnPosition"], parts["checkPointPositionSaver"],
        obj("FinalPointMarkers", [], children=fin, comment="Finish pose per level (assets/levels/markers.json)."),
        obj("MovableObjectsMarkers", [], children=mov, comment="Movable-objects pose per level."),
    ]


def finish_arch():
    # The marker pose is the trigger's centre: 3 m above the road at the finish line.
    post = lambda side, x: part("Post" + side, "box", (0.7, 6.8, 0.7), "metal", pos=(x, 0.4, 0))
    return obj("FinalPoint", [box_collider((12, 6, 3), trigger=True)], tag=TAGS["LevelComplete"],
               pos=(0, -200, 0), children=[
                   post("L", -6.4), post("R", 6.4),
                   part("Beam", "box", (13.5, 1.2, 0.8), "checker", pos=(0, 4.2, 0)),
                   part("Banner", "box", (9.0, 0.9, 0.12), "red", pos=(0, 3.05, 0.35)),
                   part("FlagL", "box", (0.05, 1.0, 1.4), "checker", pos=(-6.4, 4.6, -0.8)),
                   part("FlagR", "box", (0.05, 1.0, 1.4), "checker", pos=(6.4, 4.6, -0.8)),
               ], comment="The finish: a trigger 12 wide, 6 high, 3 deep around its origin, moved to each level's "
                          "marker (the trigger's centre, 3 m above the road).")


def hammer(name, x, z, phase_to):
    # A kinematic pendulum swinging across the road: frame posts outside the 10 m road, arm and head
    # swing from a pivot 7.5 m up, yoyo between +-55 degrees.
    start = -phase_to
    return obj(name, [], pos=(0, 0, z), children=[
        part("PostL", "box", (0.6, 8.4, 0.6), "metal", pos=(-6.0, 4.2, 0), extra=[box_collider((0.6, 8.4, 0.6))]),
        part("PostR", "box", (0.6, 8.4, 0.6), "metal", pos=(6.0, 4.2, 0), extra=[box_collider((0.6, 8.4, 0.6))]),
        part("TopBeam", "box", (12.6, 0.6, 0.6), "metal", pos=(0, 8.4, 0)),
        obj("Pivot", [
            comp("RigidBody", mass=800, isKinematic=True, useGravity=False),
            comp("TweenComponent", playOnStart=True, tweens=[
                {"id": "hammer_swing", "property": "localRotation", "to": [0, 0, phase_to], "duration": 1.7,
                 "ease": "inOutSine", "loops": -1, "loopType": "yoyo"}]),
        ], pos=(x, 7.6, 0), rot=(0, 0, start), children=[
            part("Arm", "box", (0.35, 5.4, 0.35), "wood", pos=(0, -2.7, 0), extra=[box_collider((0.35, 5.4, 0.35))]),
            part("Head", "box", (2.2, 1.5, 1.5), "red", pos=(0, -5.9, 0), extra=[box_collider((2.2, 1.5, 1.5))]),
            part("BandL", "box", (0.2, 1.6, 1.6), "white", pos=(-0.8, -5.9, 0)),
            part("BandR", "box", (0.2, 1.6, 1.6), "white", pos=(0.8, -5.9, 0)),
        ]),
    ])


def movable_objects():
    return obj("MovableObjects", [], active=False, children=[
        hammer("HammerA", 0, -2.5, 55),
        hammer("HammerB", 0, 2.5, -55),
    ], comment="Two swinging hammers across a 10 m road, about 8 m long, authored around the local origin; "
               "GameManager moves the group to each level's marker and activates it.")


def helicopter_model(name, comps, children=(), pos=None, rot=None, active=None):
    return obj(name, comps, pos=pos, rot=rot, active=active, children=[
        part("Cabin", "sphere", (3.2, 2.6, 4.2), "yellow"),
        part("Glass", "sphere", (2.4, 1.8, 2.0), "glass", pos=(0, 0.3, 1.3)),
        part("Boom", "box", (0.5, 0.5, 4.8), "yellow", pos=(0, 0.5, -4.0)),
        part("Fin", "box", (0.12, 1.4, 0.9), "red", pos=(0, 1.2, -6.2)),
        part("SkidL", "box", (0.15, 0.15, 3.6), "metal", pos=(-1.1, -1.6, 0)),
        part("SkidR", "box", (0.15, 0.15, 3.6), "metal", pos=(1.1, -1.6, 0)),
        part("Mast", "cylinder", (0.25, 0.7, 0.25), "metal", pos=(0, 1.55, 0)),
        obj("Rotor", [comp("ClipPlayer", wrapMode="loop", playOnStart="spin",
                           clips=[{"name": "spin", "motion": "rotate", "duration": 0.22, "amplitude": 360,
                                   "axis": [0, 1, 0]}])], pos=(0, 1.95, 0), children=[
            part("BladeA", "box", (10.0, 0.08, 0.4), "metal"),
            part("BladeB", "box", (0.4, 0.08, 10.0), "metal"),
        ]),
        obj("TailRotor", [comp("ClipPlayer", wrapMode="loop", playOnStart="spin",
                               clips=[{"name": "spin", "motion": "rotate", "duration": 0.15, "amplitude": 360,
                                       "axis": [1, 0, 0]}])], pos=(0.35, 1.0, -6.3), children=[
            part("Blade", "box", (0.06, 1.8, 0.25), "metal")]),
    ] + list(children))


def intro(parts):
    # Phase one of the level-1 intro shows this group: a helicopter flies in carrying the chosen car and
    # hovers over the spawn; its last tween calls GameManager.functionToCallAfterHeliShow.
    display = []
    for i in range(cars.CAR_COUNT):
        display.append(cars.display_model(i, "DisplayCar%d" % i, active=False, pos=(0, -4.2, 0)))
    start = (-70.0, 48.0, -90.0)
    # The flight is on the group and the last hover on a child: playOnStart plays every tween of its
    # object, so the tween that ends the intro must sit on an object of its own.
    hover = helicopter_model("Hover", [
        comp("TweenComponent", tweens=[
            {"id": "intro_hover", "property": "localPosition", "relative": True, "to": [0, -1.5, 0],
             "duration": 1.2, "ease": "inOutSine", "onComplete": [bind(GM, "functionToCallAfterHeliShow")]}]),
    ], children=[obj("CarsInHeliShow", [], children=[
        obj("Cable", [mesh("box", (0.06, 2.6, 0.06), "metal")], pos=(0, -2.9, 0))] + display)])
    heli = obj("IntroHelicopter", [
        comp("TweenComponent", playOnStart=True, tweens=[
            {"id": "intro_fly", "property": "position", "to": list(HELI_END), "duration": 4.5, "ease": "outCubic",
             "onComplete": [bind(hover.ref("TweenComponent"), "playById", "intro_hover")]},
            {"id": "intro_turn", "property": "localRotation", "to": [0, 0, 0], "duration": 4.0, "ease": "outQuad"},
        ]),
        comp("AudioSource", clip=sound("helicopter"), loop=True, playOnAwake=True, volume=0.7),
    ], children=[hover], pos=start, rot=(0, 38, 0))
    parts["carsInHeliShow"] = display
    eye = (16.0, 15.0, 20.0)
    return obj("ObjectsBeforeHeliShow", [], active=False, children=[
        obj("IntroCamera", [comp("Camera", fieldOfView=55, nearClip=0.3, farClip=1500, depth=1)],
            pos=eye, rot=look_euler(eye, (0, 12.0, -6.0))),
        heli,
    ], comment="Level-1 intro, phase one (GameManager.heliFunctionAtLevel1Start shows it).")


def level1_helicopter():
    # Shown when the intro ends: the helicopter that brought the car climbs away and then hides itself.
    heli = helicopter_model("Level1HeliCopter", [], pos=HELI_END, active=False)
    return heli.set_components([
        comp("TweenComponent", playOnStart=True, tweens=[
            {"id": "heli_leave", "property": "position", "relative": True, "to": [60, 45, 160], "duration": 7.0,
             "ease": "inQuad", "onComplete": [bind(GM, "hideEntity", heli.path)]}]),
        comp("AudioSource", clip=sound("helicopter"), loop=True, playOnAwake=True, volume=0.6),
    ])


def character(i, x, z, shirt):
    return obj("Character%d" % i, [comp("Animator", motion="jump", parameter="happy", amplitude=0.7,
                                        speed=1.4 + 0.15 * i, blendTime=0.2)],
               pos=(CELEBRATION[0] + x, CELEBRATION[1] + 1.0, CELEBRATION[2] + z), rot=(0, 180 + x * 6, 0),
               children=[
                   part("LegL", "box", (0.28, 0.9, 0.3), "blue", pos=(-0.18, 0.45, 0)),
                   part("LegR", "box", (0.28, 0.9, 0.3), "blue", pos=(0.18, 0.45, 0)),
                   part("Torso", "capsule", (0.8, 1.2, 0.5), shirt, pos=(0, 1.45, 0)),
                   part("Head", "sphere", (0.55, 0.6, 0.55), "sand", pos=(0, 2.3, 0)),
                   part("Cap", "cylinder", (0.6, 0.18, 0.6), shirt, pos=(0, 2.58, 0)),
                   part("ArmL", "box", (0.2, 0.8, 0.22), shirt, pos=(-0.55, 1.95, 0), rot=(0, 0, -35)),
                   part("ArmR", "box", (0.2, 0.8, 0.22), shirt, pos=(0.55, 1.95, 0), rot=(0, 0, 35)),
               ])


def celebration(parts):
    cx, cy, cz = CELEBRATION
    chars = [character(0, -3.0, 0.5, "red"), character(1, -1.0, -0.4, "yellow"),
             character(2, 1.0, -0.4, "green"), character(3, 3.0, 0.5, "purple")]
    fountains = [copy_of("template:effects/confetti_fountain", "Fountain%d" % i, pos=(cx + x, cy + 1.0, cz + z))
                 for i, (x, z) in enumerate([(-6, -3), (6, -3), (-7, 4), (7, 4)])]
    eye = (cx, cy + 5.0, cz - 16.0)
    parts.update(
        charactersOnLevelCompletePlatform=chars, confettiFountains=[f.ref("ParticleSystem") for f in fountains],
        levelCompleteCube=obj("LevelCompleteCube", [mesh("box", (16, 7, 6), "purple")], pos=(cx, cy + 4.5, cz - 1.0),
                              comment="A curtain over the stage, hidden while the celebration shows."),
        levelCompleteCamera=obj("LevelCompleteCamera", [comp("Camera", fieldOfView=50, nearClip=0.3, farClip=800,
                                                             depth=2)],
                                pos=eye, rot=look_euler(eye, (cx, cy + 2.2, cz)), active=False))
    return obj("LevelCompleteView", [], children=[
        obj("Platform", [mesh("cylinder", (18, 1.0, 18), "white")], pos=(cx, cy + 0.5, cz), children=[
            part("Rim", "cylinder", (19, 0.6, 19), "blue", pos=(0, -0.6, 0)),
            part("Podium", "box", (9, 0.4, 3), "yellow", pos=(0, 0.7, 0.2)),
            part("Sign", "box", (12, 2.2, 0.3), "checker", pos=(0, 6.5, 6)),
            part("SignPostL", "box", (0.4, 6.5, 0.4), "metal", pos=(-6, 3.2, 6)),
            part("SignPostR", "box", (0.4, 6.5, 0.4), "metal", pos=(6, 3.2, 6)),
        ]),
        obj("Characters", [], children=chars),
        obj("Fountains", [], children=fountains),
        parts["levelCompleteCube"], parts["levelCompleteCamera"],
    ], comment="The level-complete view: characters that jump when happy, confetti, its own camera.")


def cameras_and_effects(parts):
    sounds = [obj(name, [comp("AudioSource", clip=sound(clip), volume=volume)])
              for name, clip, volume in (("ButtonClick", "click", 0.8), ("Yay", "yay", 0.9),
                                         ("Clapping", "clapping", 0.9), ("CheckPoint", "checkpoint", 0.9),
                                         ("Coin", "coin", 0.8))]
    for field, o in zip(("buttonClickSound", "yaySound", "clappingSound", "checkPointReachedSound",
                         "coinPickupSound"), sounds):
        parts[field] = o.ref("AudioSource")
    listener = obj("AudioListener", [comp("AudioListener")])
    nos = obj("NOSEffect", tag="NOSEffect")
    parts.update(myAudioListener=listener.ref("AudioListener"), rigCamera=obj("RigCamera", [
        # Every layer but the levels' invisible walls on the rails.
        comp("VehicleCamera", distance=8, height=3.4, tpsMinimumFOV=50, tpsMaximumFOV=72, followSharpness=6,
             collisionMask=~(1 << GUARD_LAYER)),
        comp("Camera", fieldOfView=50, nearClip=0.2, farClip=1600, depth=0),
        comp("differentCameraFar", fireFar=320),
        comp("CameraSwitch"),
    ], tag="RigCamera", pos=(0, 14, -9), comment="Follows the live car; GameManager sets its target at each spawn."))
    return [
        parts["rigCamera"], listener,
        nos.set_components([
            comp("NOSCameraEffect", targetDistance=75, currentDistance=50, targetDistanceTop=80,
                 nosSound=nos.ref("AudioSource"), nosSoundEffect=sound("nitro")),
            comp("AudioSource", volume=0.9),
        ]),
        obj("Sounds", [], children=sounds),
    ]


def props(parts):
    fake = cars.display_model(0, "FakeCar0", active=False, extra_comps=[
        comp("TweenComponent", tweens=[
            {"id": "fake_drive", "property": "position", "relative": True, "to": [0, 0, 30], "duration": 2.5,
             "ease": "inOutQuad"}])])
    animated = cars.display_model(0, "AnimatedCar0", active=False, pos=(0, -200, 0), extra_comps=[
        comp("RigidBody", mass=1200, drag=0.3, isKinematic=True, useGravity=False),
        comp("TweenComponent", tweens=[
            {"id": "bus_drive", "property": "position", "relative": True, "to": [0, 0, 40], "duration": 3.0,
             "ease": "inOutQuad"}]),
    ])
    parts.update(fakeCars=[fake], CarToPlay=[animated])
    return [
        obj("FakeCars", [], children=[fake], comment="Shown in the car's place while it is frozen (by fake-car index)."),
        obj("AnimatedCars", [], children=[animated],
            comment="Animated car models of the scripted animations (CarToPlay, by fake-car index)."),
    ]


# Interface -----------------------------------------------------------------------------------------

def ctrl(name, icon, anchor, pos, size, color, ramp=None, wheel=False, caption=None):
    comps = [rect(anchor, pos, size), image(color, size[0] / 2 if wheel else 22, icon=icon, outline=3,
                                            outline_color=[1, 1, 1, 0.5])]
    if wheel:
        comps.append(comp("SteeringWheelController", maximumSteeringAngle=270, resetSpeed=420))
    else:
        c = comp("ButtonController")
        if ramp:
            c["rampSeconds"] = ramp
        comps.append(c)
    kids = []
    if caption:
        kids.append(obj("Caption", [rect((0.5, 1), (0, 14), (size[0] + 40, 26)),
                                    text(caption, 17, "#ffffff", bold=True)]))
    return obj(name, comps, children=kids)


def arrows_layout(name, right_side):
    # Slot order (GameManager binds by index): gas, brake, right, left, handbrake, gradual gas.
    steer_anchor = (1, 1) if right_side else (0, 1)
    pedal_anchor = (0, 1) if right_side else (1, 1)
    s = -1 if right_side else 1        # steering buttons grow inwards from their edge
    p = 1 if right_side else -1        # pedals grow inwards from the other edge
    items = [
        ctrl("Gas", "arrow-up", pedal_anchor, (p * 110, -150), (140, 170), "#2fb24acc", caption="GAS"),
        ctrl("Brake", "arrow-down", pedal_anchor, (p * 270, -120), (130, 120), "#e8322bcc", caption="BRAKE"),
        ctrl("Right", "arrow-right", steer_anchor, (s * 270 if not right_side else s * 110, -110), (130, 130),
             "#2a6fe8cc"),
        ctrl("Left", "arrow-left", steer_anchor, (s * 110 if not right_side else s * 270, -110), (130, 130),
             "#2a6fe8cc"),
        ctrl("Handbrake", "handbrake", pedal_anchor, (p * 270, -270), (110, 80), "#8a4fd8cc", caption="HANDBRAKE"),
        ctrl("GradualGas", "arrow-up", pedal_anchor, (p * 110, -340), (120, 90), "#17a38fcc", ramp=1.2,
             caption="CRUISE"),
    ]
    return obj(name, [stretch()], children=items, active=False), items


def steering_layout(name, right_side):
    # Slot order: gas, brake, steering wheel, handbrake, gradual gas.
    wheel_anchor = (1, 1) if right_side else (0, 1)
    pedal_anchor = (0, 1) if right_side else (1, 1)
    w = -1 if right_side else 1
    p = 1 if right_side else -1
    items = [
        ctrl("Gas", "arrow-up", pedal_anchor, (p * 110, -150), (140, 170), "#2fb24acc", caption="GAS"),
        ctrl("Brake", "arrow-down", pedal_anchor, (p * 270, -120), (130, 120), "#e8322bcc", caption="BRAKE"),
        ctrl("SteeringWheel", "steering-wheel", wheel_anchor, (w * 180, -180), (280, 280), "#20263acc", wheel=True),
        ctrl("Handbrake", "handbrake", pedal_anchor, (p * 270, -270), (110, 80), "#8a4fd8cc", caption="HANDBRAKE"),
        ctrl("GradualGas", "arrow-up", pedal_anchor, (p * 110, -340), (120, 90), "#17a38fcc", ramp=1.2,
             caption="CRUISE"),
    ]
    return obj(name, [stretch()], children=items, active=False), items


def promo_slot(name, first, count, anchor, pos, size):
    return obj(name, [rect(anchor, pos, size)], children=[
        copy_of("template:tiles/promo%d" % ((first + k) % tiles.TILE_COUNT), "Tile%d" % k, active=False)
        for k in range(count)])


def hud(parts):
    coins = label("CoinsLabel", "0", (0, 0), (130, 84), (220, 40), font=26, bold=True, color="#ffd22e")
    coins["components"].append(comp("RunCoinsLabel", label=coins.ref("Text"), prefix="Coins "))
    # One clock on screen: the level's Timer (time since the level loaded, never reset) keeps counting
    # into its label, but the label is not drawn; the run clock shows in its place.
    timer = label("TimerLabel", "00 : 00 : 00", (0, 0), (130, 34), (220, 44), font=26, bold=True)
    for c in timer["components"]:
        if c["class"] == "Text":
            c["enabled"] = False
    timer["components"].append(comp("Timer", timerLabel=timer.ref("Text")))
    title = label("LevelTitle", "Level 1", (0.5, 0), (0, 92), (640, 44), font=28, bold=True,
                  extra=[comp("FadingLabel", holdSeconds=2.5, fadeSeconds=1.0)])
    parts.update(levelNumberText=title.ref("Text"), reviveButton=button(
        "ResetButton", None, click(bind(GM, "resetPosition")), (1, 0), (-208, 36), (64, 64), color=ORANGE,
        icon="restart", radius=32))
    clock = run_records.hud_clock()
    return obj("HUD", [stretch()], children=[
        coins,
        obj("TopBar", [rect(amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), size=(0, 64)), image([0, 0, 0, 0.28])]),
        title, timer, clock,
        button("PauseButton", None, click(bind(GM, "onPauseButtonClick")), (1, 0), (-52, 36), (64, 64),
               color=BLUE, icon="pause", radius=32),
        button("SettingsButton", None, click(bind(GM, "showEntity", parts["settingsPanel"].path),
                                             bind(GM, "onSettingsButtonClick")),
               (1, 0), (-130, 36), (64, 64), color=GREY, icon="gear", radius=32),
        parts["reviveButton"],
        button("CameraButton", None, [bind(parts["rigCamera"].ref("CameraSwitch"), "next")], (1, 0), (-286, 36),
               (64, 64), color=GREY, icon="camera", radius=32),
        editor_button(),
    ]).keep(clock=clock)


def double_reward_button():
    # Not on a custom track's run: it pays no coins, so there is nothing to double.
    b = button("DoubleRewardButton", "Double it!", click(bind(REWARDED, "showRewarded", 1)), (0.5, 0),
               (0, 240), (330, 66), color=ORANGE, icon="coin")
    b["components"].append(comp("BuiltInLevelsOnly"))
    return b


def editor_button():
    # Only on a test drive from the track editor (its component hides it in every other run): back to the
    # editor, as Escape is there.
    b = button("EditorButton", "Editor", [], (1, 0), (-412, 36), (170, 60), color=GREEN, icon="arrow-left",
               font=24, radius=30)
    b["components"].append(comp("EditorReturnButton"))
    b["components"][2]["onClick"] = [bind(b.ref("EditorReturnButton"), "backToEditor")]
    return b


def rig_controls(parts):
    al, al_items = arrows_layout("ArrowsLeft", False)
    ar, ar_items = arrows_layout("ArrowsRight", True)
    sl, sl_items = steering_layout("SteeringLeft", False)
    sr, sr_items = steering_layout("SteeringRight", True)
    nitro = ctrl("NitroButton", "nitro", (0.5, 1), (0, -90), (120, 120), "#ff8a1fdd", caption="NITRO")
    percent = obj("Percent", [stretch(), text("NITRO 100%", 15, "#ffffff", bold=True)])
    gauge = obj("NitroGauge", [rect((0, 0), (130, 122), (200, 22))], children=[percent],
                comment="Under the coin counter: what is left of the nitro, orange when full, yellow while it burns, "
                        "blue while it refills.")
    gauge.set_components(gauge["components"] + [
        comp("Slider", value=1, interactable=False, showHandle=False, backgroundColor=[0.05, 0.07, 0.12, 0.75],
             fillColor=[1.0, 0.62, 0.12, 1]),
        comp("NitroGauge", bar=gauge.ref("Slider"), label=percent.ref("Text"), prefix="NITRO "),
    ])
    parts.update(rigControls=obj("RigControls", [stretch()], children=[al, ar, sl, sr, nitro, gauge]),
                 arrowsLeft=al, arrowsRight=ar, steeringLeft=sl, steeringRight=sr,
                 arrowsLeftItems=al_items, arrowsRightItems=ar_items, steeringLeftItems=sl_items,
                 steeringRightItems=sr_items)
    return parts["rigControls"].keep(nitro=nitro)


def settings_panel(parts, page):
    rows = settings_switches("GameManager", 108, 62, -170, 130, 300)
    last = 108 + 62 * (len(SETTINGS) - 1)
    parts.update(rows.indicators)
    settings = panel("SettingsPanel", [], PANEL, size=(760, last + 164), pos=(0, BELOW_BANNER))
    back = button("BackButton", "Back", click(bind(GM, "onSettingsBackButtonClick"), bind(GM, "hideEntity", settings.path)),
                  (0.5, 1), (245, -50), (220, 66), color=GREEN, icon="check", font=24)
    settings["components"].append(modal(back))
    settings["children"] = [
        label("Title", "Settings", (0.5, 0), (0, 52), (500, 60), font=40, bold=True),
    ] + rows + [
        label("Note", "A new control layout applies from the next time a level is loaded.", (0.5, 0), (0, last + 57),
              (640, 40), font=18, color="#c8d2ea"),
        button("CustomizeButton", "Steering", click(bind(GM, "onCustomizeClick")), (0.5, 1), (-245, -50), (220, 66),
               color=ORANGE, icon="steering-wheel", font=24),
        button("ControlsButton", "Controls", click(bind(GM, "showEntity", page.path)), (0.5, 1),
               (0, -50), (220, 66), color=BLUE, icon="gear", font=24),
        back,
    ]
    parts["settingsPanel"] = settings
    return settings


def input_row(name, caption, y, value, content, accepted):
    return [
        label(name + "Label", caption, (0.5, 0), (-150, y - 12), (300, 40), font=24, align="left", bold=True),
        label(name + "Range", accepted, (0.5, 0), (-150, y + 20), (300, 28), font=17, align="left",
              color="#c8d2ea"),
        obj(name, [rect((0.5, 0), (150, y), (240, 60)), image("#f2f4f7", 12, outline=2),
                   comp("InputField", text=value, placeholder=value, contentType=content, characterLimit=6,
                        fontSize=26)]),
    ]


def customize_panel(parts):
    lo, hi = STEER_ANGLE_RANGE
    slo, shi = SENSITIVITY_RANGE
    angle = input_row("MaximumSteerAngle", "Max steer angle", 190, "32", "decimal", "%g to %g degrees" % (lo, hi))
    sensitivity = input_row("SteerAngleSensitivity", "Sensitivity", 270, "1", "decimal", "%g to %g" % (slo, shi))
    # Says what was wrong with a typed value; the car keeps its old one.
    message = label("Message", "", (0.5, 0), (0, 345), (640, 50), font=20, color="#ff8c73")
    close = button("CloseButton", "Close", click(bind(GM, "closeCustomizePanel")), (0.5, 1), (-230, -56), (200, 66),
                   color=GREY, icon="close", font=24)
    parts.update(maximumSteerAngle=angle[-1].ref("InputField"), steerAngleSensitivity=sensitivity[-1].ref("InputField"),
                 customizeMessage=message.ref("Text"), customizePanel=panel("CustomizePanel", [
                     label("Title", "Steering", (0.5, 0), (0, 52), (500, 60), font=38, bold=True),
                     label("Hint", "The game stands still while you type. Save applies both values to your car.",
                           (0.5, 0), (0, 112), (620, 50), font=19, color="#c8d2ea"),
                 ] + angle + sensitivity + [
                     message, close,
                     button("ApplyAngleButton", "Apply angle", click(bind(GM, "changeControls")), (0.5, 1), (0, -56),
                            (200, 66), color=BLUE, font=22),
                     button("SaveButton", "Save", click(bind(GM, "onSavingCustomInputs")), (0.5, 1), (230, -56),
                            (200, 66), color=GREEN, icon="check", font=24),
                 ], OPAQUE_PANEL, size=(700, 500), pos=(0, BELOW_BANNER),
                     extra=[modal(close, shade=(0, 0, 0, 0.55))]))
    return parts["customizePanel"]


def leave_for_menu():
    # Leaving for the menu: the run ends first (its sequences never reach the menu), then the message for
    # the hub (module 1) and the menu scene.
    return click(bind(GM, "endRun"), bind(GM, "sendMessageToMainScreen", 1),
                 bind(MENU_SWITCH, "loadSceneNamed", MENU_SCENE))


def home_button(name, anchor, pos, size=(230, 70)):
    return button(name, "Menu", leave_for_menu(), anchor, pos, size, color=GREY, icon="home", font=24)


def pause_panel(parts):
    resume = button("ResumeButton", "Resume", click(bind(GM, "onResumeButtonClick")), (0.5, 0), (0, 160), (320, 76),
                    color=GREEN, icon="play")
    slot = promo_slot("PromoSlot", 0, 3, (0.5, 1), (0, -70), (520, 96))
    parts.update(pausePanelBannerAds=slot["children"], pausePanel=panel("PausePanel", [
        label("Title", "Paused", (0.5, 0), (0, 56), (500, 70), font=46, bold=True),
        resume,
        button("RestartButton", "Restart", click(bind(GM, "restartButton", "Pause"), bind(GM, "carOutOfWater")),
               (0.5, 0), (0, 250), (320, 76), color=ORANGE, icon="restart"),
        home_button("HomeButton", (0.5, 0), (0, 340), (320, 76)),
        slot,
    ], PANEL, size=(640, 560), pos=BESIDE_AD_SLOT, extra=[modal(resume)]))
    return parts["pausePanel"]


def level_complete_panel(parts, hud, records):
    inner = obj("InnerPanel", [run_records.below_records()])
    double = obj("DoubleRewardPanel", [run_records.below_records()], active=False)
    reset_view = [bind(GM, "ChangeAnimationToNormal"), bind(GM, "StopFountains"),
                  bind(GM, "showEntity", parts["levelCompleteCube"].path),
                  bind(GM, "hideEntity", parts["levelCompleteCamera"].path),
                  bind(GM, "showEntity", parts["rigCamera"].path), bind(GM, "showEntity", parts["rigControls"].path)]
    panels_back = [bind(GM, "showEntity", inner.path), bind(GM, "hideEntity", double.path),
                   bind(GM, "hideEntity", parts["rateUsPanel"].path), bind(GM, "carOutOfWater")]
    # After the last level Next returns to the menu, where the message opens mode selection.
    nxt = click(bind(GM, "sendMessageToMainScreen", 1), bind(GM, "onNextLevelClick"), *panels_back)
    restart = click(*reset_view, bind(GM, "restartButton", "Complete"), *panels_back)
    bottom = lambda name, caption, on, color, icon, x: button(name, caption, on, (0.5, 1), (x, -54), (220, 68),
                                                              color=color, icon=icon, font=24)
    reward = label("LevelReward", "0", (0.5, 0), (120, 122), (240, 56), font=40, color=GOLD, bold=True)
    total = label("TotalCash", "0", (0.5, 0), (120, 172), (240, 56), font=34, bold=True)
    inner_home = bottom("HomeButton", "Menu", leave_for_menu(), GREY, "home", -240)
    inner["children"] = [
        label("RewardCaption", "Reward", (0.5, 0), (-120, 122), (240, 50), font=26, color="#c8d2ea"),
        reward,
        label("TotalCaption", "Your coins", (0.5, 0), (-120, 172), (240, 50), font=26, color="#c8d2ea"),
        total,
        double_reward_button(),
        bottom("NextButton", "Next level", nxt, GREEN, "play", 240),
        bottom("RestartButton", "Replay", restart, BLUE, "restart", 0),
        inner_home,
    ]
    new_reward = label("NewLevelReward", "0", (0.5, 0), (0, 165), (300, 60), font=44, color=GOLD, bold=True)
    new_total = label("TotalCash", "0", (0.5, 0), (120, 222), (240, 56), font=34, bold=True)
    double_home = bottom("HomeButton", "Menu", leave_for_menu(), GREY, "home", -240)
    double["children"] = [
        label("Caption", "Reward doubled!", (0.5, 0), (0, 112), (500, 56), font=34, color=GOLD, bold=True),
        new_reward,
        label("TotalCaption", "Your coins", (0.5, 0), (-120, 222), (240, 50), font=26, color="#c8d2ea"),
        new_total,
        bottom("NextButton", "Next level", nxt, GREEN, "play", 240),
        bottom("RestartButton", "Replay", restart, BLUE, "restart", 0),
        double_home,
    ]
    slot = promo_slot("PromoSlot", 1, 3, (0.5, 0), (0, 322 + run_records.RECORDS_HEIGHT), (460, 88))
    parts.update(
        innerPanelOnLevelComplete=inner, doubleRewardPanel=double, levelRewardText=reward.ref("Text"),
        totalCashOnLevelComplete=total.ref("Text"), newLevelRewardText=new_reward.ref("Text"),
        totalCashTextOnDoubleRewardPanel=new_total.ref("Text"), levelCompleteCrossPromoAds=slot["children"],
        levelCompletePanel=panel("LevelCompletePanel", [
            label("Title", "Level complete!", (0.5, 0), (0, 60), (640, 70), font=48, color=GOLD, bold=True),
            records, inner, double, slot,
        ], PANEL, size=(780, 480 + run_records.RECORDS_HEIGHT), pos=BESIDE_AD_SLOT,
            extra=[modal(inner_home, double_home)]))
    return parts["levelCompletePanel"]


def level_failed_panel(parts):
    coins = label("TotalCoins", "0", (0.5, 0), (120, 150), (240, 56), font=34, bold=True)
    home = home_button("HomeButton", (0.5, 0), (120, 340))
    slot = promo_slot("PromoSlot", 2, 3, (0.5, 1), (0, -64), (520, 96))
    parts.update(levelFailedTotalCoinsText=coins.ref("Text"), levelFailedBannerAds=slot["children"],
                 levelFailedPanel=panel("LevelFailedPanel", [
                     label("Title", "You fell!", (0.5, 0), (0, 60), (600, 70), font=48, color="#ff7b6b", bold=True),
                     label("TotalCaption", "Your coins", (0.5, 0), (-120, 150), (240, 50), font=26, color="#c8d2ea"),
                     coins,
                     button("ReviveButton", "Revive at checkpoint", click(bind(REWARDED, "showRewarded", 3)),
                            (0.5, 0), (0, 240), (420, 78), color=GREEN, icon="play"),
                     button("RestartButton", "Restart", click(bind(GM, "restartButton", "Fail"),
                                                              bind(GM, "carOutOfWater")),
                            (0.5, 0), (-120, 340), (230, 72), color=ORANGE, icon="restart"),
                     home, slot,
                 ], PANEL, size=(660, 560), pos=BESIDE_AD_SLOT, extra=[modal(home)]))
    return parts["levelFailedPanel"]


def rate_us_panel(parts):
    contents, stars = rate_us.contents(GM, click)
    no = button("NoButton", "Later", click(bind(GM, "onRateUsNoButtonClick")), (0.5, 0), (-140, 290), (250, 70),
                color=GREY, icon="close")
    slot = promo_slot("PromoSlot", 3, 2, (0.5, 1), (0, -60), (500, 90))
    parts.update(stars=stars, crossPromoAdsOnRateUs=slot["children"], rateUsPanel=panel("RateUsPanel", contents + [
        button("YesButton", "Rate now", click(bind(GM, "onRateUsYesButtonClick")), (0.5, 0), (140, 290), (250, 70),
               color=GREEN, icon="star"),
        no, slot,
    ], PANEL, size=(700, 520), pos=(0, BELOW_BANNER), extra=[modal(no)]))
    return parts["rateUsPanel"]


def canvas(parts):
    # In the left column under the coins and the nitro gauge: clear of the top-centre advert, the level
    # title and the run clock in the middle, and of the driving controls below.
    parts["checkPointSavedPanel"] = obj("CheckPointSavedPanel", [rect((0, 0), (200, 180), (360, 56)),
                                                                 image("#2fb24ae6", 28)],
                                        active=False, children=[
        obj("Icon", [rect((0, 0.5), (34, 0), (34, 34)), image("#ffffff", icon="check", raycast=False)]),
        obj("Label", [rect(amin=(0, 0), amax=(1, 1), pos=(22, 0), size=(-44, 0)),
                      text("Checkpoint saved", 24, "#ffffff", bold=True)])])
    parts["adsLoadingScreen"] = panel("AdsLoadingScreen", [
        label("Label", "Loading...", (0.5, 0.5), (0, 0), (600, 80), font=42, bold=True),
    ], (0.02, 0.03, 0.06, 0.96), full=True, extra=[modal()])
    # Built in the order they refer to each other; placed in drawing order.
    rc = rig_controls(parts)
    page = controls.controls_page(click, lambda shown: bind(GM, "hideEntity", shown.path), BELOW_BANNER)
    settings = settings_panel(parts, page)
    hud_root = hud(parts)
    customize_panel(parts)
    pause_panel(parts)
    level_failed_panel(parts)
    rate_us_panel(parts)
    records = run_records.complete_panel_records()
    level_complete_panel(parts, hud_root, records)
    stuck = car_recovery.prompt(GM, click)
    parts["canvas"] = obj("Canvas", [
        comp("Canvas", referenceResolution=[1280, 720], match=0.5, sortingOrder=0),
        comp("TouchControls", nitroButton=rc.nitro.ref("ButtonController")),
    ], children=[
        hud_root, rc, parts["checkPointSavedPanel"], stuck, settings, page, parts["customizePanel"],
        parts["pausePanel"],
        parts["levelFailedPanel"], parts["levelCompletePanel"], parts["rateUsPanel"], parts["adsLoadingScreen"],
    ], comment="The whole interface; its TouchControls get the driving layout's controls from GameManager.")
    return parts["canvas"], run_records.run_records(hud_root.clock, records), stuck


def music():
    return scenelib.music(0.35, comment="The scene's music, on while the stored Music setting is 0.")


def ads_control():
    return obj("AdsControl", [comp("AdOverlayControl")],
               comment="Lets scenarios and developer buttons close or inspect the full-screen ads.")


# GameManager and the panel components -------------------------------------------------------------
# The builders record the objects GameManager and the panel components point at in `parts`, under the
# field's name; each component takes its fields from there in the order of its class's field list
# (fieldlists.py reads it from the header). A field of the list left unset, or a part no component
# takes, is an error here, not at load.

# The panels with a component of their own (game/gameplay/pause_panel.h and its neighbours) and the
# driving layouts (driving_layout.h, on the rig controls that hold them): GameManager's field that holds
# the object, and the component's class.
PANEL_COMPONENTS = (
    ("pausePanel", "PausePanel"),
    ("levelCompletePanel", "LevelCompletePanel"),
    ("levelFailedPanel", "LevelFailedPanel"),
    ("rateUsPanel", "RateUsPanel"),
    ("customizePanel", "CustomizePanel"),
    ("rigControls", "DrivingLayout"),
)

# What the controller sets itself while it runs; the scene starts them at their defaults.
RUN_STATE = dict(deleteAllPreferences=False, customPreferences=False, isGameOver=False, carPreferenceFromGarage=0,
                 carNumberToPlayPreference=0, levelToPlayPreference=0, levelToPlayInGame=0, CarToPlayInGame=0,
                 levelReward=0, gamePlayCoins=0, carClone=None, levelClone=None, levelCompleteStarted=False)


def wiring(cls, parts, optional):
    """The component of class `cls` with the fields of its list from `parts`, in the list's order; a field
    neither in `parts` nor `optional` is an error."""
    fields = fieldlists.names(cls)
    missing = [f for f in fields if f not in parts and f not in optional]
    if missing:
        raise SystemExit("%s wiring: unset fields %s" % (cls, missing))
    return comp(cls, **{f: wired(parts[f]) for f in fields if f in parts})


def add_panel_components(parts, optional=()):
    """Gives each panel object of PANEL_COMPONENTS its component from the recorded parts, and takes those
    fields out of `parts`."""
    for panel_field, cls in PANEL_COMPONENTS:
        made = wiring(cls, parts, optional)
        target = parts[panel_field]
        target.set_components(target.get("components", []) + [made])
        for f in fieldlists.names(cls):
            parts.pop(f, None)


def game_manager_components(parts, optional=()):
    """The level controller's components from the recorded parts: GameManager and, beside it, RunSequences
    (the run's sequences, which read GameManager's fields); the panel components first take their fields."""
    add_panel_components(parts, optional)
    unknown = sorted(set(parts) - set(fieldlists.names("GameManager")))
    if unknown:
        raise SystemExit("GameManager wiring: neither GameManager nor a panel component has the fields %s"
                         % unknown)
    return [wiring("GameManager", parts, optional), comp("RunSequences")]


def level_templates(placeholder_levels):
    return ["template:tiles/placeholder_level" if i in placeholder_levels else levels_info.template_name(i)
            for i in range(levels_info.LEVEL_COUNT)]


def build(placeholder_levels):
    parts = dict(RUN_STATE)
    parts.update(
        vehiclesFromGarage=["template:cars/car%d" % i for i in range(cars.CAR_COUNT)],
        instantiatedLevel=level_templates(placeholder_levels),
        skyBoxes=[material(m) for m in ("sky_day", "sky_clear", "sky_dawn", "sky_sunset")],
        allMaterials=[material(m) for m in ("grass", "sand", "green", "wood")],
        storePageAddress=rate_us.STORE_PAGE,
        steerAngleMin=STEER_ANGLE_RANGE[0], steerAngleMax=STEER_ANGLE_RANGE[1],
        sensitivityMin=SENSITIVITY_RANGE[0], sensitivityMax=SENSITIVITY_RANGE[1],
        finalPoint=finish_arch(), movableObjects=movable_objects(), objectsBeforeHeliShow=None,
        level1HeliCopter=level1_helicopter())
    world_objects = world(parts) + markers(parts)
    effects_objects = cameras_and_effects(parts)
    parts["objectsBeforeHeliShow"] = intro(parts)
    view = celebration(parts)
    prop_objects = props(parts)
    cv, records, stuck = canvas(parts)
    MANAGER.set_components(game_manager_components(parts) + [car_recovery.component(stuck), comp("GamepadRumble")])
    objects = [MANAGER, ads_control(), SWITCHER, music(), REWARDED_VIDEO] + world_objects + [
        parts["finalPoint"], parts["movableObjects"]] + effects_objects + [
        parts["objectsBeforeHeliShow"], parts["level1HeliCopter"], view] + prop_objects + [cv, records]
    return scene("gameplay", "Gameplay scene (build index 1). Generated by tools/scenes/build_scenes.py; "
                 "edit the generator, not this file.", objects)
