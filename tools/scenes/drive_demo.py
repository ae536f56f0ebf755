"""The engine's drive demo (build index 3, assets/scenes/drive_demo.json): an oval circuit on a grass field
with a table-top ramp, a trigger gate that starts a moving platform, and the platform itself; a car the
player drives with the keyboard, the on-screen buttons or a gamepad (the scenario runner's autopilot
drives it along the circuit's path); and an interface with buttons, a slider and a text field."""

import math

from .scenelib import (PATH_TAG, bind, box_collider, button, comp, copy_of, image, label, look_euler, mesh, obj,
                      panel, part, rect, scene, sky, sound, stretch, sun, text)

RADIUS = 30.0       # of the two bends
STRAIGHT = 160.0    # length of each straight (z from 0 to 160)
ROAD_W = 12.0
PLATFORM_Z = (96.0, 126.0)
RAMP_Z = 30.0
GATE_Z = 78.0


def path_points():
    pts = []
    y = 0.7
    # Straight A along x = 0 going +z, over the table-top ramp and the platform.
    for z in (0, 20, RAMP_Z, RAMP_Z + 10, RAMP_Z + 18, RAMP_Z + 28, 70, 90, 110, 130, 150, STRAIGHT):
        top = 0.0
        if RAMP_Z <= z <= RAMP_Z + 10:
            top = 1.5 * (z - RAMP_Z) / 10
        elif RAMP_Z + 10 < z <= RAMP_Z + 18:
            top = 1.5
        elif RAMP_Z + 18 < z <= RAMP_Z + 28:
            top = 1.5 * (RAMP_Z + 28 - z) / 10
        pts.append([0.0, round(y + top, 3), float(z)])
    # Bend over the far end to x = 60.
    for k in range(1, 8):
        a = math.pi * k / 8
        pts.append([round(RADIUS - RADIUS * math.cos(a), 3), y, round(STRAIGHT + RADIUS * math.sin(a), 3)])
    # Straight B back along x = 60.
    for z in (STRAIGHT, 110, 60, 0):
        pts.append([2 * RADIUS, y, float(z)])
    for k in range(1, 8):
        a = math.pi * k / 8
        pts.append([round(RADIUS + RADIUS * math.cos(a), 3), y, round(-RADIUS * math.sin(a), 3)])
    return pts


def road():
    parts = [
        part("StraightA", "box", (ROAD_W, 0.04, STRAIGHT), "asphalt", pos=(0, 0.02, STRAIGHT / 2)),
        part("StraightB", "box", (ROAD_W, 0.04, STRAIGHT), "asphalt", pos=(2 * RADIUS, 0.02, STRAIGHT / 2)),
        part("StartLine", "box", (ROAD_W, 0.05, 1.5), "checker", pos=(0, 0.03, 2)),
    ]
    # Bends as short tiles along the arc (each tile turned along the direction of travel).
    for k in range(12):
        a = math.pi * (k + 0.5) / 12
        tile = (ROAD_W, 0.04, 2 * math.pi * RADIUS / 12 + 1.2)
        parts.append(part("FarBend%d" % k, "box", tile, "asphalt",
                          pos=(RADIUS - RADIUS * math.cos(a), 0.02, STRAIGHT + RADIUS * math.sin(a)),
                          rot=(0, math.degrees(a), 0)))
        parts.append(part("NearBend%d" % k, "box", tile, "asphalt",
                          pos=(RADIUS + RADIUS * math.cos(a), 0.02, -RADIUS * math.sin(a)),
                          rot=(0, math.degrees(a), 0)))
    return obj("Road", [], children=parts)


def table_top():
    # Up ramp, flat top, down ramp: 1.5 m high, 28 m long, right across straight A.
    z0 = RAMP_Z
    return obj("RampTableTop", [], children=[
        obj("RampUp", [mesh("wedge", (ROAD_W, 1.5, 10), "track_stripes"),
                       comp("MeshCollider", shape="wedge", size=[ROAD_W, 1.5, 10], friction=0.9)],
            pos=(0, 0.75, z0 + 5)),
        obj("Top", [mesh("box", (ROAD_W, 1.5, 8), "asphalt"), box_collider((ROAD_W, 1.5, 8), friction=0.9)],
            pos=(0, 0.75, z0 + 14)),
        obj("RampDown", [mesh("wedge", (ROAD_W, 1.5, 10), "track_stripes"),
                         comp("MeshCollider", shape="wedge", size=[ROAD_W, 1.5, 10], friction=0.9)],
            pos=(0, 0.75, z0 + 23), rot=(0, 180, 0)),
    ])


