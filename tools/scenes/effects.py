"""Effect templates (assets/templates/effects): particle bursts and flames shared by the cars and scenes."""

from .scenelib import bind, comp, mesh, obj, sound


def checkpoint_effect():
    # A short green burst with a growing glow ring; the ring's tween removes the whole effect when done.
    root = "CheckpointEffect"
    return obj(root, [
        comp("ParticleSystem", playOnAwake=True, looping=False, duration=0.25, emissionRate=0, burst=70,
             lifetime=0.9, speed=6.0, spread=80, size=0.35, endSize=0.05, startColor=[0.4, 1.0, 0.55, 1],
             endColor=[1.0, 1.0, 0.6, 0], gravity=0.4, radius=0.4, randomness=0.4, drag=1.2),
        comp("ParticleRenderer", additive=True),
        comp("objectDestroyer"),
    ], children=[
        obj("Glow", [
            mesh("cylinder", (2.2, 0.08, 2.2), "green", shadows=False),
            comp("TweenComponent", playOnStart=True, tweens=[
                {"id": "checkpoint_glow", "property": "scale", "to": [2.6, 1, 2.6], "duration": 0.7,
                 "ease": "outQuad",
                 "onComplete": [bind("/" + root + ":objectDestroyer", "destroyObject")]},
            ]),
        ], scale=(0.3, 1, 0.3)),
    ])


def confetti_fountain():
    return obj("ConfettiFountain", [
        comp("ParticleSystem", playOnAwake=False, looping=True, emissionRate=90, lifetime=2.6, speed=11,
             spread=22, size=0.28, endSize=0.2, startColor=[1, 1, 1, 1], endColor=[1, 1, 1, 0.2],
             gravity=0.45, maxParticles=600, randomness=0.45, drag=0.6,
             palette=["#ff4d4d", "#ffd22e", "#3cc24a", "#2a6fe8", "#ff8ad8", "#ffffff"]),
    ], children=[
        obj("Nozzle", [mesh("cylinder", (0.8, 0.5, 0.8), "metal")], pos=(0, 0, -0.25), rot=(90, 0, 0)),
    ], rot=(-90, 0, 0))


def nitro_flame():
    # Blue-white flame pointing backwards out of the exhaust. NOSInitial hands the particle system to the
    # scene's nitro effect when the car appears.
    return obj("NitroFlame", [
        comp("ParticleSystem", playOnAwake=False, looping=True, emissionRate=140, lifetime=0.28, speed=9,
             spread=9, size=0.42, endSize=0.06, startColor=[0.55, 0.8, 1.0, 1], endColor=[1.0, 0.35, 0.1, 0],
             worldSpace=True, maxParticles=200, randomness=0.3),
        comp("ParticleRenderer", additive=True),
        comp("NOSInitial"),
    ], rot=(0, 180, 0))


def stunt_sparkle():
    return obj("StuntEffect", [
        comp("ParticleSystem", playOnAwake=True, looping=True, emissionRate=110, lifetime=0.8, speed=2.5,
             spread=180, size=0.3, endSize=0.02, startColor=[1, 0.9, 0.4, 1], endColor=[1, 1, 1, 0],
             radius=1.6, randomness=0.5, palette=["#ffd22e", "#ffffff", "#ff8ad8", "#7fd4ff"]),
        comp("ParticleRenderer", additive=True),
    ], active=False)


def water_splash():
    return obj("UnderWaterEffect", [
        comp("ParticleSystem", playOnAwake=True, looping=True, emissionRate=70, lifetime=1.4, speed=2.2,
             spread=60, size=0.32, endSize=0.12, startColor=[0.85, 0.95, 1.0, 0.9],
             endColor=[0.5, 0.8, 1.0, 0], gravity=-0.15, radius=1.2, randomness=0.5, drag=0.8),
        comp("AudioSource", clip=sound("splash"), playOnAwake=True, volume=0.9),
    ], rot=(-90, 0, 0), active=False)


def write_all(write):
    write("templates/effects/checkpoint_effect.json", checkpoint_effect())
    write("templates/effects/confetti_fountain.json", confetti_fountain())
    write("templates/effects/nitro_flame.json", nitro_flame())
    write("templates/effects/stunt_sparkle.json", stunt_sparkle())
    write("templates/effects/water_splash.json", water_splash())