def gate():
    # Driving through the gate starts the platform (animationPlayer: the car, tagged Player, fires it once).
    return obj("TriggerGate", [box_collider((ROAD_W, 5, 2), center=(0, 2.5, 0), trigger=True),
                               comp("animationPlayer", objectsToPlay=["/MovingPlatform", "/Fanfare"])],
               pos=(0, 0, GATE_Z), children=[
                   part("PostL", "box", (0.5, 5.5, 0.5), "metal", pos=(-ROAD_W / 2 - 0.6, 2.75, 0)),
                   part("PostR", "box", (0.5, 5.5, 0.5), "metal", pos=(ROAD_W / 2 + 0.6, 2.75, 0)),
                   part("Beam", "box", (ROAD_W + 1.8, 0.6, 0.6), "orange", pos=(0, 5.5, 0)),
               ])


def moving_platform():
    z0, z1 = PLATFORM_Z
    length = z1 - z0
    return obj("MovingPlatform", [
        comp("RigidBody", mass=5000, isKinematic=True, useGravity=False),
        comp("TweenComponent", tweens=[
            {"id": "platform_slide", "property": "localPosition", "relative": True, "to": [2.5, 0, 0],
             "duration": 2.4, "ease": "inOutSine", "loops": -1, "loopType": "yoyo"}]),
    ], pos=(0, 0, (z0 + z1) / 2), children=[
        obj("Deck", [mesh("box", (ROAD_W - 2, 0.4, length), "wood"),
                     box_collider((ROAD_W - 2, 0.4, length), friction=0.9)], pos=(0, 0.2, 0)),
        obj("EntryRamp", [mesh("wedge", (ROAD_W - 2, 0.4, 3), "metal"),
                          comp("MeshCollider", shape="wedge", size=[ROAD_W - 2, 0.4, 3], friction=0.9)],
            pos=(0, 0.2, -length / 2 - 1.5)),
        obj("ExitRamp", [mesh("wedge", (ROAD_W - 2, 0.4, 3), "metal"),
                         comp("MeshCollider", shape="wedge", size=[ROAD_W - 2, 0.4, 3], friction=0.9)],
            pos=(0, 0.2, length / 2 + 1.5), rot=(0, 180, 0)),
        part("StripeL", "box", (0.3, 0.42, length), "yellow", pos=(-(ROAD_W - 2) / 2 + 0.15, 0.21, 0)),
        part("StripeR", "box", (0.3, 0.42, length), "yellow", pos=((ROAD_W - 2) / 2 - 0.15, 0.21, 0)),
    ], comment="Slides sideways once the gate is passed; kinematic, so it carries the car.")


def controls_ui():
    def ctl(name, icon, anchor, pos, size, color, ramp=None):
        c = comp("ButtonController")
        if ramp:
            c["rampSeconds"] = ramp
        return obj(name, [rect(anchor, pos, size), image(color, 22, icon=icon, outline=3,
                                                         outline_color=[1, 1, 1, 0.5]), c])

    demo = "/Canvas/DemoPanel"
    return obj("Canvas", [
        comp("Canvas", referenceResolution=[1280, 720], match=0.5),
        comp("TouchControls", gasButton="/Canvas/Drive/Gas:ButtonController",
             brakeButton="/Canvas/Drive/Brake:ButtonController", leftButton="/Canvas/Drive/Left:ButtonController",
             rightButton="/Canvas/Drive/Right:ButtonController",
             handbrakeButton="/Canvas/Drive/Handbrake:ButtonController",
             nitroButton="/Canvas/Drive/Nitro:ButtonController"),
    ], children=[
        obj("Drive", [stretch()], children=[
            ctl("Left", "arrow-left", (0, 1), (100, -100), (130, 130), "#2a6fe8cc"),
            ctl("Right", "arrow-right", (0, 1), (250, -100), (130, 130), "#2a6fe8cc"),
            ctl("Gas", "arrow-up", (1, 1), (-100, -130), (140, 170), "#2fb24acc"),
            ctl("Brake", "arrow-down", (1, 1), (-260, -100), (130, 120), "#e8322bcc"),
            ctl("Handbrake", "pause", (1, 1), (-260, -240), (110, 80), "#59637acc"),
            ctl("Nitro", "nitro", (0.5, 1), (0, -90), (120, 120), "#ff8a1fdd"),
        ]),
        panel("DemoPanel", [
            label("Title", "Drive demo", (0.5, 0), (0, 30), (360, 44), font=30, bold=True),
            label("Keys", "Arrows / WASD drive, Space handbrake, Shift nitro", (0.5, 0), (0, 66), (360, 36),
                  font=15, color="#c8d2ea"),
            label("NameLabel", "Driver", (0, 0), (60, 112), (100, 36), font=20, align="left"),
            obj("DriverName", [rect((0, 0), (230, 112), (220, 44)), image("#f2f4f7", 10, outline=2),
                               comp("InputField", text="", placeholder="your name", characterLimit=16,
                                    fontSize=22, onEndEdit=[bind("/DemoSounds:AudioSource", "playOneShot",
                                                                 "sounds/click")])]),
            label("VolumeLabel", "Sound check", (0, 0), (76, 166), (140, 36), font=20, align="left"),
            obj("SoundSlider", [rect((0, 0), (240, 166), (200, 30)),
                                comp("Slider", value=0.5, onValueChanged=[
                                    bind("/DemoSounds:AudioSource", "playOneShot", "sounds/click")])]),
            button("PlatformButton", "Start platform", [bind("/TriggerGate:animationPlayer", "playAnimation")],
                   (0.5, 0), (-92, 226), (170, 52), color="#2a6fe8", font=18),
            button("ConfettiButton", "Confetti", [bind("/Confetti:ParticleSystem", "play"),
                                                  bind("/DemoSounds:AudioSource", "playOneShot", "sounds/yay")],
                   (0.5, 0), (92, 226), (170, 52), color="#ff8a1f", font=18),
        ], (0.07, 0.1, 0.18, 0.82), anchor=(0, 0), pos=(210, 140), size=(400, 270), active=True, radius=18),
    ])


def build():
    eye = (-24.0, 14.0, -26.0)
    return scene("drive-demo", "Drive demo (build index 3): the simulation modules under one scene. Generated by "
                 "tools/scenes/build_scenes.py.", [
        sun((50, -40, 0), intensity=1.05, shadows=True, shadowDistance=70),
        sky("sky_clear", fogStart=160, fogEnd=600),
        obj("Ground", [mesh("plane", (600, 1, 600), "grass", shadows=False),
                       box_collider((600, 1, 600), center=(0, -0.5, 0), friction=0.9)], pos=(30, 0, 80)),
        road(), table_top(), gate(), moving_platform(),
        obj("AutopilotPath", [comp("WaypointPath", points=path_points(), closed=True)], tag=PATH_TAG),
        copy_of("template:cars/car0", "DemoCar", pos=(0, 0.6, 6)),
        obj("RigCamera", [comp("VehicleCamera", target="/DemoCar:CarController", distance=8, height=3),
                          comp("Camera", fieldOfView=55, nearClip=0.2, farClip=1200)],
            tag="RigCamera", pos=eye, rot=look_euler(eye, (0, 0, 10))),
        obj("NOSEffect", [comp("NOSCameraEffect", targetDistance=75, nosSound="/NOSEffect:AudioSource",
                               nosSoundEffect=sound("nitro")), comp("AudioSource")], tag="NOSEffect"),
        obj("Listener", [comp("AudioListener")]),
        obj("DemoSounds", [comp("AudioSource", volume=0.8)]),
        obj("Fanfare", [comp("AudioSource", clip=sound("checkpoint"), volume=0.9)], pos=(0, 1, GATE_Z)),
        copy_of("template:effects/confetti_fountain", "Confetti", pos=(8, 0.5, 6)),
        controls_ui(),
    ])
